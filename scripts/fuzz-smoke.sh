#!/usr/bin/env bash
# CI's short fuzz run: builds the libFuzzer targets (scripts/fuzz-build.sh) and runs each
# for a few seconds from its seed corpus in fuzz/corpus/<target>/. New inputs go to a
# scratch folder, so the repository's corpus stays as committed. Fails on any crash,
# leak, sanitizer report or timeout, and leaves the input that caused it in
# build/fuzz/artifacts/.
#   scripts/fuzz-smoke.sh [SECONDS]     environment: BUILD (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
build=${BUILD:-build/fuzz}
scripts/fuzz-build.sh "$build"
mkdir -p "$build/artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in $(sed -n 's/^lunagrove_add_fuzz(fuzz_\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt); do
    mkdir -p "$work/$target"
    if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$work/$target" "fuzz/corpus/$target" >"$work/$target.log" 2>&1; then
        echo "fuzz_$target: $(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log") runs, no finding"
    else
        echo "fuzz_$target: FAILED" >&2
        grep -E 'ERROR|SUMMARY|Test unit written' "$work/$target.log" >&2 || tail -20 "$work/$target.log" >&2
        status=1
    fi
done
exit $status
