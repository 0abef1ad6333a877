#!/usr/bin/env bash
# Installs the dependencies, then configures and builds the project into build/ (or $TESSALY_BUILD_DIR).
#   build.sh [-DOPTION=VALUE ...] [TARGET ...]
# Options go to the configure step; without a target everything configured is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSALY_BUILD_DIR:-$root/build}

options=()
targets=()
for arg in "$@"; do
  case "$arg" in
    -D*) options+=("$arg") ;;
    *) targets+=(--target "$arg") ;;
  esac
done

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${options[@]}"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
