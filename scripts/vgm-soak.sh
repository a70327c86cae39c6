#!/usr/bin/env bash
# The VGM log's memory over a long, busy tune: --vgm streams to its file, so a run of
# 30 virtual minutes (or LONG seconds) peaks at the same memory as one of a minute.
# The tune: speed 1, every line a note with an instrument on all nine channels (about
# 6,300 register writes a second). Prints both peaks and fails when the long run's is
# more than 2 MB above the short one's.
#   scripts/vgm-soak.sh [LONG]         environment: BUILD (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
long=${1:-1800}
build=${BUILD:-build/release}
[ -f "$build/build.ninja" ] || cmake --preset "$(basename "$build")" >/dev/null
cmake --build "$build" --target lunagrove lunagrove_rad >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

notes=(C-4 E-4 G-4 B-4 D-5 F-5 A-4 C#5 F#4)
{
    echo 'signature "RAD busy soak   "'
    echo 'speed 1'
    echo 'instrument 01  21 21 10 1F F2 F2 45 56 0E 00 00'
    echo 'instrument 02  02 02 04 18 F6 F8 F6 F8 0C 00 00'
    echo 'order 0 >0'
    echo 'pattern 0'
    for line in $(seq 0 63); do
        printf '%02d' "$line"
        for ch in $(seq 0 8); do printf ' | %s %02d ---' "${notes[(ch + line) % 9]}" $((1 + (line + ch) % 2)); done
        echo
    done
} >"$work/busy.txt"
"$build/tools/lunagrove_rad" module "$work/busy.txt" "$work/busy.rad"

peak() {
    /usr/bin/time -f %M "$build/host/lunagrove" --headless --music-only --module "$work/busy.rad" \
        --limit "$1" --vgm "$work/$1.vgm" 2>&1 >/dev/null | tail -n 1
}
short_kb=$(peak 60)
long_kb=$(peak "$long")
echo "vgm_soak 60 s: peak ${short_kb} KB, log $(stat -c %s "$work/60.vgm") bytes"
echo "vgm_soak $long s: peak ${long_kb} KB, log $(stat -c %s "$work/$long.vgm") bytes"
[ "$long_kb" -le $((short_kb + 2048)) ] || { echo "vgm_soak: memory grew with the log" >&2; exit 1; }
