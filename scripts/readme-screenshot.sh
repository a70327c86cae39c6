#!/usr/bin/env bash
# Renders the show headless and keeps one frame of the frame loop, upscaled to 4:3,
# as docs/screenshot.png for the README. Run after a build of the release preset.
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${1:-build/release/host/lunagrove}
at=${2:-20}  # virtual second of the frame
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin" --headless --ticks 0 --keys 1 --limit "$at" --no-end-page --capture "$work" >/dev/null 2>&1 || true
frame=$(tail -n 1 "$work/index.txt" | cut -d' ' -f4)
mkdir -p docs
# Nearest neighbour keeps the pixels square-edged; 960x720 is 320x200 at 4:3.
ffmpeg -loglevel error -y -i "$work/$frame" -vf scale=960:720:flags=neighbor docs/screenshot.png
echo "docs/screenshot.png from $frame"
