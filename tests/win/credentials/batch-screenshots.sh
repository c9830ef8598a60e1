#!/usr/bin/env bash
# Screenshots of the unattended batch run's progress window, English and
# Japanese, under Xvfb: a /check run of a long generated file, shot mid-way.
#   tests/win/credentials/batch-screenshots.sh [build tree] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:-$root/build/win}" && pwd)
out=${2:-$root/docs/screenshots}
mkdir -p "$out"
cmake --build "$build" --target ParvionManager uidriver >/dev/null

. "$root/scripts/xvfb.sh"
pv_start_xvfb
export PV_WINEPREFIX=$build/wineprefix
wine_run() { "$root/scripts/wine-run.sh" "$@"; }
ui() { wine_run -- "$build/tests/driver/uidriver.exe" "$@" | tr -d '\r'; }
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${PV_XVFB_PID:-}" ] && kill "$PV_XVFB_PID" 2>/dev/null || true' EXIT

shot() {
  local x y w h
  read -r x y w h < <(ui rect "$1")
  sleep 0.5  # let the last paint reach the X server
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$2"
  echo "$2 (${w}x${h})"
}

cp "$build/manager/ParvionManager.exe" "$work/"
for i in $(seq 1 200000); do echo "$i,user$i,Secret$i,Sales"; done > "$work/users.csv"
for lang in en ja; do
  env=(); caption="Password Batch Run"
  # Wine takes the language of a process it starts from the starter's locale.
  [ "$lang" = ja ] && env=(LANG=ja_JP.UTF-8) && caption="パスワードの一括登録 (自動実行)"
  rm -f "$work"/users.csv.report*
  pid=$(wine_run "${env[@]}" -- "$build/tests/driver/uidriver.exe" start --cwd "Z:${work//\//\\}" -- \
    "Z:${work//\//\\}\\ParvionManager.exe" /check /batch "Z:${work//\//\\}\\users.csv" /quiet | tr -d '\r')
  progress=$(ui wait-window "$pid" "$caption" "#32770" 20000)
  sleep 2  # a few slices in, so that the counts and the time left show
  shot "$progress" "$out/batch-progress-$lang.png"
  ui kill "$pid"
done
