#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-translations-l10n
  qt6-webengine-dev qt6-webengine-dev-tools
  libgl-dev libglx-dev libopengl-dev libxkbcommon-dev libvulkan-dev
  liblzma-dev libfontconfig-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fonts-wqy-zenhei fonts-dejavu-core
  poppler-utils cups cups-bsd cups-client printer-driver-cups-pdf libcups2-dev python3
  locales-all
  # Runs the output checks as other processors run them (scripts/test-processors.sh).
  qemu-user
  # References of the speed benchmarks only (bench/*_bench.cpp); the program never links them.
  libturbojpeg0-dev libvips-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -y
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
