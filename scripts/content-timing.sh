#!/usr/bin/env bash
# Wall time from the program's start to the show's first displayed frame, with and
# without --content: each run ends headless right after its first frame (--limit 0.02,
# one refresh), so its whole time bounds the time to that frame from above. Prints the
# median of N runs (default 15) for each form.
#   scripts/content-timing.sh [BUILD_DIR] [N]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
runs=${2:-15}
[ -f "$dir/build.ninja" ] || cmake --preset "$(basename "$dir")" >/dev/null
cmake --build "$dir" --target lunagrove lunagrove_content >/dev/null
bin=$dir/host/lunagrove
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$dir/tools/lunagrove_content" tests/content/board assets "$work/board.lgc"

median_ms() {
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$bin" --headless --no-config --no-end-page --keys 0 --limit 0.02 "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f ms\n", a[int((NR+1)/2)]/1000}'
}

echo "embedded content:              $(median_ms)"
echo "--content tests/content/board: $(median_ms --content tests/content/board)"
echo "--content assets (every source): $(median_ms --content assets)"
echo "--content board.lgc:           $(median_ms --content "$work/board.lgc")"
