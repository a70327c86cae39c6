#!/usr/bin/env bash
# As ./run.sh builds: a fresh Release tree in which only the lunagrove target is built;
# then the README's install commands must work there (install_check.sh).
#   install_after_program_build.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
build=$2
rm -rf "$build"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lunagrove -j 6 >"$build/build.log" 2>&1 || { tail -20 "$build/build.log"; exit 1; }
bash "$source/tests/install/install_check.sh" "$build"
