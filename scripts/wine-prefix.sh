#!/usr/bin/env bash
# Creates a 32-bit Wine prefix once (wineboot) and makes sure its server and
# services are running, detached from the caller's output: a test runner that
# reads a test's output would otherwise wait for the services, which live on.
set -euo pipefail
prefix=$1
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w 9>&-
  fi
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$prefix.lock"
