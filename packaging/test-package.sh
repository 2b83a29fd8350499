#!/usr/bin/env bash
# Builds the Debian package in its own Release build (build-package/), checks it with lintian,
# installs it on this machine with apt-get, starts the installed program from its menu entry under
# Xvfb, and removes the package again, checking that nothing of it is left. Needs root or sudo; a
# tamberlyn package installed before the test is gone after it.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
build=${TAMBERLYN_PACKAGE_BUILD:-$source/build-package}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
jobs=${TAMBERLYN_JOBS:-$(nproc)}
[ "$jobs" -le 8 ] || jobs=8
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 -y -qq "$@"; }

echo "== building the package"
# Debian's hardening flags, all of them, as a Debian build would use them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --parallel "$jobs" >/dev/null
rm -f "$build"/tamberlyn_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tamberlyn_*.deb)
dpkg-deb --field "$deb"

echo "== lintian"
# lintian warns that it runs as root; the package is only read.
lintian --fail-on error --allow-root --tag-display-limit 0 "$deb"

installed=""
cleanup() {
  if [ -n "$installed" ]; then apt_get purge tamberlyn >/dev/null || true; fi
}
trap cleanup EXIT

echo "== installing"
apt_get install --no-install-recommends "$deb" >/dev/null
installed=yes
files=$(dpkg-query -L tamberlyn)
# The sound output is a module that the program loads from its folder, beside the sounds.
for f in /usr/lib/tamberlyn/modules/tamberlyn-sound.so /usr/lib/tamberlyn/{theme,theme2,click,chant,quit}.wav; do
  grep -qx "$f" <<<"$files" || { echo "not in the package: $f"; exit 1; }
done
desktop=/usr/share/applications/tamberlyn.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net /usr/share/metainfo/*tamberlyn.metainfo.xml
icon=$(sed -n 's/^Icon=//p' "$desktop")
for f in "/usr/share/icons/hicolor/scalable/apps/$icon.svg" "/usr/share/icons/hicolor/48x48/apps/$icon.png"; do
  [ -f "$f" ] || { echo "the menu entry's icon is missing: $f"; exit 1; }
done

echo "== starting it as the menu would"
exe=$(command -v "$(sed -n 's/^Exec=//p' "$desktop" | cut -d' ' -f1)")
echo "Exec runs $exe"
"$source/tests/app/smoke_x11.sh" "$exe"

echo "== removing"
apt_get purge tamberlyn >/dev/null
installed=""
left=0
while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then echo "left behind: $f"; left=1; fi
done <<<"$files"
[ ! -e /usr/lib/tamberlyn ] || { echo "left behind: /usr/lib/tamberlyn"; left=1; }
[ "$left" -eq 0 ]
echo "package test passed"
