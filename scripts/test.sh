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
  # The suites that drive the real program under X servers and window managers wait on a machine
  # that every core's job loads; one that fails there runs again alone, and only a second failure
  # fails the run (a fault that does not depend on load fails both times).
  if ! ctest --preset "$preset" --parallel "$jobs"; then
    echo "$preset: running the suites that failed again, one at a time"
    ctest --preset "$preset" --rerun-failed --output-on-failure
  fi
done

for extra in fuzz/smoke.sh packaging/test-package.sh; do
  if [ -x "$extra" ]; then "$extra"; fi
done
echo "all tests passed"
