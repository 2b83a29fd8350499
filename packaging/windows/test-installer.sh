#!/usr/bin/env bash
# Installs the Windows installer silently under Wine, once for every user (with the desktop
# shortcut) and once for the current user only; starts the installed program and its command
# line with plain Wine, from another folder and with nothing of the build on Wine's paths, so
# that a DLL, plugin or font that the installer left out fails here; checks the Apps entry; and
# uninstalls: nothing of the program stays, a file of the user's in the folder does.
#   test-installer.sh SETUP.EXE STAGE    (WINEPREFIX as the caller set it; STAGE: the program
#   folder the installer was made from, by scripts/package-windows.sh)
set -euo pipefail
setup=$1 stage=$2
: "${WINEPREFIX:?}"
fail() { echo "$*"; exit 1; }
wine64=$(command -v wine64 || echo /usr/lib/wine/wine64)
# Plain Wine, as a user's machine has it: no paths to Qt's or mingw's DLLs, Qt's own platform.
plain() {
  local limit=$1
  shift
  env -u WINEPATH -u QT_PLUGIN_PATH -u QT_QPA_PLATFORM -u QT_QPA_PLATFORM_PLUGIN_PATH \
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= timeout -k 10 "$limit" "$wine64" "$@"
}
work=$(mktemp -d)
# Wine's desktop process takes the display of the first program that needs one and keeps it for
# the server's life: a run of several Wine programs gives them all one display (DISPLAY, as
# scripts/test-windows.sh does). Without one, Xvfb picks a free display itself.
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n 1 "$work/display")
fi
for _ in $(seq 300); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

# The icon on the installer (and the uninstaller it writes): the program's seven sizes.
x86_64-w64-mingw32-windres --input "$setup" --output-format rc >"$work/setup.rc" 2>/dev/null || true
grep -q 'Has 7 elements' "$work/setup.rc" || fail "the installer does not carry the program's icon"

# A value of the Apps entry ("" when there is none).
entry() { # HKLM|HKCU value
  plain 60 reg.exe query "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tamberlyn Utilities" /v "$2" \
    2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p" || true
}

# The installed program and its command line start, from the user's home.
check_start() { # folder, its Windows path
  local folder=$1 win=$2 out
  x86_64-w64-mingw32-objdump -h "$folder/tamberlyn.exe" >"$work/sections"
  grep -q '\.rsrc' "$work/sections" || fail "the installed program has no resources"
  out=$(cd "$work" && plain 60 "$win\\tamberlyn-cli.exe" roll 2d6 2>&1) ||
    fail "the installed tamberlyn-cli did not start: $(echo "$out" | tail -5)"
  case $out in *"Range:   2 to 12"*) ;; *) fail "the installed tamberlyn-cli did not roll: $out" ;; esac
  # The program reports its first paint and ends when told to: the main menu was drawn.
  (cd "$work" && TAMBERLYN_EXIT_AFTER_FIRST_PAINT=1 plain 90 "$win\\tamberlyn.exe" </dev/null >"$work/app.log" 2>&1) ||
    fail "the installed program did not start and paint its main menu: $(grep -v '^ALSA' "$work/app.log" | tail -5)"
  grep -q '^first-paint ' "$work/app.log" || fail "the installed program did not paint its main menu"
  echo "the installed program and its command line started with plain Wine"
}

check_removed() { # folder, Start menu folder, desktop shortcut, HKLM|HKCU
  [ ! -e "$1/tamberlyn.exe" ] && [ ! -e "$1/uninstall.exe" ] || fail "the uninstaller left the program"
  [ ! -e "$1/modules" ] && [ ! -e "$1/fonts" ] && [ ! -e "$1/platforms" ] || fail "the uninstaller left program folders"
  [ ! -e "$2" ] || fail "the uninstaller left the Start menu entry"
  [ ! -e "$3" ] || fail "the uninstaller left the desktop shortcut"
  [ -z "$(entry "$4" DisplayName)" ] || fail "the uninstaller left the Apps entry"
}

