#!/usr/bin/env bash
# Starts the real program under Xvfb, opens every window from the main menu (and the question
# editor from the meter) and saves a PNG of each.
#
#   tools/screenshots.sh [--wine] [--scale S] [--font PT] [--exe PROGRAM] [--out FOLDER]
#
# --scale sets QT_SCALE_FACTOR (1, 1.5, 2, ...); --font gives the desktop a font of PT points
# through qt6ct, as its users set it; --exe defaults to build/bin/tamberlyn (give "tamberlyn"
# for the installed one); --out defaults to docs/screenshots at scale 1 with the usual font and
# to build/screenshots-S[-ptPT] otherwise. --wine takes the Windows program under Wine, in a
# Wine prefix of its own: build-windows/bin/tamberlyn.exe into docs/screenshots/windows (make
# it with scripts/build-windows.sh). Windows that do not open are reported and skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
. tests/support/accessible_map.sh
scale=1 font="" exe="" out="" wine=""
while [ $# -gt 0 ]; do
  case $1 in
    --wine) wine=1; shift ;;
    --scale) scale=$2; shift 2 ;;
    --font) font=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) sed -n '2,13s/^# \{0,1\}//p' "$0"; exit 2 ;;
  esac
done
[ -z "$wine" ] || [ -z "$font" ] || { echo "--font sets the font of a Linux desktop: not with --wine"; exit 2; }
if [ -z "$out" ]; then
  if [ "$scale" = 1 ] && [ -z "$font" ]; then out=docs/screenshots${wine:+/windows}; else out=build/screenshots-$scale${font:+-pt$font}${wine:+-windows}; fi
fi
if [ -n "$wine" ]; then
  exe=$(realpath -s "${exe:-build-windows/bin/tamberlyn.exe}")
  run=$(dirname "$(dirname "$exe")")/wine-run # the build's Wine with its DLLs' paths
  [ -f "$exe" ] && [ -x "$run" ] || { echo "no Windows program at $exe: build it first (scripts/build-windows.sh)"; exit 1; }
