#!/usr/bin/env bash
# Installs, builds and runs every test. Each test that renders starts an Xvfb server of
# its own; the one started here serves any command that a test runs without one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSALY_BUILD_DIR:-$root/build}

bash "$root/scripts/build.sh" -DTESSALY_BUILD_TESTS=ON -DTESSALY_BUILD_BENCHMARKS=ON
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "$@"
