#!/usr/bin/env bash
# The soak run: the show headless in turbo mode for FRAMES displayed frames (default
# 10^6, about 4 hours of virtual time), twice at once. Checks that memory stays flat,
# that the BIOS tick counter keeps to the virtual time, that the two runs end in step
# (player position, every OPL2 write, the chip's registers, the DOS output) and that
# nothing was logged. Writes the figures to $OUT (default build/soak/figures.txt).
#   scripts/soak.sh [FRAMES]          environment: BUILD (default build/soak), OUT
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-1000000}
build=${BUILD:-build/soak}
out=${OUT:-$build/figures.txt}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUNAGROVE_BENCH=OFF >/dev/null
cmake --build "$build" --target lunagrove_soak >/dev/null
soak="$build/tests/robust/lunagrove_soak"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$soak" "$frames" >"$work/a.txt" 2>"$work/a.err" & a=$!
"$soak" "$frames" >"$work/b.txt" 2>"$work/b.err" & b=$!
status=0
wait $a || status=1
wait $b || status=1

# What must agree between the runs: everything but the host's own time and memory.
in_step() { grep -v -E '^(wall_seconds|peak_rss)' "$1"; }
{
    echo "# soak: $frames frames of the show, headless, /NS; $(date -u +%Y-%m-%dT%H:%MZ)"
    cat "$work/a.txt"
    grep -E '^(wall_seconds|peak_rss)' "$work/b.txt" | sed 's/^/second_run_/'
} >"$out"
if ! diff <(in_step "$work/a.txt") <(in_step "$work/b.txt") >"$work/diff.txt"; then
    echo "second_run_in_step no" >>"$out"
    cat "$work/diff.txt" >&2
    status=1
else
    echo "second_run_in_step yes" >>"$out"
fi
if [ -s "$work/a.err" ] || [ -s "$work/b.err" ]; then
    echo "logged yes" >>"$out"
    cat "$work/a.err" "$work/b.err" >&2
    status=1
else
    echo "logged nothing" >>"$out"
fi
cat "$out"
exit $status
