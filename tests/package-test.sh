#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch
# root and checks what a desktop needs of it:
#   package-test.sh BUILD_FOLDER
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/orvel_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libmpg123 libpulse0 libqt6widgets6 libqt6dbus6 libqt6network6 libuchardet0 qt6-qpa-plugins; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
dpkg -x "$deb" "$scratch/root"
share=$scratch/root/usr/share
for file in usr/bin/orvel usr/share/applications/orvel.desktop \
    usr/share/metainfo/io.github.orvel.Orvel.metainfo.xml; do
    [ -f "$scratch/root/$file" ] || fail "$file is not in the package"
done
# The lyrics lookup's module, where the program looks for it from its own folder.
module=$(cd "$scratch/root/usr/bin" && { ls ../lib/*/orvel/orvel-http.so ../lib/orvel/orvel-http.so 2>/dev/null || true; } | head -1)
[ -n "$module" ] || fail "the lyrics lookup's module is not in the package"
# The decoder module (M4A, AAC, Monkey's Audio) beside it, with FFmpeg's
# libraries among the package's dependencies.
[ -f "$scratch/root/usr/bin/$(dirname "$module")/orvel-decoders.so" ] ||
    fail "the decoder module is not in the package"
for library in libavformat libavcodec libwavpack; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
strings -el "$scratch/root/usr/bin/orvel" >"$scratch/strings.txt"
grep -qx "/$(dirname "$module")" "$scratch/strings.txt" ||
    fail "the program does not look for its module in $(dirname "$module")"
for size in 16 32 48 128 256; do
    [ -f "$share/icons/hicolor/${size}x${size}/apps/orvel.png" ] || fail "no ${size}px icon"
done
desktop-file-validate "$share/applications/orvel.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/io.github.orvel.Orvel.metainfo.xml" ||
    fail "AppStream data"
grep -q '^Exec=orvel %F$' "$share/applications/orvel.desktop" || fail "Exec"
# Folders are opened by file managers, not by a music player; playlists are ours.
grep -q '^MimeType=audio/mpeg;audio/flac;audio/ogg;audio/x-vorbis+ogg;audio/x-opus+ogg;audio/x-wav;audio/mp4;audio/x-m4a;audio/aac;audio/x-wavpack;audio/x-ape;audio/x-mpegurl;audio/mpegurl;application/vnd.apple.mpegurl;audio/x-scpls;application/xspf+xml;$' "$share/applications/orvel.desktop" || fail "MimeType"
grep -q '^Comment\[zh_TW\]=' "$share/applications/orvel.desktop" || fail "no Traditional Chinese comment"
grep -q 'xml:lang="zh-TW"' "$share/metainfo/io.github.orvel.Orvel.metainfo.xml" ||
    fail "no Traditional Chinese AppStream text"
if dpkg-deb -f "$deb" Description | grep -q ';'; then
    fail "a stray ';' in the Description: $(dpkg-deb -f "$deb" Description)"
fi
grep -q '<project_license>GPL-3.0-or-later</project_license>' \
    "$share/metainfo/io.github.orvel.Orvel.metainfo.xml" || fail "AppStream names no licence"
# The licence, the changelog and the manual page, where Debian wants them.
grep -q '^License: GPL-3+$' "$share/doc/orvel/copyright" || fail "copyright names no licence"
zcat "$share/man/man1/orvel.1.gz" | grep -q '^\.SH OPTIONS' || fail "manual page"
# Debian's own checks of the package: no error and no warning tag
# (information tags are no fault).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log"; fail "lintian"; }
env -u DISPLAY "$scratch/root/usr/bin/orvel" --version | grep -q '^Orvel ' || fail "the packaged program"
echo "1 passed, 0 failed"
