#!/usr/bin/env bash
# Sets up, builds, and starts ParvionManager in a Wine prefix of its own in
# which the products look installed. With a display the window opens there;
# without one it runs on a virtual display and a screenshot is saved.
#   scripts/demo.sh [--ja]        (--ja: Japanese user interface)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
lang_env=()
[ "${1:-}" = "--ja" ] && lang_env=(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)

scripts/setup.sh
cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build build/win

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
mkdir -p "$app"
export WINEPREFIX=$demo/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scripts/wine-prefix.sh "$WINEPREFIX"
[ -f "$root/scripts/demo/prepare.sh" ] && . "$root/scripts/demo/prepare.sh"

# The program and, beside it, the file manager library and the stand-ins for
# the products' own libraries and the resident companion program.
cp build/win/manager/ParvionManager.exe "$app/"
for f in build/win/filemgr/dialogs/QuilletAdminFileMgr.dll \
         build/win/products/ovcliif/bin/ovcliif.dll build/win/products/ovginaif/bin/ovginaif.dll \
         build/win/products/quilletconfig/QuilletConfig.dll build/win/products/quilletmanager/QuilletManager.exe; do
  [ -f "$f" ] && cp "$f" "$app/"
done
wine regedit /s "$(winepath -w scripts/demo/installed.reg)" >/dev/null 2>&1
[ -x "$app/QuilletManager.exe" ] && (cd "$app" && env ${lang_env[@]+"${lang_env[@]}"} wine QuilletManager.exe >/dev/null 2>&1 &)

if [ $headless = 0 ]; then
  cd "$app" && exec env ${lang_env[@]+"${lang_env[@]}"} wine ParvionManager.exe
fi

# Nobody is there to answer the stand-ins' windows: let them answer at once.
wine reg add 'HKLM\Software\ParvionStandIn' /v Interactive /t REG_DWORD /d 0 /f >/dev/null 2>&1
cp build/win/tests/driver/uidriver.exe "$demo/"
drive() { wine "$demo/uidriver.exe" "$@" 2>/dev/null | tr -d '\r'; }
start_args=(start --cwd "$(winepath -w "$app")")
[ ${#lang_env[@]} -gt 0 ] && start_args+=(--env LANG=ja_JP.UTF-8 --env LC_ALL=ja_JP.UTF-8)
pid=$(env ${lang_env[@]+"${lang_env[@]}"} wine "$demo/uidriver.exe" "${start_args[@]}" -- "$(winepath -w "$app/ParvionManager.exe")" | tr -d '\r')
suffix=${1:+-ja}
gate_caption="Admin Authentication"; [ -n "$suffix" ] && gate_caption="管理者の認証"
gate=$(drive wait-window "$pid" "$gate_caption" "#32770" 60000)
if [ -n "$gate" ]; then
  sleep 1
  import -window root "$demo/gate$suffix.png"
  drive set-text "$gate" 1012 Administrator >/dev/null
  drive click "$gate" 1 >/dev/null
fi
main=$(drive wait-window "$pid" "Parvion Manager" "#32770" 60000)
sleep 1
import -window root "$demo/main$suffix.png"
echo "No display: ParvionManager ran on a virtual display and passed the administrator gate as \"Administrator\"."
echo "Screenshots: $demo/gate$suffix.png (administrator gate), $demo/main$suffix.png (main dialog)"
[ -n "$main" ] || { echo "the main dialog did not open" >&2; exit 1; }
