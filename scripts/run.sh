#!/usr/bin/env bash
# Installs the packages, builds, generates the sample library into an install folder beside the
# program and starts it there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
install_dir=${INSTALL_DIR:-build/install}
mkdir -p "$install_dir"
cp build/rondix "$install_dir/rondix"
build/rondix-library "$install_dir"
cd "$install_dir"
exec ./rondix "$@"
