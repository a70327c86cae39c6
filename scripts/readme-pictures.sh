#!/usr/bin/env bash
# Renders the README's pictures anew from a headless run of the show:
#   docs/screenshot.png   one frame of the frame loop, 4:3 at 960x720
#   docs/preview.webp     a few seconds of the frame loop, animated, 640x480
# Both are scaled as the window does by default (sharp: whole multiples by nearest
# neighbour, then bilinear the rest of the way).
#   scripts/readme-pictures.sh [PROGRAM] [SECOND]   (defaults build/release/host/lunagrove, 20)
set -euo pipefail
cd "$(dirname "$0")/.."

bin=${1:-build/release/host/lunagrove}
at=${2:-20}          # virtual second of the screenshot and the start of the preview
length=4             # seconds of preview
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin" --headless --no-config --ticks 0 --keys 1 --limit "$((at + length))" --no-end-page \
    --capture "$work" >/dev/null 2>&1 || [[ $? -eq 3 ]]   # 3: stopped at the limit, as asked
# Frames from the chosen second on: the index gives each frame's virtual time in us.
awk -v from="$((at * 1000000))" '$2 >= from { print $4 }' "$work/index.txt" >"$work/chosen.txt"
[[ -s $work/chosen.txt ]] || { echo "readme-pictures: no frames after ${at} s" >&2; exit 1; }
mkdir -p docs

# 320x200 to 960x720: three times by nearest neighbour (960x600), then bilinear to 4:3.
ffmpeg -loglevel error -y -i "$work/$(head -n 1 "$work/chosen.txt")" \
    -vf "format=rgb24,scale=960:600:flags=neighbor,scale=960:720:flags=bilinear" docs/screenshot.png

# Every second frame (35 a second), twice by nearest neighbour, then to 640x480.
n=0
while read -r frame; do
    if (( n % 2 == 0 )); then ln -s "$work/$frame" "$work/anim-$(printf %05d $((n / 2))).png"; fi
    n=$((n + 1))
done <"$work/chosen.txt"
ffmpeg -loglevel error -y -framerate 125875/3592 -i "$work/anim-%05d.png" \
    -vf "format=rgb24,scale=640:400:flags=neighbor,scale=640:480:flags=bilinear" \
    -c:v libwebp_anim -lossless 0 -quality 65 -compression_level 6 -loop 0 docs/preview.webp

echo "docs/screenshot.png ($(stat -c %s docs/screenshot.png) bytes) and" \
     "docs/preview.webp ($(stat -c %s docs/preview.webp) bytes) from ${at} s"
