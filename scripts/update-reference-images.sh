#!/usr/bin/env bash
# Builds the example host's reference image test and runs it so that it rewrites the
# stored images in tests/examples/workbench/reference/ from the current rendering.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSALY_BUILD_DIR:-$root/build}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_TESTS=ON
cmake --build "$build" --target test_workbench_reference_images -j3
cd "$build"
TESSALY_UPDATE_REFERENCES=1 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -R '^test_workbench_reference_images$'
