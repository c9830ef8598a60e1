#!/usr/bin/env bash
# Sets up, builds what the demo runs, and starts ParvionManager in a Wine prefix
# of its own in which the products look installed, inside a Wine virtual desktop
# (a window with frames and title bars, the dialogs in its middle). With a
# display the desktop opens there; without one it runs on a virtual display and
# framed pictures of the administrator gate and the main window are saved.
#   scripts/demo.sh [--ja]        (--ja: Japanese user interface)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lang_env=()
suffix=
[ "${1:-}" = "--ja" ] && { lang_env=(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8); suffix=-ja; }

echo "demo: checking the packages it needs"
scripts/setup.sh
wintree=$root/build/win
echo "demo: building the program, the file manager, the products' stand-ins and the UI driver (the first time takes a few minutes)"
cmake -S . -B "$wintree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$wintree" --target ParvionManager QuilletAdminFileMgr pv_standin_ovcliif pv_standin_ovginaif \
  QuilletConfig QuilletManager uidriver quillet-journal

# Without a display, a virtual one, started before Wine's first process so that
# the prefix's desktop lives on it.
. scripts/xvfb.sh
headless=1
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then headless=0; fi
if [ $headless = 1 ]; then
  pv_start_xvfb
  trap 'wineserver -k >/dev/null 2>&1 || true; [ -n "${PV_XVFB_PID:-}" ] && kill "$PV_XVFB_PID" 2>/dev/null || true' EXIT
fi

demo=$root/build/demo
app=$demo/app
work=$demo
mkdir -p "$app"
export WINEPREFIX=$demo/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
echo "demo: preparing the Wine prefix $WINEPREFIX"
scripts/wine-prefix.sh "$WINEPREFIX"
# Every window of the prefix inside one virtual desktop that fits the largest dialog.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Parvion /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Parvion /d 800x600 /f >/dev/null 2>&1
. scripts/demo/prepare.sh
. scripts/demo/shot.sh
# Windows' "Courier New" (the text font of the Japanese journal editor) is not
# in a Wine prefix: a Latin monospace face of this machine stands in for it.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "DejaVu Sans Mono" /f >/dev/null 2>&1
use_tahoma "$([ -n "$suffix" ] && echo no || echo yes)"
[ -x "$app/QuilletManager.exe" ] && (cd "$app" && env ${lang_env[@]+"${lang_env[@]}"} wine QuilletManager.exe >/dev/null 2>&1 &)

cat <<'EOF'

demo: ParvionManager runs as if the Parvion products were installed.
  - The administrator gate comes first: the registered administrator is
    "Administrator" (type it and press OK).
  - Windows whose title ends in "(stand-in)" belong to the test versions of the
    products' libraries (device selection, device authentication, the
    configuration wizards): press OK in them as a user would on a real device.
  - The journal file manager (Quillet File Manage...) shows sample journals of
    this user and of a flash disk (drive X:).
  - The guide, docs/guide.md, describes every dialog.
EOF

if [ $headless = 0 ]; then
  cd "$app" && exec env ${lang_env[@]+"${lang_env[@]}"} wine ParvionManager.exe
fi

# Nobody is there to answer the stand-ins' windows: let them answer at once.
wine reg add 'HKLM\Software\ParvionStandIn' /v Interactive /t REG_DWORD /d 0 /f >/dev/null 2>&1
cp "$wintree/tests/driver/uidriver.exe" "$demo/"
ui() { wine "$demo/uidriver.exe" "$@" 2>/dev/null | tr -d '\r'; }
start_args=(start --cwd "$(winepath -w "$app")")
[ ${#lang_env[@]} -gt 0 ] && start_args+=(--env LANG=ja_JP.UTF-8 --env LC_ALL=ja_JP.UTF-8)
# Wine takes a new process's language from the Unix environment of its starter.
pid=$(env ${lang_env[@]+"${lang_env[@]}"} wine "$demo/uidriver.exe" "${start_args[@]}" -- "$(winepath -w "$app/ParvionManager.exe")" |
      tr -d '\r')
# The gate is the process's first dialog; its caption depends on the language.
gate=
for _ in $(seq 1 300); do
  gate=$(ui windows "$pid" | awk -F'\t' '$3 == "#32770" && $4 == "visible" { print $1; exit }')
  [ -n "$gate" ] && break
  sleep 0.2
done
if [ -n "$gate" ]; then
  shot_file "$demo/gate$suffix.png" "$gate"
  ui set-text "$gate" 1012 Administrator >/dev/null
  ui click "$gate" 1 >/dev/null
fi
main=$(ui wait-window "$pid" "Parvion Manager" "#32770" 60000)
[ -n "$main" ] || { echo "demo: the main window did not open" >&2; exit 1; }
shot_file "$demo/main$suffix.png" "$main"
ui click "$main" 2 >/dev/null
echo
echo "demo: no display, so ParvionManager ran on a virtual display and passed the administrator gate as \"Administrator\"."
echo "demo: pictures of its windows: $demo/gate$suffix.png (administrator gate), $demo/main$suffix.png (main window)"
