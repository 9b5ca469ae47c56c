#!/usr/bin/env bash
# Starts the desktop program MORVANE on a case.
#
#   scripts/run-morvane.sh [case] [screenshot.png]
#
# With a display ($DISPLAY set) the program opens on the case and this
# script waits until the window is closed. Without one, the program runs
# under Xvfb for a few seconds, a screenshot of the screen is saved (default
# build/release/morvane-screenshot.png) and the program is closed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case_file=${1:-$root/samples/landslide/slope-tsunami.svt}
shot=${2:-$root/build/release/morvane-screenshot.png}
program=$root/build/release/shell/wx/morvane
if [ ! -x "$program" ]; then
  echo "morvane is not built: $program (build it first, e.g. scripts/build.sh)" >&2
  exit 2
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$program" "$case_file"
fi

# No display: a virtual one, a screenshot, then close.
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
set -euo pipefail
program=$1; case_file=$2; shot=$3
"$program" "$case_file" &
pid=$!
for _ in $(seq 1 100); do
  if xdotool search --name "Selvora" >/dev/null 2>&1; then break; fi
  sleep 0.2
done
sleep 3
import -window root "$shot"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$inner" "$program" "$case_file" "$shot"
echo "MORVANE ran without a display; its window is in $shot"
