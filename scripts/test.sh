#!/usr/bin/env bash
# Sets up, builds both trees and runs every test: native ones and, under Wine and Xvfb, Windows ones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh

. scripts/xvfb.sh
export PV_WINEPREFIX="$root/build/win/wineprefix"
cleanup() {
  WINEPREFIX="$PV_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  [ -n "${PV_XVFB_PID:-}" ] && kill "$PV_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
pv_start_xvfb
scripts/wine-prefix.sh "$PV_WINEPREFIX"
ctest --test-dir build/native --output-on-failure "$@"
