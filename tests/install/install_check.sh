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
"$p/bin/lunagrove" --no-config --version | grep -q '^lunagrove [0-9]' || fail "the installed program gives no version"
[[ -s $p/share/man/man6/lunagrove.6 ]] || fail "no manual page"
man -l "$p/share/man/man6/lunagrove.6" >/dev/null 2>&1 || [[ ! -x $(command -v man) ]] || fail "manual page unreadable"
# Every option of --help has its entry in the manual page (where a dash is written \-).
for option in $("$p/bin/lunagrove" --no-config --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "${option//-/\\-}" "$p/share/man/man6/lunagrove.6" || fail "the manual page lacks $option"
done
desktop-file-validate "$p/share/applications/$id.desktop"
appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net "$p/share/metainfo/$id.metainfo.xml"; fail "metainfo does not validate"; }
icon=$p/share/icons/hicolor/256x256/apps/$id.png
[[ $(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "the icon is not a PNG"
# Width and height from the PNG header.
[[ $(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ') == " 0 0 1 0 0 0 1 0" ]] || fail "the icon is not 256x256"

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb) || fail "cpack made no .deb"
contents=$(dpkg-deb --contents "$deb")
for f in /usr/bin/lunagrove /usr/share/applications/$id.desktop /usr/share/man/man6/lunagrove.6 \
         /usr/share/metainfo/$id.metainfo.xml /usr/share/icons/hicolor/256x256/apps/$id.png \
         /usr/bin/lunagrove-kit /usr/share/man/man1/lunagrove-kit.1 /usr/share/lunagrove/content/board.txt \
         /usr/share/lunagrove/cp437-8x16.glyphs /usr/share/lunagrove/dos/LUNAGRV.TPL; do
    grep -q "\.$f\$" <<<"$contents" || fail "the .deb holds no $f"
done
[[ $(dpkg-deb --field "$deb" Depends) == *libsdl2* ]] || fail "the .deb does not depend on SDL2"
echo "installed and packaged: $(basename "$deb")"
