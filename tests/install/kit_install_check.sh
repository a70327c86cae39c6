#!/usr/bin/env bash
# The kit as a sysop runs it from an installed prefix alone: installs BUILD_DIR into a
# temporary prefix, moves the prefix elsewhere and runs only the moved copy, from a
# folder of its own, with a PATH of the copy's bin and a folder of stand-ins that note
# any call of a compiler or of cmake. There: `new`, an edit (BOARD's sources copied
# over the new folder's), `check`, `pack`, and `lunagrove --headless --content` on the
# folder and on the packed image; `build` (the release beside pack's output, its video
# where ffmpeg is) and `listen` without a display; the EXE in DOSBox where dosbox, Xvfb
# and xdotool are.
# Where strace is, every file the kit and the program touch is listed, and none may lie
# in SOURCE_DIR (which holds the build folder).
#   kit_install_check.sh BUILD_DIR BOARD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
board=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "kit install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/prefix"
p=$work/prefix
for f in bin/lunagrove-kit share/man/man1/lunagrove-kit.1.gz share/lunagrove/content/board.txt \
         share/lunagrove/cp437-8x16.glyphs share/lunagrove/dos/LUNAGRV.TPL; do
    [[ -s $p/$f ]] || fail "the prefix holds no $f"
done
man -l "$p/share/man/man1/lunagrove-kit.1.gz" >/dev/null 2>&1 || [[ ! -x $(command -v man) ]] ||
    fail "the kit's manual page is unreadable"
# Every command of the kit's usage has its entry in the manual page.
for word in $("$p/bin/lunagrove-kit" --help | grep -oE '(^| )(new|check|pack|build|listen|names)|--[a-z-]+' | sort -u); do
    zgrep -qF -- "${word//-/\\-}" "$p/share/man/man1/lunagrove-kit.1.gz" || fail "the kit's manual page lacks $word"
done

# Stand-ins for every compiler, linker and build tool: a call is noted and fails.
stand_ins=$work/stand-ins
mkdir -p "$stand_ins"
for tool in cc c++ gcc g++ clang clang++ cpp ld as cmake ninja make em++ emcc; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$work" >"$stand_ins/$tool"
    chmod +x "$stand_ins/$tool"
done
PATH_ONLY="$p/bin:$stand_ins"
elsewhere=$work/elsewhere
mkdir -p "$elsewhere" "$work/home"

# Runs a command of the prefix in the other folder with the narrow PATH; under strace
# where it is, with every file access kept in $work/files.
tracer=()
if command -v strace >/dev/null 2>&1; then
    tracer=("$(command -v strace)" -f -qq -e trace=%file,%process -o "$work/trace" --)
else
    echo "note: strace is missing: the files the kit touches are not listed"
fi
# A sanitizer build's leak check cannot run under strace (ptrace), so it is off there.
run() {
    local status=0
    (cd "$elsewhere" && env -i HOME="$work/home" PATH="$PATH_ONLY" ASAN_OPTIONS=detect_leaks=0 "${tracer[@]}" "$@") ||
        status=$?
    [[ ! -e $work/trace ]] || { cat "$work/trace" >>"$work/files"; rm -f "$work/trace"; }
    return $status
}

run lunagrove-kit new crater >"$work/new.out" || fail "new: $(cat "$work/new.out")"
# A sysop's slips get one line that says what is wrong.
said=$(run lunagrove-kit check moon.lgc 2>&1) && fail "check of a missing folder passed"
[[ $said == "moon.lgc: no such file or folder" ]] || fail "check of a missing folder says: $said"
said=$(run lunagrove-kit check crater/README.txt 2>&1) && fail "check of a file passed"
[[ $said == "crater/README.txt: is a file, not a folder" ]] || fail "check of a file says: $said"
status=0
said=$(run lunagrove-kit chek crater 2>&1) || status=$?
((status == 2)) && [[ $said == "lunagrove-kit: unknown command 'chek'"$'\n'"usage: "* ]] ||
    fail "an unknown command gives $status: $said"