# The uninstaller runs from a copy of itself and returns at once: wait for it.
uninstall() { # folder, the uninstall string of the Apps entry ("PROGRAM" OPTIONS)
  local program=${2#\"}
  program=${program%%\"*}
  # shellcheck disable=SC2086 # the options are words
  plain 60 "$program" ${2#*\" } /S
  for _ in $(seq 300); do [ -f "$1/tamberlyn.exe" ] || [ -f "$1/uninstall.exe" ] || break; sleep 0.1; done
}

c=$WINEPREFIX/drive_c

# For every user, with the desktop shortcut: Program Files, the common Start menu and desktop, HKLM.
folder="$c/Program Files/Tamberlyn Utilities"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tamberlyn Utilities"
desktop="$c/users/Public/Desktop/Tamberlyn Utilities.lnk"
plain 120 "$setup" /S /AllUsers /DesktopShortcut
user=$(ls "$c/users" | grep -v -x -e Public -e public | head -n 1)
[ -f "$folder/tamberlyn.exe" ] || fail "the installer put no tamberlyn.exe into $folder"
# Every file of the program folder, and among them what a start under Wine would not miss: the
# fonts (Wine lends the program the host's DejaVu), the licences, the data files and sounds.
while read -r f; do
  [ -f "$folder/$f" ] || fail "$f was not installed"
done < <(cd "$stage" && find . -type f | sed 's|^\./||'; printf '%s\n' uninstall.exe modules/tamberlyn-sound.dll \
  platforms/qwindows.dll fonts/DejaVuSans.ttf fonts/DejaVuSans-Bold.ttf fonts/DejaVuSansCondensed.ttf \
  fonts/DejaVuSansCondensed-Bold.ttf fonts/DejaVuSansMono.ttf fonts/LICENSE.txt COPYRIGHT.txt questions.ini \
  weapon.ini theme.wav theme2.wav click.wav chant.wav quit.wav)
[ -f "$menu/Tamberlyn Utilities.lnk" ] || fail "no Start menu entry for every user"
[ -f "$desktop" ] || fail "no desktop shortcut for every user"
version=$(basename "$setup" | sed -n 's/^tamberlyn-\(.*\)-windows-.*/\1/p')
[ "$(entry HKLM DisplayVersion)" = "$version" ] || fail "the Apps entry does not give the version $version"
size=$(entry HKLM EstimatedSize)
[ -n "$size" ] && [ $((size)) -gt 10000 ] || fail "the Apps entry gives no installed size ($size)"
[ "$(entry HKLM DisplayIcon)" = 'C:\Program Files\Tamberlyn Utilities\tamberlyn.exe' ] || fail "the Apps entry has no icon"
echo "installed for every user into $folder ($((size)) KiB)"
check_start "$folder" 'C:\Program Files\Tamberlyn Utilities'
echo "mine" >"$folder/my notes.txt"
# The program's state where it saved it, and a questionnaire of the user's in the store.
store="$c/users/$user/AppData/Local/tamberlyn/VirtualStore/C"
mkdir -p "$store"
echo "[state]" >"$c/tamberlyn.ini"
echo "[state]" >"$store/tamberlyn.ini"
echo "[questions]" >"$store/questions.ini"
uninstall "$folder" "$(entry HKLM UninstallString)"
check_removed "$folder" "$menu" "$desktop" HKLM
[ ! -e "$c/tamberlyn.ini" ] && [ ! -e "$store/tamberlyn.ini" ] || fail "the uninstaller left the program's state"
[ "$(cat "$folder/my notes.txt")" = mine ] && [ -f "$store/questions.ini" ] ||
  fail "the uninstaller removed the user's own files"
rm -rf "$folder" "$c/users/$user/AppData/Local/tamberlyn"
echo "uninstalled; the user's own files stayed"

# For the current user only, no desktop shortcut: the user's own programs folder, Start menu, HKCU.
folder="$c/users/$user/AppData/Local/Programs/Tamberlyn Utilities"
menu="$c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tamberlyn Utilities"
desktop="$c/users/$user/Desktop/Tamberlyn Utilities.lnk"
plain 120 "$setup" /S /CurrentUser
[ -f "$folder/tamberlyn.exe" ] || fail "the installer put no tamberlyn.exe into $folder"
[ -f "$menu/Tamberlyn Utilities.lnk" ] || fail "no Start menu entry for the current user"
[ ! -e "$desktop" ] || fail "a desktop shortcut that was not asked for"
[ -z "$(entry HKLM DisplayName)" ] || fail "an install for the current user wrote an Apps entry for every user"
[ -n "$(entry HKCU EstimatedSize)" ] || fail "the current user's Apps entry gives no installed size"
echo "installed for the current user into $folder"
check_start "$folder" "C:\\users\\$user\\AppData\\Local\\Programs\\Tamberlyn Utilities"
uninstall "$folder" "$(entry HKCU UninstallString)"
check_removed "$folder" "$menu" "$desktop" HKCU
[ ! -e "$folder" ] || fail "the uninstaller left the program's folder: $(ls -A "$folder")"
[ ! -e "$c/tamberlyn.ini" ] && [ ! -e "$c/users/$user/AppData/Local/tamberlyn/VirtualStore" ] ||
  fail "the uninstaller left the program's state"
echo "uninstalled; nothing of the program stayed"
