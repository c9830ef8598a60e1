#!/usr/bin/env bash
# Runs one Windows test the way CTest starts it: alone in a Wine prefix and on an
# X display of its own, so that tests run side by side (ctest -j) without sharing
# a registry, a temp folder, the keyboard focus or the pointer.
#   wine-test.sh BASE -- command [args...]
# BASE (or $PV_WINEPREFIX when set) names the build tree's prefix. The test gets a
# copy of BASE-template, booted and set up once by wine-prefix.sh: its large
# files (Wine's own libraries and fonts) are hard links, what a test may write is
# copied. Displays are taken from $PV_DISPLAYS (first-last, default 300-399).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
base=${PV_WINEPREFIX:-$1}
shift
[ "${1:-}" = "--" ] && shift
template=$base-template
"$here/wine-prefix.sh" --template "$template"

mkdir -p "$base-tests"
prefix=$(mktemp -d "$base-tests/XXXXXX")
xvfb_pid=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${PV_KEEP_PREFIX:-}" ] || rm -rf "$prefix" "$prefix.lock"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Shared-lock the template while copying: wine-prefix.sh changes it under an
# exclusive lock only.
(
  flock -s 9
  cp -al "$template/." "$prefix/"
  # Break the links of everything Wine or a test may rewrite in place.
  find "$prefix" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
    -o -iname '*.tlb' -o -iname '*.nls' -o -iname '*.ocx' -o -iname '*.ax' -o -iname '*.acm' \
    -o -iname '*.cpl' -o -iname '*.ttf' -o -iname '*.ttc' -o -iname '*.fon' -o -iname '*.ds' \) -print0 |
    while IFS= read -r -d '' f; do cp -p "$f" "$f.pv-copy" && mv -f "$f.pv-copy" "$f"; done
) 9>"$template.lock"

# A display of our own: a free number is claimed with a lock held for the test's
# life, so that two tests starting together never pick the same one.
range=${PV_DISPLAYS:-300-399}
for n in $(seq "${range%-*}" "${range#*-}"); do
  exec {claim}>"/tmp/.pv-display-$n.lock"
  if flock -n "$claim" && [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 {claim}>&- &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then export DISPLAY=":$n"; break 2; fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
  exec {claim}>&-
done
[ -n "$xvfb_pid" ] || { echo "wine-test.sh: no free X display in $range" >&2; exit 1; }

export PV_WINEPREFIX=$prefix
if [ -n "${PV_DPI:-}" ]; then
  # Screens at higher resolutions: the prefix's DPI, before anything starts in it.
  WINEPREFIX=$prefix WINEARCH=win32 WINEDEBUG=-all wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$PV_DPI" /f \
    </dev/null >/dev/null 2>&1 {claim}>&-
fi
status=0
"$@" {claim}>&- || status=$?
exit $status
