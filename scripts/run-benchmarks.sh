#!/usr/bin/env bash
# Installs, builds and runs the benchmarks on an Xvfb server started for the run.
#
# The two viewer benchmarks run three times. The viewers ask the X server to keep their
# window contents (backing store); Xvfb does, as in CI, so a readout window or the canvas's
# information pill moving over a viewer exposes nothing. With -bs the server keeps none:
# each such move exposes the viewer; where the step draws no frame of its own (a highlight,
# a preview) the viewer then presents its last frame again, a cost that bare OCCT calls
# never pay. Under a compositing manager (xcompmgr), as on a desktop, the
# moves expose nothing either.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSALY_BUILD_DIR:-$root/build}

bash "$root/scripts/install-deps.sh" xcompmgr
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_TESTS=ON -DTESSALY_BUILD_BENCHMARKS=ON
cmake --build "$build" --parallel "$(nproc)"
cd "$build/benchmarks"

on_x() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }
on_x_keeping_nothing() { xvfb-run -a -s "-screen 0 1280x1024x24 -bs" "$@"; }

for bench in bench_services bench_glyph_source bench_triad_manipulator bench_model_outline bench_long_polylines; do
  echo "== $bench"
  on_x "./$bench"
done
for bench in bench_solid_viewport bench_plane_canvas; do
  echo "== $bench, X server keeping window contents, no compositing manager"
  on_x "./$bench"
  echo "== $bench, X server keeping no window contents (-bs)"
  on_x_keeping_nothing "./$bench"
  echo "== $bench, under a compositing manager (xcompmgr)"
  on_x sh -c 'xcompmgr -n & manager=$!; sleep 1; "$0"; status=$?; kill $manager; exit $status' "./$bench"
done