run lunagrove-kit help 2>&1 >/dev/null | grep -q . && fail "help writes to stderr"
cp "$board"/* "$elsewhere/crater/"
run lunagrove-kit check crater >"$work/check.out" 2>&1 || fail "check: $(cat "$work/check.out")"
[[ -s $elsewhere/crater/preview.png ]] || fail "check drew no preview sheet"
run lunagrove-kit pack crater out >"$work/pack.out" 2>&1 || fail "pack: $(cat "$work/pack.out")"
name=$(sed -n 's/^name //p' "$board/board.txt")
exe=$(ls "$elsewhere/out"/*.EXE) || fail "pack wrote no EXE: $(cat "$work/pack.out")"
lgc=$(ls "$elsewhere/out"/*.lgc) || fail "pack wrote no image"
[[ $(head -c 2 "$exe") == MZ ]] || fail "$exe is not a DOS executable"
if [[ -e $p/share/lunagrove/web/index.html ]]; then
    [[ -s $elsewhere/out/web/content.js ]] || fail "pack wrote no web page"
    grep -qF "<title>$name</title>" "$elsewhere/out/web/index.html" || fail "the page's title is not $name"
    # Counted as the web build counts its page: the gzip copies for servers aside.
    size=$(find "$elsewhere/out/web" -type f ! -name '*.gz' -printf '%s\n' | awk '{s += $1} END {print s}')
    ((size <= 1048576)) || fail "the web page is $size bytes, more than 1 MB"
    echo "web page: $size bytes"
else
    grep -q "no web template" "$work/pack.out" || fail "pack did not say that it wrote no web page"
fi
# A damaged image is refused with one line, and nothing is written.
head -c 100 "$lgc" >"$elsewhere/damaged.lgc"
if run lunagrove-kit pack damaged.lgc refused >"$work/refused.out" 2>&1; then fail "a damaged image was packed"; fi
[[ $(wc -l <"$work/refused.out") == 1 && ! -e $elsewhere/refused ]] ||
    fail "the damaged image's refusal: $(cat "$work/refused.out")"

# The release in one step, with ffmpeg (and nothing else of /usr/bin) where it is.
media=$work/media
mkdir -p "$media"
! command -v ffmpeg >/dev/null || ln -s "$(command -v ffmpeg)" "$media/ffmpeg"
PATH_ONLY="$p/bin:$stand_ins:$media" run lunagrove-kit build crater release >"$work/build.out" 2>&1 ||
    fail "build: $(cat "$work/build.out")"
for f in "$(basename "$exe")" "$(basename "$lgc")" web/index.html; do
    cmp -s "$elsewhere/out/$f" "$elsewhere/release/$f" || fail "the release's $f is not pack's"
done
stem=$(basename "$lgc" .lgc)
upper=${stem^^}
for f in "$stem.png" "$upper.ANS" "$upper.ZIP"; do
    [[ -s $elsewhere/release/$f ]] || fail "the release holds no $f: $(cat "$work/build.out")"
done
if [[ -e $media/ffmpeg ]]; then
    [[ -s $elsewhere/release/$stem.mp4 ]] || fail "the release holds no video: $(cat "$work/build.out")"
fi
# Listening with no display: on the terminal, until it is stopped (timeout's 124).
status=0
run "$(command -v timeout)" -s TERM 2 "$(command -v env)" SDL_AUDIODRIVER=dummy lunagrove-kit listen crater \
    >"$work/listen.out" 2>&1 </dev/null || status=$?
((status == 124)) || fail "listen ended with $status: $(cat "$work/listen.out")"

for content in crater "$lgc"; do
    run lunagrove --no-config --headless --ticks 0 --keys 1,4 --content "$content" \
        --capture "capture-$(basename "$content")" >"$work/show.out" 2>&1 ||
        fail "lunagrove --content $content: $(cat "$work/show.out")"
done
cmp -s "$elsewhere/capture-crater/dos-output.bin" "$elsewhere/capture-$(basename "$lgc")/dos-output.bin" ||
    fail "the folder and its packed image show differently"

[[ ! -e $work/called ]] || fail "a compiler or build tool was called: $(cat "$work/called")"
if [[ -e $work/files ]]; then
    if grep -F "\"$source" "$work/files" >"$work/reached"; then
        fail "the source tree was reached: $(head -3 "$work/reached")"
    fi
fi

if command -v dosbox >/dev/null && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    python3 "$here/dosbox_board.py" --exe "$exe" --native "$p/bin/lunagrove" --content "$lgc" --work "$work/dosbox" ||
        fail "the packed EXE in DOSBox"
else
    echo "note: dosbox, Xvfb or xdotool is missing: the packed EXE is not run in DOSBox"
fi
echo "the kit from a moved prefix: new, check, pack ($(basename "$exe")), build, listen and --content, no compiler called"
