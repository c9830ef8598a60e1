#!/usr/bin/env bash
# Sets up, builds both trees and runs every test: native ones and, under Wine and
# Xvfb, Windows ones. Windows tests run side by side, each in a copy of one booted
# prefix and on a display of its own (scripts/wine-test.sh).
#   PV_TEST_JOBS   tests at once (default: twice the cores; they mostly wait on Wine)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh

export PV_WINEPREFIX="$root/build/win/wineprefix"
rm -rf "$PV_WINEPREFIX-tests"
scripts/wine-prefix.sh --template "$PV_WINEPREFIX-template"
ctest --test-dir build/native -j "${PV_TEST_JOBS:-$(( $(nproc) * 2 ))}" --output-on-failure "$@"
