#!/usr/bin/env bash
# Installs, builds and runs every test. Tests that render run on the xcb platform of
# an Xvfb server started for the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSALY_BUILD_DIR:-$root/build}

bash "$root/scripts/build.sh" -DTESSALY_BUILD_TESTS=ON -DTESSALY_BUILD_BENCHMARKS=ON
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
