#!/usr/bin/env bash
# Digests of every headless output of two fixed runs (a show with its end page, and the
# tune alone), one line each: a change that must not alter the outputs leaves this
# listing unchanged. Builds the program in the given build folder first.
#   scripts/run-digests.sh [BUILD_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
[ -f "$dir/build.ninja" ] || cmake --preset "$(basename "$dir")" >/dev/null
cmake --build "$dir" --target lunagrove >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bin=$dir/host/lunagrove
"$bin" --headless --ticks 4660 --keys 1,12 --limit 20 --no-end-page \
    --trace "$work/show-trace.txt" --vgm "$work/show.vgm" --capture "$work/show" \
    >"$work/show-stdout.txt" 2>"$work/show-stderr.txt" || echo "exit $?" >>"$work/show-stderr.txt"
"$bin" --headless --ticks 99 --keys 0.5,3 --limit 6 --no-end-page /NS \
    --trace "$work/turbo-trace.txt" --capture "$work/turbo" \
    >"$work/turbo-stdout.txt" 2>"$work/turbo-stderr.txt" || echo "exit $?" >>"$work/turbo-stderr.txt"
"$bin" --headless --music-only --limit 30 --vgm "$work/tune.vgm" --capture "$work/tune" \
    >"$work/tune-stdout.txt" 2>"$work/tune-stderr.txt" || echo "exit $?" >>"$work/tune-stderr.txt"

for run in show turbo tune; do
    if compgen -G "$work/$run/frame-*.png" >/dev/null; then
        echo "$(cat "$work/$run"/frame-*.png | sha256sum | cut -c1-16) $run/frames ($(ls "$work/$run"/frame-*.png | wc -l))"
    fi
    for f in "$work/$run"/*; do
        case $f in *.png) continue ;; esac
        echo "$(sha256sum <"$f" | cut -c1-16) $run/$(basename "$f")"
    done
done
for f in "$work"/*.*; do
    echo "$(sha256sum <"$f" | cut -c1-16) $(basename "$f")"
done
