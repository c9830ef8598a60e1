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
  # Windows' dialog font and caption-button glyphs: this Wine never reads its own
  # font folder, and without them "MS Shell Dlg" falls back to a wider face.
  # (This Tahoma has no Japanese glyphs, and the fonts Wine links behind it are
  # absent: pictures of the Japanese interface are taken without it.)
  for f in marlett.ttf tahoma.ttf tahomabd.ttf; do
    if [ -f "/usr/share/wine/fonts/$f" ] && [ ! -f "$prefix/drive_c/windows/Fonts/$f" ]; then
      cp "/usr/share/wine/fonts/$f" "$prefix/drive_c/windows/Fonts/"
    fi
  done
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$prefix.lock"
