#!/usr/bin/env bash
# Installs the Debian packages the build, the show and the tests need, when any is
# missing. Runs apt-get as root, or through sudo for another user.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libpng-dev zlib1g-dev
    libimagequant-dev libjpeg-dev   # lunagrove-kit picture: the quantiser, JPEG photographs
    liblz4-dev   # the DOS executables packed with LZ4HC
    libzip-dev   # lunagrove-kit build: the zip for BBS file areas
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    kbd console-setup-linux   # the console fonts the text mode's font is built from
    ffmpeg   # --video, and the tests of it
    xvfb xdotool   # the window test on a virtual display
    dosbox python3   # the DOS build's session test in DOSBox
    valgrind   # the memcheck run of a short headless show
    time   # /usr/bin/time, the peak memory of scripts/vgm-soak.sh
    strace   # the installed kit's test: the files it touches
    desktop-file-utils appstream imagemagick   # the install test's validators; the window test's screen grab
    lintian   # the install test: the .deb checked
    webp   # the README's animated preview
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
