#!/usr/bin/env bash
# Starts the desktop program MORVANE on a case.
#
#   scripts/run-morvane.sh [case] [screenshot.png]
#
# With a display ($DISPLAY set) the program opens on the case and this
# script waits until the window is closed. Without one, the program runs
# under Xvfb until the case is loaded and drawn, a screenshot of the screen
# is saved (default build/release/morvane-screenshot.png) and the program is
# closed.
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

# No display: a virtual one, a screenshot, then close. The program runs with
# settings of its own in a scratch folder: the title screen, which waits for
# a click on Start before the case is opened, is switched off there, and the
# user's settings and recent-file list are left alone.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/morvane"
cat >"$scratch/config/morvane/SystemData.sxm" <<'SETTINGS'
<?xml version="1.0" encoding="Shift_JIS" ?>
<MORVANE_SYSTEM>
	<LASTDATA></LASTDATA>
	<SKIP_SHOWTITLE>1</SKIP_SHOWTITLE>
	<STOP_MOUSEMOVE>0</STOP_MOUSEMOVE>
	<SHOWRESULT_DEFZERO>0</SHOWRESULT_DEFZERO>
</MORVANE_SYSTEM>
SETTINGS
cat >"$scratch/inner.sh" <<'INNER'
set -euo pipefail
program=$1; case_file=$2; shot=$3; scratch=$4
"$program" "$case_file" &
pid=$!
# The case is loaded when the main window's title names its file; it is
# drawn when the screen stops changing (two captures in a row alike).
name=$(basename "$case_file")
loaded=0
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || { echo "morvane ended before it showed the case" >&2; exit 1; }
  if xwininfo -root -children 2>/dev/null | grep -qF "Selvora - $name"; then loaded=1; break; fi
  sleep 0.2
done
[ "$loaded" = 1 ] || { echo "morvane did not show $name in time" >&2; kill "$pid"; exit 1; }
previous=""
for k in $(seq 1 100); do
  import -window root -depth 8 "rgb:$scratch/screen-$k.rgb"
  if [ -n "$previous" ] && cmp -s "$previous" "$scratch/screen-$k.rgb"; then break; fi
  [ -z "$previous" ] || rm -f "$previous"
  previous=$scratch/screen-$k.rgb
  sleep 0.3
done
import -window root "$shot"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
INNER
XDG_CONFIG_HOME="$scratch/config" xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash "$scratch/inner.sh" "$program" "$case_file" "$shot" "$scratch"
echo "MORVANE ran without a display; its window is in $shot"
