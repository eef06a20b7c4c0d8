#!/usr/bin/env bash
# Installs the packages, builds the program and the sample-library generator, generates the sample
# library into an install folder beside the program when it has none yet, and starts the program
# there. REGENERATE=1 makes the library again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
fi
# Only what running needs: no tests, no benchmarks.
cmake --build "$build_dir" -j "$(nproc)" --target rondix rondix-library
install_dir=${INSTALL_DIR:-$build_dir/install}
mkdir -p "$install_dir"
cp "$build_dir/rondix" "$install_dir/rondix"
if [ "${REGENERATE:-0}" = 1 ] || [ ! -f "$install_dir/language/2052/content.xml" ]; then
  "$build_dir/rondix-library" "$install_dir"
fi
cd "$install_dir"
exec ./rondix "$@"
