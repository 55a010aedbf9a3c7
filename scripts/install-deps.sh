#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tesserin
# needs. Run as root on Debian 12.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-translations-l10n libjpeg62-turbo-dev libpng-dev
  # min-cost flow for plans under stock limits
  liblemon-dev
  # the translations: lrelease at build time, lupdate to update them
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  # fonts the windows and the printed chart use
  fonts-ipafont-gothic fonts-ipafont-mincho
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg-turbo-progs poppler-utils imagemagick netpbm time xxd python3
  cups printer-driver-cups-pdf cups-ipp-utils cups-client cups-bsd
  clang libclang-rt-14-dev
  # running the program without a screen, screenshots
  xvfb xauth x11-apps
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
