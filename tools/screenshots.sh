#!/usr/bin/env bash
# Starts the real program under Xvfb, opens every window from the main menu and saves a PNG of each.
#
#   tools/screenshots.sh [--scale S] [--exe PROGRAM] [--out FOLDER]
#
# --scale sets QT_SCALE_FACTOR (1, 1.5, 2, ...); --exe defaults to build/bin/tamberlyn (give
# "tamberlyn" for the installed one); --out defaults to docs/screenshots at scale 1 and to
# build/screenshots-S otherwise. Windows that do not open are reported and skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
scale=1 exe=build/bin/tamberlyn out=""
while [ $# -gt 0 ]; do
  case $1 in
    --scale) scale=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) sed -n '2,9s/^# \{0,1\}//p' "$0"; exit 2 ;;
  esac
done
[ -n "$out" ] || { [ "$scale" = 1 ] && out=docs/screenshots || out=build/screenshots-$scale; }
case $exe in */*) exe=$(realpath -s "$exe") ;; *) exe=$(command -v "$exe") ;; esac
[ -x "$exe" ] || { echo "no program at $exe: build it first (scripts/build.sh)"; exit 1; }
for tool in Xvfb xdotool xdpyinfo import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
mkdir -p "$out"
out=$(realpath "$out")

work=$(mktemp -d)
xvfb="" app=""
trap 'kill $app $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and tells its number, so runs side by side never collide.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale HOME=$work XDG_DATA_HOME=$work/data
(cd "$work" && exec "$exe" >"$work/app.log" 2>&1) &
app=$!

visible() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort || true; }
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }
shoot() { # window id, file name
  sleep 0.5 # let it finish painting
  import -window "$1" "$out/$2.png"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$2.png: ${WIDTH}x${HEIGHT}"
}

menu=""
for _ in $(seq 100); do
  menu=$(xdotool search --onlyvisible --name '^Tamberlyn Stats Generator$' 2>/dev/null | head -n 1 || true)
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || { echo "the main menu did not appear"; cat "$work/app.log"; exit 1; }
shoot "$menu" main-menu
eval "$(xdotool getwindowgeometry --shell "$menu")"
menu_x=$X menu_y=$Y

# The main menu's entries from the top, as their windows' screenshots are named; "Exit" is the last.
names=(stats-generator dice-roller stats-counter alignments dice-reverse weapons)
for row in "${!names[@]}"; do
  before=$(visible)
  xdotool mousemove --sync $((menu_x + $(px 140))) $((menu_y + $(px $((44 + row * 31 + 12))))) click 1
  new=""
  for _ in $(seq 30); do
    sleep 0.1
    new=$(comm -13 <(echo "$before") <(visible))
    [ -n "$new" ] && break
  done
  # A window may bring a second one with it.
  [ -z "$new" ] || { sleep 0.3; new=$(comm -13 <(echo "$before") <(visible)); }
  xdotool mousemove 2550 1590 # away from every window, so that no hint or pressed look shows
  if [ -z "$new" ]; then echo "${names[$row]}: no window opened"; continue; fi
  i=1
  for win in $new; do
    name=${names[$row]}
    [ "$i" -eq 1 ] || name=$name-$i
    shoot "$win" "$name"
    i=$((i + 1))
  done
  # Out of the way of the next one; the program still counts it as shown.
  for win in $new; do xdotool windowunmap --sync "$win"; done
done
xdotool mousemove --sync $((menu_x + $(px 140))) $((menu_y + $(px $((44 + 6 * 31 + 12))))) click 1
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
# The charts a dice result shows when hovered, drawn by the windows' own code (build tree only).
chart=$(dirname "$exe")/tamberlyn-dicechart
if [ -x "$chart" ]; then
  "$chart" "$out/dice-roller-chart.png" "$(printf 'Dice:    3D6 +2\nRange:   5 to 20\nAverage: 12.5\n\nResult of roll: 14')" \
    && echo "dice-roller-chart.png"
  "$chart" "$out/dice-reverse-chart.png" "2D6  Chk: 2 - 12" && echo "dice-reverse-chart.png"
fi
echo "screenshots in $out"
