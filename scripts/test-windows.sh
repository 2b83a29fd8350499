#!/usr/bin/env bash
# The Windows leg of the tests: makes the Windows build (scripts/build-windows.sh) and runs its
# suites under Wine through CTest, then the installer's test when the installer was made.
# Wine gets a prefix of its own for the run and one server for all of it, started here with its
# output away from CTest's pipes (a server started by the first test would hold them open, and
# CTest would wait for it after every test); every Wine program has a time limit (bin/wine-run).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-windows}
jobs=${TAMBERLYN_JOBS:-$(nproc)}
scripts/build-windows.sh "$dir"

export WINEPREFIX=$PWD/$dir/wine-test
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset WAYLAND_DISPLAY || true
# One display for every Wine program of the run: Wine's desktop process keeps the first one's.
work=$(mktemp -d)
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
trap '"$wineserver" -k 2>/dev/null || true; timeout 20 "$wineserver" -w 2>/dev/null || true
      kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
for _ in $(seq 300); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done
# A refusal test killed before it took its refusal back leaves "c:\" immutable (as root).
chattr -i "$WINEPREFIX/drive_c" "$WINEPREFIX/drive_c/store-test-old.ini" 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1
# The prefix is made once, before the suites start side by side.
TAMBERLYN_WINE_TIMEOUT=300 "$dir/wine-run" cmd.exe /c exit </dev/null >/dev/null 2>&1
[ -f "$WINEPREFIX/.made" ] || { echo "Wine could not make its prefix $WINEPREFIX"; exit 1; }
QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 600
scripts/package-windows.sh "$dir" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
packaging/windows/test-installer.sh "$PWD/$dir/tamberlyn-$version-windows-x86_64-setup.exe" \
  "$PWD/$dir/package/tamberlyn-$version-windows-x86_64"
echo "Windows tests passed"
