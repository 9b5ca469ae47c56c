#!/usr/bin/env bash
# Installs every Debian package that the build and the tests need.
# Idempotent and non-interactive; run as root or with sudo available.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev libomp-dev
  gfortran
  libwxgtk3.2-dev libwxgtk-gl3.2-1
  libgl1-mesa-dev libglu1-mesa-dev freeglut3-dev mesa-utils
  libjpeg62-turbo-dev
  libnetcdf-dev netcdf-bin
  libcurl4-openssl-dev ca-certificates openssl
  libboost-dev
  xvfb xauth fonts-noto-cjk
  ffmpeg imagemagick xdotool x11-utils
  proj-bin
  python3 xdg-utils
  locales
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale for the locale-independence tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
fi
echo "setup: all packages present"