else
  exe=${exe:-build/bin/tamberlyn}
  case $exe in */*) exe=$(realpath -s "$exe") ;; *) exe=$(command -v "$exe") ;; esac
  [ -x "$exe" ] || { echo "no program at $exe: build it first (scripts/build.sh)"; exit 1; }
fi
for tool in Xvfb xdotool xdpyinfo import; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
mkdir -p "$out"
out=$(realpath "$out")

work=$(mktemp -d)
xvfb="" app=""
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap 'kill $app 2>/dev/null; [ -z "$wine" ] || WINEPREFIX=$work/wine "$wineserver" -k 2>/dev/null
      kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display itself and tells its number, so runs side by side never collide.
Xvfb -displayfd 3 -noreset -screen 0 2560x1600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale HOME=$work XDG_DATA_HOME=$work/data \
  TAMBERLYN_ACCESSIBLE_MAP=$work/map
# The same dice, stats and weapon in every picture: the seed that a run without one once started from.
export TAMBERLYN_SEED=${TAMBERLYN_SEED:-6071218719698340953}
if [ -n "$font" ]; then
  dpkg-query -W -f='${Status}' qt6ct 2>/dev/null | grep -q "install ok installed" ||
    { echo "--font needs qt6ct (apt-get install qt6ct)"; exit 1; }
  mkdir -p "$work/.config/qt6ct"
  printf '[Fonts]\ngeneral="DejaVu Sans,%s,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"\nfixed="DejaVu Sans Mono,%s,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"\n' \
    "$font" "$font" >"$work/.config/qt6ct/qt6ct.conf"
  export QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME=$work/.config
fi
if [ -n "$wine" ]; then
  # A prefix of its own: the program's files as a new user has them. Qt's own Windows platform.
  export WINEPREFIX=$work/wine
  unset QT_QPA_PLATFORM
  (cd "$work" && TAMBERLYN_WINE_TIMEOUT=600 exec "$run" "$exe" >"$work/app.log" 2>&1) &
else
  (cd "$work" && exec "$exe" >"$work/app.log" 2>&1) &
fi
app=$!

# Wine's windows belong to Wine's processes, not to the one started here: by name there.
visible() {
  if [ -n "$wine" ]; then xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true
  else xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort || true; fi
}
# The windows that appear after a click at x, y (in the window's own pixels) of window $1.
click_for_new() {
  local before new=""
  before=$(visible)
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --sync $((X + $(px "$2"))) $((Y + $(px "$3"))) click 1
  for _ in $(seq 100); do
    sleep 0.1
    new=$(comm -13 <(echo "$before") <(visible))
    [ -n "$new" ] && break
  done
  # A window may bring a second one with it.
  [ -z "$new" ] || { sleep 0.3; new=$(comm -13 <(echo "$before") <(visible)); }
  echo "$new"
}
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }
shoot() { # window id, file name
  sleep 0.5 # let it finish painting
  import -window "$1" "$out/$2.png"
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$2.png: ${WIDTH}x${HEIGHT}"
}

menu=""
for _ in $(seq 1200); do # Wine makes its prefix first: up to a minute or two
  menu=$(xdotool search --onlyvisible --name '^Tamberlyn Stats Generator$' 2>/dev/null | head -n 1 || true)
  [ -n "$menu" ] && break
  kill -0 $app 2>/dev/null || break
  sleep 0.1
done
[ -n "$menu" ] || { echo "the main menu did not appear"; cat "$work/app.log"; exit 1; }
shoot "$menu" main-menu

# Every entry of the main menu from the top; each window's picture is named after its entry
# ("Dice Roller": dice-roller.png). "Exit" is the last.
mapfile -t entries < <(map_entries)
for entry in "${entries[@]}"; do
  [ "$entry" = Exit ] && continue
  name=$(echo "$entry" | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9]\{1,\}/-/g; s/^-//; s/-$//')
  new=$(click_for_new "$menu" $(map_at frmMain "$entry"))
  xdotool mousemove 2550 1590 # away from every window, so that no hint or pressed look shows
  if [ -z "$new" ]; then echo "$name: no window opened"; continue; fi
  if [ "$entry" = Weapons ]; then # a weapon to describe
    read -r gx gy <<<"$(map_at frmWeapons "Get Weapon")"
    eval "$(xdotool getwindowgeometry --shell "$new")"
    xdotool mousemove --sync $((X + $(px "$gx"))) $((Y + $(px "$gy"))) click 1
    xdotool mousemove 2550 1590
  fi
  if [ "$entry" = "Dice Tray" ]; then # twenty rolls in the log: one with advantage, then the box's
    eval "$(xdotool getwindowgeometry --shell "$new")"
    read -r ax ay <<<"$(map_at frmDiceTray Advantage)"
    xdotool mousemove --sync $((X + $(px "$ax"))) $((Y + $(px "$ay"))) click 1
    read -r rx ry <<<"$(map_at frmDiceTray "Roll !")"
    # Once there, the pointer stays: a move with --sync to where it is would wait for good.
    xdotool mousemove --sync $((X + $(px "$rx"))) $((Y + $(px "$ry")))
    for _ in $(seq 19); do xdotool click 1; sleep 0.05; done
    xdotool mousemove 2550 1590
  fi
  i=1
  for win in $new; do
    file=$name
    [ "$i" -eq 1 ] || file=$name-$i
    shoot "$win" "$file"
    i=$((i + 1))
  done
  if [ "$entry" = Alingments ]; then # the meter's "Editor"
    editor=$(click_for_new "$new" $(map_at frmAling Editor))
    xdotool mousemove 2550 1590
    if [ -n "$editor" ]; then shoot "$editor" question-editor; xdotool windowunmap --sync "$editor"; else echo "question-editor: did not open"; fi
  fi
  # Out of the way of the next one; the program still counts it as shown.
  for win in $new; do xdotool windowunmap --sync "$win"; done
done
click_for_new "$menu" $(map_at frmMain Exit) >/dev/null
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
# The charts a dice result shows when hovered, drawn by the windows' own code (build tree only).
chart=$(dirname "$exe")/tamberlyn-dicechart
if [ -x "$chart" ]; then
  "$chart" "$out/dice-roller-chart.png" 3d6+2 14 && echo "dice-roller-chart.png"
  "$chart" "$out/dice-reverse-chart.png" 2d6 && echo "dice-reverse-chart.png"
fi
echo "screenshots in $out"
