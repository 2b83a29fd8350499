#!/usr/bin/env bash
# Starts the real program under Xvfb with the openbox window manager, opens every window from
# the main menu with clicks on its entries, then the question editor from the meter, and asks the
# window manager after each: the new window lies in free space (it overlaps no other window of
# the program), nothing of the program covers it, and the editor is the active window, its "Open"
# under the pointer when the pointer is over it.
#
#   smoke_openbox.sh PROGRAM [SCALE] [SCREEN [free|editor-free|sight [ORDER]]]
#
# ORDER "reversed" opens the entries from the bottom up, "meter-first" the meter and its editor
# before the rest, as a player may: the free space must not depend on the order of the menu.
# SCREEN (WIDTHxHEIGHT in logical pixels, say 1280x800) gives a desktop too small for every
# window side by side: windows may then lie over others, but only where no free spot is left
# for them, and none may be covered ("sight"). With "free" every window must still open in free
# space there, with "editor-free" the question editor.
set -u
exe=$1 scale=${2:-1} screen=${3:-} strict=${4:-} order=${5:-menu}
. "$(dirname "$0")/../support/accessible_map.sh"
for tool in Xvfb openbox xdotool xwininfo xprop xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
xvfb="" wm="" app=""
trap 'kill $app $wm $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s + 0.5 }'; }
# Room for every window side by side, as on a common large desktop, unless told otherwise.
size=${screen:-2560x1440}
Xvfb -displayfd 3 -noreset -screen 0 "$(px "${size%x*}")x$(px "${size#*x}")x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
# A busy machine (a sanitizer build, suites side by side) may take a minute to bring the server up
# or show a window.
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
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale "$exe" >"$work/app.log" 2>&1 &
app=$!
fail() {
  echo "FAIL: $*"
  echo "the program's windows, bottom to top:"
  for w in $(stacking); do echo "  $(name "$w"): $(frame "$w")"; done
  cat "$work/app.log"
  exit 1
}

# The frame of a managed window, as the window manager has it: x y width height.
frame() {
  local cx cy cw ch l=0 r=0 t=0 b=0 ext
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "cx=" $4} /Absolute upper-left Y/ {print "cy=" $4}
                                   /^ *Width:/ {print "cw=" $2} /^ *Height:/ {print "ch=" $2}')"
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$ext" ] && IFS=, read -r l r t b <<<"$ext"
  echo $((cx - l)) $((cy - t)) $((cw + l + r)) $((ch + t + b))
}
overlap() { # two frames
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, p, " "); split(b, q, " ");
    exit !(p[1] < q[1] + q[3] && q[1] < p[1] + p[3] && p[2] < q[2] + q[4] && q[2] < p[2] + p[4]) }'
}
# The program's managed windows, bottom to top, in decimal.
stacking() {
  local ours
  ours=" $(xdotool search --pid "$app" 2>/dev/null | tr '\n' ' ') "
  for hex in $(xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*'); do
    id=$(printf '%d' "$hex")
    case $ours in *" $id "*) echo "$id" ;; esac
  done
}
name() { xdotool getwindowname "$1" 2>/dev/null; }
# A spot where a window of the size w h (device pixels) covers none of the frames given, one
# "x y width height" a line, on the screen's work area: x y, or nothing when there is none. A
# free window slides left and up until an edge stops it, so the spots where it meets the area's
# left or top edge or another frame's right or bottom edge are the only ones to try.
free_spot() {
  local w=$1 h=$2
  awk -v w="$w" -v h="$h" -v area="$(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4)" '
    NF == 4 { n++; x[n] = $1; y[n] = $2; fw[n] = $3; fh[n] = $4 }
    END {
      split(area, a, " ")
      xs[0] = a[1]; ys[0] = a[2]
      for (i = 1; i <= n; i++) { xs[i] = x[i] + fw[i]; ys[i] = y[i] + fh[i] }
      for (j = 0; j <= n; j++) for (i = 0; i <= n; i++) {
        px = xs[i]; py = ys[j]
        if (px + w > a[1] + a[3] || py + h > a[2] + a[4]) continue
        ok = 1
        for (k = 1; k <= n && ok; k++)
          if (px < x[k] + fw[k] && x[k] < px + w && py < y[k] + fh[k] && y[k] < py + h) ok = 0
        if (ok) { print px, py; exit }
      }
    }'
}
# The new window overlaps none of the program's others, and none above it covers it; where the
# screen is too small for that, only the latter, unless told "free" (all) or "editor-free". On
# any screen it lies over a window that was open before (before, the windows then) only where
# no free spot was left for it.
check_free() {
  local win=$1 what=$2 before=$3 mine="" above=0 other must_be_free= spot
  [ -z "$screen" ] || [ "$strict" = free ] || { [ "$strict" = editor-free ] && [ "$what" = "the question editor" ]; } &&
    must_be_free=1
  # Once the window manager has done with it.
  for _ in $(seq 20); do
    other=$(frame "$win")
    [ "$other" = "$mine" ] && break
    mine=$other
    sleep 0.2
  done
  for other in $(stacking); do
    if [ "$other" = "$win" ]; then above=1; continue; fi
    if overlap "$mine" "$(frame "$other")"; then
      [ $above -eq 1 ] && fail "$what ($mine) is covered by $(name "$other") ($(frame "$other"))"
      [ -n "$must_be_free" ] && fail "$what ($mine) opened over $(name "$other") ($(frame "$other"))"
      case " $(echo $before) " in
        *" $other "*)
          # What else is open now (a window that came with this one included) only leaves less room.
          spot=$(for o in $(stacking); do [ "$o" = "$win" ] || frame "$o"; done | free_spot $(echo "$mine" | cut -d' ' -f3-4))
          [ -z "$spot" ] || fail "$what ($mine) opened over $(name "$other") ($(frame "$other")) while $spot was free" ;;
      esac
    fi
  done
  echo "$what: in sight at $mine"
}
wait_new() { # windows before; prints the new ones
  local new=""
  for _ in $(seq 100); do
    sleep 0.1
    new=$(comm -13 <(echo "$1" | sort) <(stacking | sort))
    [ -n "$new" ] && break
  done
  sleep 0.3 # a window may bring a second one with it
  comm -13 <(echo "$1" | sort) <(stacking | sort)
}

