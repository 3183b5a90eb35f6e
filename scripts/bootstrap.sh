#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Korvane need,
# and any further ones named on the command line (`make fuzz` adds clang).
# Quick and silent when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache python3
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  zlib1g-dev liblzma-dev libasound2-dev libasound2-plugins alsa-utils
  pulseaudio pulseaudio-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-wqy-microhei
  icewm xdotool x11-utils
  ffmpeg
  libdvdnav-dev libdvdread-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  qt6-multimedia-dev dvdauthor genisoimage mpv
  librsvg2-bin desktop-file-utils appstream shared-mime-info dbus dpkg-dev file
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "bootstrap: installing ${missing[*]}" >&2
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
