#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake --preset debug -DLUNAGROVE_WERROR="${LUNAGROVE_WERROR:-OFF}" >/dev/null
cmake --build --preset debug
ctest --preset debug
