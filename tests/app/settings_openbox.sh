#!/usr/bin/env bash
# The settings as the window manager sees them: the real program under Xvfb with openbox. On the
# first run every window is in the top band (_NET_WM_STATE_ABOVE); "Windows stay on top" turned
# off from the main menu's settings (Shift+F10, then its access key) takes the windows on screen
# out of it at once, and the windows opened later too. The next run starts with the setting off,
# the dice roller and the weapons open again by themselves, the dice roller where it was left and
# rolled up as it was; turned on again, the top band is back.
#
#   settings_openbox.sh PROGRAM [SCALE]
set -u
exe=$(realpath "$1") scale=${2:-1}
. "$(dirname "$0")/../support/accessible_map.sh"
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
xvfb="" wm="" app=""
trap 'kill $app $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }
Xvfb -displayfd 3 -noreset -screen 0 "$(px 1366)x$(px 768)x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$work/display")
for _ in $(seq 600); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=$display HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config \
  TAMBERLYN_ACCESSIBLE_MAP=$work/map
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start"; cat "$work/openbox.log"; exit 1; }
cd "$work"

fail() {
  echo "FAIL: $*"
  cat "$work/app.log"
  exit 1
}
# Waits for the visible window of that title and prints its id.
window() {
  local win=""
  for _ in $(seq 600); do
    win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window \"$1\""; return 1; }
  echo "$win"
}
# Whether the window manager holds the window in the top band, waiting a moment for a change.
above() { # window, yes|no
  local state
  for _ in $(seq 50); do
    state=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null)
    case $state in *_NET_WM_STATE_ABOVE*) [ "$2" = yes ] && return 0 ;; *) [ "$2" = no ] && return 0 ;; esac
    sleep 0.1
  done
  return 1
}
ours() { xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort; }
# Clicks the main menu's entry and prints the window that it opens (the windows share captions).
open_entry() {
  local before new=""
  before=$(ours)
  click frmMain "$1" "$menu"
  for _ in $(seq 300); do
    new=$(comm -13 <(echo "$before") <(ours) | head -n 1)
    [ -n "$new" ] && break
    sleep 0.1
  done
  [ -n "$new" ] || { echo "$1 opened no window"; return 1; }
  echo "$new"
}
origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}'; }
click() { # window class, control name, X window
  local cx cy wx wy
  read -r cx cy <<<"$(map_at "$1" "$2")" || fail "$1 has no control named \"$2\""
  read -r wx wy <<<"$(origin "$3")"
  xdotool mousemove --sync $((wx + $(px "$cx"))) $((wy + $(px "$cy"))) click 1
}
start() { # the number of windows the program opens by itself, the menu included
  local n
  rm -f "$work/map"
  QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$exe" >>"$work/app.log" 2>&1 &
  app=$!
  if ! window 'Tamberlyn Stats Generator' >/dev/null; then
    # Where a program that shows nothing waits, for the next one who meets this.
    kill -0 $app 2>/dev/null && command -v gdb >/dev/null &&
      timeout 60 gdb -p $app -batch -ex 'thread apply all bt 12' 2>/dev/null | grep -E '^(Thread|#)' | head -n 80
    fail "no window \"Tamberlyn Stats Generator\"; the program is $(kill -0 $app 2>/dev/null && echo running || echo gone); its windows, shown or not: $(xdotool search --pid $app 2>/dev/null | tr '\n' ' ')"
  fi
  for _ in $(seq 300); do
    n=$(ours | grep -c .)
    [ "$n" -ge "$1" ] && break
    sleep 0.1
  done
  # The dice roller shares the menu's caption; the menu is shown first, so its window is the oldest.
  menu=$(xdotool search --all --onlyvisible --pid "$app" --name '^Tamberlyn Stats Generator$' 2>/dev/null | sort -n | head -n 1)
}
settings_key() { # the access key of an item of the main menu's settings
  xdotool windowactivate --sync "$menu" 2>/dev/null || true
  xdotool key --clearmodifiers shift+F10
  sleep 0.5
  xdotool key "$1"
}
quit() {
  click frmMain Exit "$menu"
  for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
  kill -0 $app 2>/dev/null && fail "the program did not end on Exit"
  wait $app || fail "exit code $?"
  app=""
}

start 1
above "$menu" yes || fail "on the first run the main menu is not on top: $(xprop -id "$menu" _NET_WM_STATE)"
dice=$(open_entry "Dice Roller") || fail "${dice}"
above "$dice" yes || fail "the dice roller is not on top"
settings_key t
above "$menu" no || fail "stay on top off: the main menu is still on top"
above "$dice" no || fail "stay on top off: the dice roller is still on top"
ours | grep -qx "$dice" || fail "the dice roller went away"
echo "stay on top turned off: the menu and the dice roller are out of the top band"
weapons=$(open_entry "Weapons") || fail "${weapons}"
above "$weapons" no || fail "a window opened after the change is on top"
# The dice roller moved by its title and rolled up, then the program ends.
read -r dx dy <<<"$(origin "$dice")"
xdotool mousemove --sync $((dx + $(px 40))) $((dy + $(px 12))) mousedown 1
xdotool mousemove --sync $((dx + $(px 40) + 90)) $((dy + $(px 12) + 60))
xdotool mousemove --sync $((dx + $(px 40) + 120)) $((dy + $(px 12) + 80)) mouseup 1
sleep 0.3
click frmDice "Roll up" "$dice"
sleep 0.3
read -r left_x left_y <<<"$(origin "$dice")"
echo "dice roller left at $left_x,$left_y, rolled up"
quit
grep -q '^StayOnTop=0' "$work/data/tamberlyn/c/tamberlyn.ini" || fail "the setting was not saved: $(cat "$work/data/tamberlyn/c/tamberlyn.ini")"

start 3
above "$menu" no || fail "on the next run the main menu is on top again"
# The dice roller and the weapons were open at the end: they open again by themselves, the dice
# roller rolled up to its title row.
dice="" others=""
for _ in $(seq 300); do
  others=$(ours | grep -vx "$menu")
  [ "$(echo "$others" | grep -c .)" -ge 2 ] && break
  sleep 0.1
done
for w in $others; do
  [ "$(xwininfo -id "$w" | awk '/^ *Height:/ {print $2}')" -eq "$(px 32)" ] && dice=$w
done
[ -n "$dice" ] || fail "the dice roller did not open again rolled up (windows: $others)"
above "$dice" no || fail "on the next run the dice roller is on top again"
read -r x y <<<"$(origin "$dice")"
[ "$x,$y" = "$left_x,$left_y" ] || fail "the dice roller opened at $x,$y, not where it was left ($left_x,$left_y)"
height=$(xwininfo -id "$dice" | awk '/^ *Height:/ {print $2}')
[ "$height" -eq "$(px 32)" ] || fail "the dice roller is $height pixels high, not rolled up"
echo "next run: not on top, the dice roller at $x,$y and rolled up"
settings_key t
above "$menu" yes || fail "stay on top on again: the main menu is not on top"
above "$dice" yes || fail "stay on top on again: the dice roller is not on top"
echo "stay on top on again: back in the top band"
quit
