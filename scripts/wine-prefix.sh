#!/usr/bin/env bash
# Creates a 32-bit Wine prefix once (wineboot) and sets it up, then makes sure
# its server and services are running, detached from the caller's output: a test
# runner that reads a test's output would otherwise wait for the services, which
# live on.
#   wine-prefix.sh PREFIX               a prefix to run programs in
#   wine-prefix.sh --template PREFIX    a prefix to copy (wine-test.sh): set up,
#                                       then left with no server running, its
#                                       registry saved
set -euo pipefail
template=0
if [ "$1" = "--template" ]; then template=1; shift; fi
prefix=$1
export WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Windows' dialog font and caption-button glyphs: this Wine never reads its own
# font folder, and without them "MS Shell Dlg" falls back to a wider face.
fonts=(marlett.ttf tahoma.ttf tahomabd.ttf)

# The Japanese user-interface fonts that Japanese templates and message boxes
# name are absent here; left to Wine, they fall back to a face that drops
# underscores at dialog sizes and draws some ideographs like others. The outline
# Gothics that setup installs take their place, as a Japanese Windows would draw
# them: the proportional one for the proportional names (it keeps the underscore
# at 9 points), the fixed-pitch one for the fixed-pitch names.
settings() {
  printf 'Windows Registry Editor Version 5.00\r\n\r\n'
  printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
  local name
  for name in "MS UI Gothic" "MS PGothic" "ＭＳ Ｐゴシック" "ＭＳ UI Gothic"; do
    printf '"%s"="IPAPGothic"\r\n' "$name"
  done
  for name in "MS Gothic" "ＭＳ ゴシック"; do
    printf '"%s"="IPAGothic"\r\n' "$name"
  done
  printf '\r\n'
}
stamp=$( { settings; printf '%s\n' "${fonts[@]}"; } | md5sum | cut -d' ' -f1)

(
  if [ $template = 1 ] && [ "$(cat "$prefix/.pv-setup" 2>/dev/null)" = "$stamp" ]; then
    # Ready: copies only need it unchanged (wine-test.sh holds a shared lock).
    exit 0
  fi
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
    wineserver -w 9>&-
  fi
  for f in "${fonts[@]}"; do
    if [ -f "/usr/share/wine/fonts/$f" ] && [ ! -f "$prefix/drive_c/windows/Fonts/$f" ]; then
      cp "/usr/share/wine/fonts/$f" "$prefix/drive_c/windows/Fonts/"
    fi
  done
  if [ "$(cat "$prefix/.pv-setup" 2>/dev/null)" != "$stamp" ]; then
    { printf '\xff\xfe'; settings | iconv -f UTF-8 -t UTF-16LE; } > "$prefix/drive_c/pv-setup.reg"
    wine regedit /s 'C:\pv-setup.reg' </dev/null >/dev/null 2>&1 9>&- || true
    rm -f "$prefix/drive_c/pv-setup.reg"
  fi
  if [ $template = 1 ]; then
    # No server left behind: it saves the registry as it ends, before copies are made.
    wineserver -w 9>&-
    echo "$stamp" > "$prefix/.pv-setup"
    exit 0
  fi
  echo "$stamp" > "$prefix/.pv-setup"
  wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$prefix.lock"
