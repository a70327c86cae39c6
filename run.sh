#!/usr/bin/env bash
# Installs what is missing, builds, and runs the show: in a window with sound when
# there is a display that can be opened, otherwise headless into a video file under
# captures/. Extra arguments go to lunagrove (for example ./run.sh /NS, or
# ./run.sh --capture DIR for every frame as PNG besides the video).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lunagrove
bin=build/release/host/lunagrove

# A display that is set but cannot be opened (a stale DISPLAY) counts as none.
if "$bin" --check-display 2>/dev/null; then
    exec "$bin" "$@"
fi

mkdir -p captures
video=captures/show-$(date +%Y%m%d-%H%M%S).mp4
echo "No display to open a window on: rendering the show into a video file instead."
echo "A key starts the show at 1 s of virtual time and another ends it at 40 s; the end"
echo "page stays 5 s at the end of the video. (./run.sh --capture DIR keeps every frame as PNG too.)"
status=0
"$bin" --headless --keys 1,40 --limit 60 --video "$video" "$@" || status=$?
if [[ -f $video ]]; then
    echo "Video: $(pwd)/$video"
    echo "Watch it with any video player, for example: ffplay -autoexit '$video' (or mpv, vlc)."
fi
exit $status