menu=""
for _ in $(seq 600); do
  menu=$(xdotool search --onlyvisible --name '^Tamberlyn Stats Generator$' 2>/dev/null | head -n 1)
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || fail "the main menu did not appear"

# A click on the control named $2 of the window class $1 whose X window is $3.
click() {
  local cx cy wx wy
  read -r cx cy <<<"$(map_at "$1" "$2")" || fail "$1 has no control named \"$2\""
  eval "$(xwininfo -id "$3" | awk '/Absolute upper-left X/ {print "wx=" $4} /Absolute upper-left Y/ {print "wy=" $4}')"
  xdotool mousemove --sync $((wx + $(px "$cx"))) $((wy + $(px "$cy"))) click 1
}

# Opens the menu's entry and checks the windows it brings.
open_entry() {
  local before new win
  before=$(stacking)
  click frmMain "$1" "$menu"
  new=$(wait_new "$before")
  if [ -z "$new" ]; then
    # Its window came earlier with another one (the generator with the counter): it comes forward.
    active=$(printf '%d' "$(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*')")
    case " $(echo $before) " in
      *" $active "*) [ "$active" != "$menu" ] || fail "$1: no window opened or came forward" ;;
      *) fail "$1: no window opened or came forward" ;;
    esac
    echo "$1: already open, $(name "$active") came forward"
    return
  fi
  for win in $new; do check_free "$win" "$1: $(name "$win")" "$before"; done
}

# The question editor from the meter's "Editor": in free space, active, its "Open" in reach.
open_editor() {
  meter=$(xdotool search --onlyvisible --name '^Tamberlyn Alingment meter$' | head -n 1)
  # On a small screen a later window may lie over the meter's "Editor": bring the meter forward
  # first, as a player does by clicking it.
  xdotool windowactivate --sync "$meter" 2>/dev/null || xdotool windowraise "$meter"
  before=$(stacking)
  click frmAling Editor "$meter"
  editor=$(wait_new "$before")
  [ -n "$editor" ] || fail "Editor: the question editor did not open"
  check_free "$editor" "the question editor" "$before"
  active=$(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*')
  [ "$(printf '%d' "$active")" = "$editor" ] || fail "the question editor is not the active window"
  # Its "Open", where the pointer reaches the editor and nothing else.
  eval "$(xwininfo -id "$editor" | awk '/Absolute upper-left X/ {print "ex=" $4} /Absolute upper-left Y/ {print "ey=" $4}')"
  read -r ox oy <<<"$(map_at frmEditQuestions Open)" || fail "the editor has no control named \"Open\""
  xdotool mousemove --sync $((ex + $(px "$ox"))) $((ey + $(px "$oy")))
  eval "$(xdotool getmouselocation --shell)"
  # The pointer's window is the editor's frame, which the window manager put around it.
  reach=" $editor " w=$editor
  while p=$(xwininfo -id "$w" -tree | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p') && [ -n "$p" ] \
        && ! xwininfo -id "$w" -tree | grep -q 'Parent window id: .*(the root window)'; do
    w=$(printf '%d' "$p")
    reach="$reach$w "
  done
  case $reach in *" $WINDOW "*) ;; *) fail "the pointer over the editor's Open is over $(name "$WINDOW") ($WINDOW)" ;; esac
  echo "the question editor is active and its Open is in reach"
}

# Every entry, as the menu lists them (or in the order asked for), but "Exit", the last.
mapfile -t entries < <(map_entries)
[ ${#entries[@]} -gt 1 ] || fail "the main menu's entries are not in its accessible map"
tools=()
for entry in "${entries[@]}"; do [ "$entry" = Exit ] || tools+=("$entry"); done
case $order in
  menu)
    for entry in "${tools[@]}"; do open_entry "$entry"; done
    open_editor ;;
  reversed)
    for ((i = ${#tools[@]} - 1; i >= 0; i--)); do open_entry "${tools[i]}"; done
    open_editor ;;
  meter-first)
    open_entry Alingments
    open_editor
    for entry in "${tools[@]}"; do [ "$entry" = Alingments ] || open_entry "$entry"; done ;;
  *) fail "unknown order $order" ;;
esac

click frmMain Exit "$menu"
for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
kill -0 $app 2>/dev/null && fail "the program did not end on Exit"
wait $app
code=$?
app=""
[ "$code" -eq 0 ] || fail "exit code $code"
if [ -n "$screen" ] && [ "$strict" != free ]; then echo "every window opened in sight"; else echo "all windows opened in free space"; fi
