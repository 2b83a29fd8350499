#!/usr/bin/env bash
# Makes the Windows packages from the Windows build (scripts/build-windows.sh), into its folder:
#   tamberlyn-VERSION-windows-x86_64.zip        the portable program folder
#   tamberlyn-VERSION-windows-x86_64-setup.exe  the installer (NSIS)
# Usage: scripts/package-windows.sh [BUILD-DIR]  (build-windows by default)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath "${1:-build-windows}")
[ -f "$dir/CMakeCache.txt" ] || scripts/build-windows.sh "$dir"
cmake --build "$dir" --parallel "${TAMBERLYN_JOBS:-$(nproc)}" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
name=tamberlyn-$version-windows-x86_64
stage=$dir/package/$name
rm -rf "$dir/package"
cmake --install "$dir" --prefix "$stage" >/dev/null
# Without their debugging sections (mingw's own runtime DLLs come with them: libstdc++ is 23 MB).
find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

rm -f "$dir/$name.zip"
(cd "$dir/package" && zip -qr9 "$dir/$name.zip" "$name")

# What the installer puts in place, and the uninstaller removes again: these files, no others.
files=$dir/package/files.nsh removals=$dir/package/removals.nsh
: >"$files"
: >"$removals"
(cd "$stage" && find . -type d | sort) | while read -r d; do
  d=${d#./}
  [ "$d" = . ] && continue
  echo "CreateDirectory \"\$INSTDIR\\${d//\//\\}\"" >>"$files"
done
(cd "$stage" && find . -type f | sort) | while read -r f; do
  f=${f#./}
  echo "File \"/oname=\$INSTDIR\\${f//\//\\}\" \"$stage/$f\"" >>"$files"
  echo "Delete \"\$INSTDIR\\${f//\//\\}\"" >>"$removals"
done
(cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
  d=${d#./}
  echo "RMDir \"\$INSTDIR\\${d//\//\\}\"" >>"$removals"
done
# The licence page: the program's licence, then the fonts' (UTF-8 with its mark and Windows line
# ends, as the installer's text box reads them).
licence=$dir/package/licence.txt
{
  printf '\xef\xbb\xbf'
  echo "Tamberlyn Utilities"
  echo
  cat "$stage/COPYRIGHT.txt"
  echo
  echo "The DejaVu fonts (fonts\\)"
  echo
  cat "$stage/fonts/LICENSE.txt"
} | sed 's/$/\r/' >"$licence"
makensis -V2 -DOUTFILE="$dir/$name-setup.exe" -DSTAGE_FILES="$files" -DSTAGE_REMOVALS="$removals" \
  -DLICENCE="$licence" "$dir/tamberlyn.nsi"
echo "$dir/$name.zip"
echo "$dir/$name-setup.exe"
