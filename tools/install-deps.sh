#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, fuzzing and running Kavel need.
# Idempotent: when every package is present it installs nothing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache git
  clang-14 libclang-rt-14-dev clang-format lld
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the program calls
  libjpeg62-turbo-dev libtiff-dev zlib1g-dev libexpat1-dev libpng-dev
  libfreetype-dev libfontconfig-dev libsdl2-dev
  fonts-liberation fonts-dejavu-core
  # tools that make and check test fixtures
  libjpeg-turbo-progs libtiff-tools libimage-exiftool-perl netpbm
  strace # injects failing system calls into the save tests
  locales # localedef and the locale sources: number texts are checked under a decimal comma
  xvfb xdotool imagemagick
  openbox x11-utils # a window manager for the desktop tests, and xprop to read what it sets
  xclip # puts text on the desktop's clipboard for a desktop test to paste
  # the desktop's file chooser: sd-bus reaches its portal on the session bus; the desktop
  # tests run a private bus with the portal and its GTK chooser, and the launcher's tests one
  # with a fake file manager
  libsystemd-dev dbus xdg-desktop-portal xdg-desktop-portal-gtk
  # what the program runs on the desktop
  xdg-utils
  # tools the benchmarks time the program against
  libvips-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
