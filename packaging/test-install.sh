#!/usr/bin/env bash
# Installs a build into a scratch prefix, checks the layout, and starts the installed program
# through its launcher under Xvfb (with the X11 smoke test given as $3); $4 is the AppStream id.
set -euo pipefail
build=$1 prefix=$2 smoke=$3 appstream_id=$4
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
missing=0
for f in bin/tamberlyn lib/tamberlyn/tamberlyn bin/tamberlyn-cli lib/tamberlyn/tamberlyn-cli lib/tamberlyn/modules/tamberlyn-sound.so \
         lib/tamberlyn/{theme,theme2,click,chant,quit}.wav \
         share/applications/tamberlyn.desktop share/metainfo/$appstream_id.metainfo.xml \
         share/icons/hicolor/scalable/apps/tamberlyn.svg \
         share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/tamberlyn.png \
         share/man/man1/tamberlyn.1.gz share/man/man1/tamberlyn-cli.1.gz share/doc/tamberlyn/copyright share/doc/tamberlyn/changelog.gz; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; missing=1; }
done
for f in "$(dirname "$0")"/../data/*.ini; do
  [ -e "$f" ] || continue
  [ -f "$prefix/lib/tamberlyn/$(basename "$f")" ] || { echo "not installed: $(basename "$f")"; missing=1; }
done
[ -x "$prefix/bin/tamberlyn" ] || { echo "the launcher is not executable"; missing=1; }
[ -x "$prefix/bin/tamberlyn-cli" ] || { echo "the command-line launcher is not executable"; missing=1; }
[ "$missing" -eq 0 ] || exit 1
# Started through a symbolic link, as from a user's own bin folder, the launcher still finds the program.
ln -s "$prefix/bin/tamberlyn" "$prefix/tamberlyn-link"
ln -s "$prefix/bin/tamberlyn-cli" "$prefix/tamberlyn-cli-link"
# The command line finds the weapon tables of the program folder and checks them clean.
weapon=$("$prefix/tamberlyn-cli-link" weapon --seed 1) && [[ $weapon == *$'\nShop price: '* ]] \
  || { echo "tamberlyn-cli weapon failed"; exit 1; }
"$prefix/tamberlyn-cli-link" check "$prefix/lib/tamberlyn" "$prefix/lib/tamberlyn/questions.ini" >/dev/null \
  || { echo "tamberlyn-cli check failed on the installed data"; exit 1; }
"$smoke" "$prefix/tamberlyn-link"
