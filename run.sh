#!/usr/bin/env bash
# Installs what is missing, builds, and runs the show: in a window with sound when
# there is a display, otherwise headless into a capture folder. Extra arguments go to
# lunagrove (for example ./run.sh /NS).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lunagrove
bin=build/release/host/lunagrove

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$bin" "$@"
fi

dir=captures/show-$(date +%Y%m%d-%H%M%S)
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): rendering the show headless."
echo "A key starts the show at 1 s and another ends it at 40 s of virtual time."
status=0
"$bin" --headless --keys 1,40 --capture "$dir" "$@" || status=$?
echo "Capture folder: $(pwd)/$dir"
echo "  frame-NNNNNN.png every displayed frame, index.txt their times, sound.wav the music"
exit $status
