#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build/fuzz (or the folder given as $1).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/fuzz}
if ! command -v clang++-14 >/dev/null || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "fuzz-build: needs the Debian packages clang-14 and libclang-rt-14-dev" >&2
    exit 2
fi
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DLUNAGROVE_FUZZ=ON -DLUNAGROVE_TESTS=OFF -DLUNAGROVE_BENCH=OFF \
    -DLUNAGROVE_WERROR="${LUNAGROVE_WERROR:-OFF}" >/dev/null
targets=$(sed -n 's/^lunagrove_add_fuzz(\([a-z_]*\) .*/\1/p' fuzz/CMakeLists.txt)
cmake --build "$dir" --target $targets
