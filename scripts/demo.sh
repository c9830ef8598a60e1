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

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  cd "$app" && exec env ${lang_env[@]+"${lang_env[@]}"} wine ParvionManager.exe
fi

. scripts/xvfb.sh
pv_start_xvfb
trap 'wineserver -k >/dev/null 2>&1 || true; [ -n "${PV_XVFB_PID:-}" ] && kill "$PV_XVFB_PID" 2>/dev/null || true' EXIT
(cd "$app" && env ${lang_env[@]+"${lang_env[@]}"} wine ParvionManager.exe >/dev/null 2>&1 &)
for _ in $(seq 1 60); do
  xwininfo -root -tree 2>/dev/null | grep -q '"Parvion Manager' && break
  sleep 0.5
done
sleep 1
shot=$demo/screenshot${1:+-ja}.png
import -window root "$shot"
echo "No display: ParvionManager ran on a virtual display. Screenshot: $shot"
