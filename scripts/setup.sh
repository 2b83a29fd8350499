#!/usr/bin/env bash
# Installs what building, running and testing need (Debian 12 packages), as root or with sudo.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev libinih-dev
  clang libclang-rt-14-dev clang-format
  xvfb xauth x11-utils xdotool strace openbox
  weston qt6-wayland imagemagick
  dpkg-dev lintian desktop-file-utils appstream
  fonts-dejavu-core fonts-dejavu-extra python3
  dbus at-spi2-core python3-gi gir1.2-atspi-2.0
  # The screen reader test (tests/app/orca_check.sh): Orca speaking through speech-dispatcher,
  # whose audio plugins include libao's, which opens without a sound device.
  orca speech-dispatcher speech-dispatcher-audio-plugins libao4
  # The Windows build and its tests under Wine (scripts/build-windows.sh, scripts/test-windows.sh),
  # the installer and the portable zip.
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest wine64 nsis zip unzip
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
