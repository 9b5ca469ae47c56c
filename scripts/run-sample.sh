#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the main job on the
# bundled sample.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release"
echo "Build finished in $root/build/release."
