#!/usr/bin/env bash
# Installs the build in BUILD_DIR into a temporary prefix, checks what landed there,
# and makes the .deb from the same build.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
id=org.lunagrove.LunaGrove

fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
p=$work/prefix
version=$("$p/bin/lunagrove" --no-config --version)
grep -q '^lunagrove [0-9]' <<<"$version" || fail "the installed program gives no version"
grep -q 'zlib licence' <<<"$version" || fail "--version names no licence"
man_page=$p/share/man/man6/lunagrove.6.gz
[[ -s $man_page ]] || fail "no manual page"
man -l "$man_page" >/dev/null 2>&1 || [[ ! -x $(command -v man) ]] || fail "manual page unreadable"
# Every option of --help has its entry in the manual page (where a dash is written \-).
for option in $("$p/bin/lunagrove" --no-config --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    zgrep -qF -- "${option//-/\\-}" "$man_page" || fail "the manual page lacks $option"
done
# One version and date, the same everywhere.
release=$(sed -n 's/^lunagrove \([0-9.]*\) (\(.*\))$/\1 \2/p' <<<"$version")
[[ -n $release ]] || fail "--version gives no release date"
read -r number date <<<"$release"
zgrep -q "^\.TH LUNAGROVE 6 $date \"lunagrove $number\"" "$man_page" || fail "the manual page's version is not $number ($date)"
grep -q "<release version=\"$number\" date=\"$date\"/>" "$p/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release is not $number ($date)"
zcat "$p/share/doc/lunagrove/changelog.gz" | head -1 | grep -qF "lunagrove ($number)" ||
    fail "the changelog's version is not $number"
grep -q '^License: Zlib' "$p/share/doc/lunagrove/copyright" || fail "the copyright file names no zlib licence"
desktop-file-validate "$p/share/applications/$id.desktop"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml"; fail "metainfo does not validate"; }
for size in 16 32 48 64 128 256; do
    icon=$p/share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $icon ]] || fail "no ${size}x${size} icon"
    [[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the $size icon is not a PNG"
    # Width and height from the PNG header, big-endian.
    [[ $(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ') == " $size $size" ]] ||
        fail "the $size icon is not ${size}x${size}"
done

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb) || fail "cpack made no .deb"
contents=$(dpkg-deb --contents "$deb")
for f in /usr/bin/lunagrove /usr/share/applications/$id.desktop /usr/share/man/man6/lunagrove.6.gz \
         /usr/share/metainfo/$id.metainfo.xml /usr/share/icons/hicolor/256x256/apps/$id.png \
         /usr/share/doc/lunagrove/copyright /usr/share/doc/lunagrove/changelog.gz \
         /usr/bin/lunagrove-kit /usr/share/man/man1/lunagrove-kit.1.gz /usr/share/lunagrove/content/board.txt \
         /usr/share/lunagrove/cp437-8x16.glyphs /usr/share/lunagrove/dos/LUNAGRV.TPL; do
    grep -q "\.$f\$" <<<"$contents" || fail "the .deb holds no $f"
done
# The kit's web template, where the build had emscripten to make it.
if [[ -e $build/share/lunagrove/web/index.html ]]; then
    grep -q '\./usr/share/lunagrove/web/index.html$' <<<"$contents" || fail "the .deb holds no web template"
fi
[[ $(dpkg-deb --field "$deb" Depends) == *libsdl2* ]] || fail "the .deb does not depend on SDL2"
# Debian's checker at its default level: no error, no warning.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" 2>"$work/lintian.err" >"$work/lintian.log" ||
        { cat "$work/lintian.log" "$work/lintian.err"; fail "lintian reports errors or warnings"; }
    [[ ! -s $work/lintian.log ]] || { cat "$work/lintian.log"; fail "lintian reports errors or warnings"; }
fi
echo "installed and packaged: $(basename "$deb")"
