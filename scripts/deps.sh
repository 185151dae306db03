#!/usr/bin/env bash
# Installs the Debian packages that are missing for what is about to happen:
#   scripts/deps.sh run|test|bench|format|package
# As root through apt-get, otherwise through sudo; when neither works it
# prints the exact command to run and fails.
set -euo pipefail

build=(cmake g++ make pkg-config qt6-base-dev libqt6sql6-sqlite qt6-tools-dev qt6-l10n-tools libgl-dev libmpg123-dev
       libpulse-dev libuchardet-dev libtag1-dev libxcb1-dev
       libflac-dev libvorbis-dev libopusfile-dev zlib1g-dev libwavpack-dev
       libavformat-dev libavcodec-dev libavutil-dev libssl-dev libopencc-dev libopencc1.1 libopencc-data
       qtkeychain-qt6-dev libmecab-dev libwayland-dev wayland-protocols)
# Arial's metric twin and a Traditional Chinese font, for the window's texts,
# and Qt's own translations for its dialogs.
fonts=(fonts-liberation fonts-wqy-microhei qt6-translations-l10n)
# Pinyin's tone marks (ǐ, ǒ), which the Chinese font lists and draws blank.
fonts+=(fonts-dejavu-core)
# Qt's WebP reader, for covers kept as .webp.
fonts+=(qt6-image-formats-plugins)
# Romanized lyrics: kanji readings (MeCab's dictionary), Mandarin phrases.
fonts+=(libmecab2 mecab-ipadic-utf8 rime-data-terra-pinyin)
case "${1:-run}" in
    run) wanted=("${build[@]}" "${fonts[@]}") ;;
    test) wanted=("${build[@]}" "${fonts[@]}" gnome-keyring sox flac wavpack ffmpeg mpg123 locales pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber xvfb xauth x11-utils xdotool openbox xcompmgr weston sway grim kwin-wayland libkf5screen-bin mutter xwayland libglib2.0-bin qt6-wayland dbus playerctl dpkg-dev desktop-file-utils appstream lintian) ;;
    bench) wanted=("${build[@]}" libmecab2 mecab-ipadic-utf8 rime-data-terra-pinyin libicu-dev gnome-keyring strawberry sqlite3 libsndfile1-dev mpg123 sox lame flac vorbis-tools opus-tools ffmpeg faad wavpack openssl pulseaudio pulseaudio-utils pipewire pipewire-pulse
                  wireplumber xvfb x11-utils dbus playerctl python3) ;;
    format) wanted=(clang-format) ;;
    package) wanted=("${build[@]}" dpkg-dev) ;;
    *) echo "usage: $0 run|test|bench|format|package" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

install="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    as_root=(sudo)
else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get update && sudo $install" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" $install -qq
