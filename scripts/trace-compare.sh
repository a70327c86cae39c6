#!/usr/bin/env bash
# The release build and the sanitizer (asan preset) build must run the show the same:
# one headless run in each, compared byte for byte: the port trace, the OPL2 log (VGM),
# the DOS output and the frames' index. Builds only the program in each folder.
#   scripts/trace-compare.sh          environment: RELEASE_DIR (build/release), ASAN_DIR (build/asan)
set -euo pipefail
cd "$(dirname "$0")/.."
release=${RELEASE_DIR:-build/release}
asan=${ASAN_DIR:-build/asan}
run=(--headless --ticks 4660 --keys 1,9 --limit 15 --no-end-page /NS)

[ -f "$release/build.ninja" ] || cmake --preset release >/dev/null
[ -f "$asan/build.ninja" ] || cmake --preset asan >/dev/null
cmake --build "$release" --target lunagrove >/dev/null
cmake --build "$asan" --target lunagrove >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for build in release asan; do
    dir=$release
    [ $build = asan ] && dir=$asan
    mkdir -p "$work/$build"
    "$dir/host/lunagrove" "${run[@]}" --trace "$work/$build/trace.txt" --vgm "$work/$build/tune.vgm" \
        --capture "$work/$build/cap" 2>"$work/$build/stderr.txt" || echo "exit $?" >>"$work/$build/stderr.txt"
    rm -f "$work/$build"/cap/frame-*.png  # their names are in index.txt; the index is compared
done
status=0
for f in trace.txt tune.vgm cap/index.txt cap/dos-output.bin cap/sound.wav stderr.txt; do
    if cmp -s "$work/release/$f" "$work/asan/$f"; then
        echo "same: $f ($(wc -c <"$work/release/$f") bytes)"
    else
        echo "DIFFERENT: $f" >&2
        status=1
    fi
done
exit $status
