#!/usr/bin/env bash
# Installs, builds and runs the example host. Without a display it runs under Xvfb and
# writes a screenshot of the window to build/workbench.png (or the path given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSALY_BUILD_DIR:-$root/build}

# Only the host is built. A new build folder is configured without the tests and the
# benchmarks; one configured before keeps its options (run-tests.sh turns them on).
options=()
if [ ! -f "$build/CMakeCache.txt" ]; then
  options=(-DTESSALY_BUILD_TESTS=OFF -DTESSALY_BUILD_BENCHMARKS=OFF)
fi
bash "$root/scripts/build.sh" "${options[@]}" workbench
host="$build/examples/workbench/workbench"
if [ -n "${DISPLAY:-}" ]; then
  exec "$host" "$@"
fi
shot=${1:-$build/workbench.png}
export LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x1024x24" "$host" --screenshot "$shot"
echo "Screenshot of the example host written to $shot"
