#!/usr/bin/env bash
# Screenshots of the main dialog and the version information dialog, English and
# Japanese, under Xvfb, driven with uidriver.exe.
#   tests/win/shell/screenshots.sh [build tree] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build/win}" && pwd)
out=${2:-$root/docs/screenshots}
mkdir -p "$out"
cmake --build "$build" --target shell_showcase uidriver >/dev/null

. "$root/scripts/xvfb.sh"
pv_start_xvfb
export PV_WINEPREFIX=$build/wineprefix
wine_run() { "$root/scripts/wine-run.sh" "$@"; }
ui() { wine_run -- "$build/tests/driver/uidriver.exe" "$@" | tr -d '\r'; }
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${PV_XVFB_PID:-}" ] && kill "$PV_XVFB_PID" 2>/dev/null || true' EXIT

# shot <window handle> <file>: the dialog's client area out of a picture of the whole screen.
shot() {
  local x y w h
  read -r x y w h < <(ui rect "$1" client)
  sleep 0.5  # let the last paint reach the X server
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$2"
  echo "$2 (${w}x${h})"
}

for lang in en ja; do
  env=()
  [ "$lang" = ja ] && env=(LANG=ja_JP.UTF-8)
  ready=$work/ready-$lang
  wine_run "${env[@]}" -- "$build/tests/win/shell/shell_showcase.exe" "Z:${ready//\//\\}" &
  showcase=$!
  for _ in $(seq 1 300); do [ -s "$ready" ] && break; sleep 0.1; done
  read -r pid main < "$ready"
  shot "$main" "$out/main-$lang.png"

  ui syscommand "$main" about
  about=
  for _ in $(seq 1 100); do
    about=$(ui windows "$pid" | awk -F'\t' -v main="$main" '$3 == "#32770" && $4 == "visible" && $1 != main { print $1; exit }')
    [ -n "$about" ] && break
    sleep 0.1
  done
  shot "$about" "$out/about-$lang.png"
  ui click "$about" 1
  ui wait-gone "$about"
  ui click "$main" 2
  wait "$showcase"
done
