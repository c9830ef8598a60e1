#!/usr/bin/env bash
# Runs a (32-bit) Windows test program under WOW64 in a 64-bit Wine prefix,
# made once (wineboot) and kept, and ends that prefix's server afterwards.
#   win64-run.sh PREFIX program.exe [args...]
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml="
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w 9>&-
  fi
) 9>"$prefix.lock"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -p </dev/null >/dev/null 2>&1 || true
wine "$@"
