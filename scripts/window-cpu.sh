#!/usr/bin/env bash
# The window's cost under Xvfb (software GL, a 1280x1024 screen, the default window):
# the share of one core the whole process and its emulation thread take at the
# start-up prompt and during the show. Goal: at most 25 % for the process, 1 % for the
# emulation. Needs xvfb (xvfb-run); the program is built in the given folder first.
#   scripts/window-cpu.sh [BUILD_DIR] [SECONDS]     (default build/release, 10 s a phase)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/release}
phase=${2:-10}
[ -f "$dir/build.ninja" ] || cmake --preset "$(basename "$dir")" >/dev/null
cmake --build "$dir" --target lunagrove >/dev/null
command -v xvfb-run >/dev/null || { echo "window-cpu: needs the package xvfb" >&2; exit 2; }
bin=$(realpath "$dir/host/lunagrove")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Clock ticks of CPU (user + system) of a /proc stat file; 0 when it is gone.
ticks() { awk '{ print $14 + $15 }' "$1" 2>/dev/null || echo 0; }

cat >"$work/measure.sh" <<INNER
set -eu
# The show starts with the key at 2 phases + 2 s: the first phase is the prompt.
SDL_AUDIODRIVER=dummy ${LUNAGROVE_CPU_ENV:-} "$bin" --no-config --no-end-page ${LUNAGROVE_CPU_ARGS:-} --keys $((phase + 2)),$((3 * phase + 6)) &
pid=\$!
sleep 2
emu=\$(grep -l '^emulation\$' /proc/\$pid/task/*/comm | head -1 | xargs dirname)
measure() {
    p0=\$(awk '{ print \$14 + \$15 }' /proc/\$pid/stat); e0=\$(awk '{ print \$14 + \$15 }' \$emu/stat)
    sleep $phase
    p1=\$(awk '{ print \$14 + \$15 }' /proc/\$pid/stat); e1=\$(awk '{ print \$14 + \$15 }' \$emu/stat)
    hz=\$(getconf CLK_TCK)
    awk -v what="\$1" -v p=\$((p1 - p0)) -v e=\$((e1 - e0)) -v hz=\$hz -v s=$phase \
        'BEGIN { printf "%-22s process %5.1f %%   emulation %5.1f %%\n", what, 100 * p / hz / s, 100 * e / hz / s }'
}
measure "start-up prompt"
sleep 4
measure "show"
kill \$pid 2>/dev/null || true
wait \$pid 2>/dev/null || true
INNER
xvfb-run -a -s '-screen 0 1280x1024x24' sh "$work/measure.sh"
