#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the main job on the
# bundled sample: the tsunami solver tidemill on a fault source under a
# sloping basin with two nested layers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release"
exec "$root/scripts/run-tidemill-sample.sh" fault-basin "$root/build/release/solver/tidemill"
