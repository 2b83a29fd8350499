#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: once in a normal build and
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The code keeps the layout .clang-format describes; a file that strays fails here, before the build.
scripts/check-format.sh
# Each include of src/ points to its own folder or a floor below: nothing under the program
# reaches up to a tool window.
scripts/check-layers.py
# TAMBERLYN_JOBS caps the build and test jobs (every core by default).
jobs=${TAMBERLYN_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY || true

# The configurations of CMakePresets.json, warnings as errors: build/, then build-sanitize/ (unoptimised:
# it builds in about half the time, and the suite runs as quickly); the package test builds the release.
for preset in normal sanitize; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --parallel "$jobs"
  ctest --preset "$preset" --parallel "$jobs"
done

for extra in fuzz/smoke.sh packaging/test-package.sh; do
  if [ -x "$extra" ]; then "$extra"; fi
done
echo "all tests passed"
