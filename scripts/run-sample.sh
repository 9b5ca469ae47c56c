#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the main job on the
# bundled samples: the tsunami solver tidemill on a fault source under a
# sloping basin with two nested layers, then the desktop program MORVANE on
# the landslide-tsunami sample case (on the screen when there is one, else
# under Xvfb with a screenshot saved in the build folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build/release"
"$root/scripts/run-tidemill-sample.sh" fault-basin "$root/build/release/solver/tidemill"
exec "$root/scripts/run-morvane.sh"
