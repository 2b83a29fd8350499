#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tamberlyn Utilities on its main menu.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
exec build/bin/tamberlyn
