#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need.
# Safe to run again: it does nothing when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6
  libmupdf-dev libharfbuzz-dev libjbig2dec0-dev libmujs-dev libgumbo-dev libfreetype-dev libfontconfig-dev
  libtiff-dev libjpeg-dev libpng-dev libmng-dev libopenjp2-7-dev zlib1g-dev
  libzip-dev libcurl4-openssl-dev libsqlite3-dev libpq-dev postgresql
  libsane-dev sane-utils libsane1 qtkeychain-qt6-dev fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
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

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
