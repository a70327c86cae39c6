#!/usr/bin/env bash
# Builds the web page into build/web and serves it on 127.0.0.1 (PORT, default 8000).
# The folder is the whole page: copy it to any static host to publish it.
set -euo pipefail
cd "$(dirname "$0")"

port=${PORT:-8000}
# Digits only, then read as decimal: a leading 0 would otherwise make bash read octal.
if [[ ! $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
    echo "web.sh: PORT must be a port number (1-65535), not \"$port\"" >&2
    exit 2
fi

scripts/install-deps.sh emscripten
cmake --preset web >/dev/null
cmake --build --preset web
echo "The show in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
port=$((10#$port))
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
