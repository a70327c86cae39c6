#!/usr/bin/env bash
# Wall time of `lunagrove-kit build` on a fresh folder (`new`, then the test board's
# sources over it) into a new release folder; the goal is under 60 s. Prints each of N
# runs (default 3) and their median.
#   scripts/release-timing.sh [BUILD_DIR] [N]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
runs=${2:-3}
[ -f "$dir/build.ninja" ] || cmake --preset "$(basename "$dir")" >/dev/null
cmake --build "$dir" --target lunagrove lunagrove-kit >/dev/null
kit=$dir/tools/lunagrove-kit
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

times=()
for n in $(seq "$runs"); do
    "$kit" new "$work/board-$n" >/dev/null
    cp tests/content/board/* "$work/board-$n/"
    start=$(date +%s%N)
    "$kit" build "$work/board-$n" "$work/release-$n" >/dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
    echo "run $n: $(awk -v ms="${times[-1]}" 'BEGIN {printf "%.1f s", ms / 1000}')"
done
printf '%s\n' "${times[@]}" | sort -n |
    awk '{a[NR]=$1} END {printf "median: %.1f s (goal: under 60 s)\n", a[int((NR+1)/2)]/1000}'
