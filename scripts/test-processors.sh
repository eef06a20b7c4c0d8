#!/usr/bin/env bash
# Runs the output checks (the recorded figures of prints, exports, display images, previews,
# thumbnails, filters and the canvas, and the image kit's own conversions and resizes) as other
# x86-64 processors run them: each test binary of the build folder (BUILD_DIR, default build) under
# qemu-user emulating each processor model, and once natively. Qt and the program choose SIMD code
# when they run, so a recorded figure that holds here may not hold on another processor; these
# runs take the other paths: SSE2 only (qemu64), SSE4.2 (Nehalem), AVX2 (Haswell) and an AMD model
# (EPYC). PROCESSORS="model ..." runs other models (qemu-x86_64 -cpu help lists them); JOBS limits
# how many runs go at once (default: the number of CPUs). Fails when any check fails anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build}
read -r -a models <<<"${PROCESSORS:-qemu64 Nehalem Haswell EPYC}"
jobs_at_once=${JOBS:-$(nproc)}

# Test binary and the checks it runs.
checks=(
  "test_document OutputGolden.*"
  "test_objects FilterGolden.*"
  "test_editor CanvasGolden.*"
  "test_platform AlphaForms.*:ImageConvert.*:ImageResize.*:ImageDraw.*:JpegBands.*:AddShadow.*:BoxBlur.*:ColourFilters.*:ColourSteps.*:ColourTables.*:GaussianBlur.*:GeometryFilters.*:Rotate.*:Sharpen.*:SmoothEdge.*:SoftGlow.*"
)

if ! command -v qemu-x86_64 >/dev/null; then
  echo "qemu-x86_64 not found: install qemu-user (scripts/install-deps.sh)" >&2
  exit 2
fi
for check in "${checks[@]}"; do
  binary=${check%% *}
  if [ ! -x "$build_dir/tests/$binary" ]; then
    echo "$build_dir/tests/$binary not found: build first (scripts/build.sh)" >&2
    exit 2
  fi
done

export QT_QPA_PLATFORM=offscreen
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One run: the binary's checks on one model ("native" runs it directly). Writes its log, its time
# in seconds and its exit code beside each other.
run() {
  local model=$1 binary=$2 filter=$3 name="$1-$2"
  local start=$SECONDS rc=0
  if [ "$model" = native ]; then
    "$build_dir/tests/$binary" --gtest_filter="$filter" >"$logs/$name.log" 2>&1 || rc=$?
  else
    qemu-x86_64 -cpu "$model" "$build_dir/tests/$binary" --gtest_filter="$filter" >"$logs/$name.log" 2>&1 ||
      rc=$?
  fi
  echo $((SECONDS - start)) >"$logs/$name.seconds"
  echo "$rc" >"$logs/$name.rc"
}

started=$SECONDS
names=()
# The slowest emulations first, so that the quick ones fill in beside them.
for model in "${models[@]}" native; do
  for check in "${checks[@]}"; do
    binary=${check%% *}
    filter=${check#* }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do
      wait -n || true
    done
    run "$model" "$binary" "$filter" &
    names+=("$model-$binary")
  done
done
wait

failed=0
for name in "${names[@]}"; do
  rc=$(cat "$logs/$name.rc")
  if [ "$rc" = 0 ] && grep -q '^\[  PASSED  \]' "$logs/$name.log" && ! grep -q '^\[  FAILED  \]' "$logs/$name.log"; then
    printf '%-28s ok      %4ss  %s\n' "$name" "$(cat "$logs/$name.seconds")" \
      "$(grep -m1 '^\[  PASSED  \]' "$logs/$name.log")"
  else
    failed=1
    printf '%-28s FAILED  %4ss  (exit %s)\n' "$name" "$(cat "$logs/$name.seconds")" "$rc"
    grep -v 'qemu-x86_64: warning' "$logs/$name.log" | grep -E -A7 ': Failure$|^\[  FAILED  \]' | head -60 |
      sed 's/^/    /'
  fi
done
echo "output checks on ${models[*]} and natively: $((SECONDS - started)) s"
exit $failed
