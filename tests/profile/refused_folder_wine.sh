#!/usr/bin/env bash
# Makes a folder of Wine's "c:\" refuse new files, as a shared folder that only its files may be
# written in does, with the files of the cases in it, and runs the cases of a rewrite in place
# there: 300 kills of it, and saves from several processes at once without a lock file.
# Root passes permission bits, so root's folder is refused by the immutable flag instead.
# Exits 77 where nothing refuses.
# Usage: refused_folder_wine.sh <wine-run> <profile_ini_kill_test.exe> <ini_kill_writer.exe> <Wine prefix>
set -euo pipefail
wine_run=$1 exe=$2 writer=$3
drive=${WINEPREFIX:-$4}/drive_c
# Each Wine program ends well within CTest's limit, so that the refusal is always taken back.
export TAMBERLYN_WINE_TIMEOUT=800
"$wine_run" cmd.exe /c exit </dev/null >/dev/null 2>&1 # the prefix, made once
folder=$drive/refused-folder
chattr -i "$folder" 2>/dev/null || true # left by a run that was killed
rm -rf "$folder"
mkdir -p "$folder"
"$wine_run" "$writer" --expected 1 --varying </dev/null >"$folder/kill.ini"
printf '[S]\r\n' >"$folder/many.ini"
if [ "$(id -u)" = 0 ]; then
  trap 'chattr -i "$folder" 2>/dev/null || true; rm -rf "$folder"' EXIT
  chattr +i "$folder" 2>/dev/null || exit 77
else
  trap 'chmod u+w "$folder"; rm -rf "$folder"' EXIT
  chmod a-w "$folder"
fi
if touch "$folder/.refusal-probe" 2>/dev/null; then
  rm -f "$folder/.refusal-probe"
  exit 77
fi
TAMBERLYN_REFUSED_FOLDER='C:\refused-folder' "$wine_run" "$exe" \
  --gtest_filter='IniKillTest.AKilledRewriteInPlaceIsFinishedOrUndone:IniKillTest.SavesWhereNoLockFileCanBeMadeLoseNoUpdate'
