#!/usr/bin/env bash
# Configures and builds the project.
#   scripts/build.sh [build-dir] [extra CMake arguments...]
# The default build directory is build/release.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build/release}
shift || true
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
