#!/usr/bin/env bash
# The guide's pictures: every dialog of the deliverables and their notable
# states, English and Japanese, each the window alone with its frame and title
# bar as Wine's virtual desktop draws them, cropped to the window, as palette PNGs.
#   scripts/screenshots.sh [--only SCENE] [OUTPUT_FOLDER]   (default docs/images)
# Each run starts from a fresh prefix of its own with the same sample content
# (scripts/demo/prepare.sh), on a display of its own, so a picture changes only
# when the program changed. --only runs the scenes up to SCENE and keeps SCENE's
# pictures (CI: --only main).
#
# A scene is a function scene_<name> below and one word in SCENES: it opens its
# window(s) from the main dialog, takes its pictures with `shot`, and closes them
# again so that the next scene starts from the main dialog.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
only=
[ "${1:-}" = "--only" ] && { only=$2; shift 2; }
out=$(mkdir -p "${1:-$root/docs/images}" && cd "${1:-$root/docs/images}" && pwd)
cd "$root"
wintree=$root/build/win

scripts/setup.sh
cmake -S . -B "$wintree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$wintree" --target ParvionManager QuilletAdminFileMgr pv_standin_ovcliif pv_standin_ovginaif \
  uidriver quillet-journal >/dev/null

work=$root/build/screenshots
app=$work/app
rm -rf "$work"
mkdir -p "$work"

# A display of our own whatever the caller has: same size, same depth, every run.
unset DISPLAY
. scripts/xvfb.sh
export WINEPREFIX=$work/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${PV_XVFB_PID:-}" ] && kill "$PV_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
pv_start_xvfb
scripts/wine-prefix.sh "$WINEPREFIX"
# Every window inside one virtual desktop, which draws frames and title bars;
# a caret that does not blink, so that it shows the same in every picture.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Guide /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Guide /d 1280x1024 /f >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /d -1 /f >/dev/null 2>&1
# PV_DPI: the pictures of a screen of that resolution (scripts/screenshots-dpi.sh).
[ -z "${PV_DPI:-}" ] || wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$PV_DPI" /f >/dev/null 2>&1
. scripts/demo/prepare.sh
. scripts/demo/shot.sh
# Windows' "Courier New" (the text font of the Japanese journal editor) is not
# in a Wine prefix: a Latin monospace face of this machine stands in for it.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /d "DejaVu Sans Mono" /f >/dev/null 2>&1
wine reg add 'HKLM\Software\ParvionStandIn' /v Interactive /t REG_DWORD /d 0 /f >/dev/null 2>&1
# The sample files in a neutral folder, not the profile named after this
# machine's user: the file dialogs open in the folder last used, so the save
# dialog of the export shows this one too.
users_csv='C:\users\Public\Documents\users.csv'
cp docs/examples/users.csv "$(winepath -u "$users_csv")"
empty_csv=${users_csv%users.csv}empty.csv
: > "$(winepath -u "$empty_csv")"

ui() { wine "$wintree/tests/driver/uidriver.exe" "$@" 2>/dev/null | tr -d '\r'; }
standin() { wine reg add 'HKLM\Software\ParvionStandIn' "$@" /f >/dev/null 2>&1; }
force() { wine reg add "HKLM\\Software\\ParvionStandIn\\Force\\$1" /v "$2" /t REG_DWORD /d "$3" /f >/dev/null 2>&1; }
unforce() { wine reg delete 'HKLM\Software\ParvionStandIn\Force' /f >/dev/null 2>&1 || true; }

# poll <tries> <command> [<argument>...]: the command's first output, asked
# every tenth of a second until it prints something.
poll() {
  local tries=$1 found
  shift
  for _ in $(seq 1 "$tries"); do
    found=$("$@")
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# visible_windows <class>: the handles of process $pid's visible windows of the class.
visible_windows() { ui windows "$pid" | awk -F'\t' -v class="$1" '$3 == class && $4 == "visible" { print $1 }'; }

# The visible dialog ("#32770") of process $pid that none of the given handles names.
unknown_dialog() {
  local known=" $* "
  visible_windows '#32770' | while read -r h; do [[ $known == *" $h "* ]] || echo "$h"; done | head -n1
}
new_dialog() {
  poll 300 unknown_dialog "$@" || { echo "screenshots: no new dialog of process $pid" >&2; return 1; }
}

# shot <name> <window> [<window>...]: the picture <name>-<language>.png of the windows.
shot() {
  [ -n "$only" ] && [ "$only" != "$scene" ] && return 0
  shot_file "$out/$1-$lang.png" "${@:2}"
  echo "$out/$1-$lang.png"
}

# click_at <window> <x> <y>: a real mouse click (button ${4:-1}) at a point of the window.
click_at() {
  local x0 y0 x y w h
  read -r x0 y0 < <(desktop_origin)
  read -r x y w h < <(ui rect "$1")
  # Controls react to where the pointer came to rest: move, rest, then click.
  xdotool mousemove "$((x0 + x + $2 - 1))" "$((y0 + y + $3))"
  sleep 0.2
  xdotool mousemove "$((x0 + x + $2))" "$((y0 + y + $3))"
  sleep 1
  xdotool click "${4:-1}"
}

# string_of <id>: the manager's string in the language of this round.
i686-w64-mingw32-windres -c 65001 -I "$wintree/shared/version" -I shared/version -I manager/resources \
  -i manager/resources/ParvionManager.rc -O rc > "$work/strings.rc"
string_of() {
  perl -sne 'BEGIN { binmode STDOUT, ":utf8" } $l = $1 if /^LANGUAGE (\d+),/;
    if ($l == $lang && /^\s*$id,\s*L?"(.*)"\s*$/) { ($t = $1) =~ s/\\x([0-9a-f]{4})/chr hex $1/ge; print $t; exit }' \
    -- -lang="$([ $lang = ja ] && echo 17 || echo 9)" -id="$1" "$work/strings.rc"
}

# wait_text <dialog> <control> <text> [<tries>]: until the control shows the text.
wait_text() {
  for _ in $(seq 1 "${4:-100}"); do [ "$(ui text "$1" "$2")" = "$3" ] && return 0; sleep 0.1; done
  echo "screenshots: control $2 never showed \"$3\"" >&2
  return 1
}

# Wine takes a new process's language from the Unix environment of the process
# that starts it: the driver starts the program in the round's language.
# start_manager [ARGUMENT...]: the program with these command-line arguments.
start_manager() {
  pid=$(env ${unix_env[@]+"${unix_env[@]}"} wine "$wintree/tests/driver/uidriver.exe" start --cwd "$(winepath -w "$app")" \
        ${lang_env[@]+"${lang_env[@]}"} -- "$(winepath -w "$app/ParvionManager.exe")" "$@" 2>/dev/null | tr -d '\r')
}

# child_of <window> <id>: the handle of the window's control with this id.
child_of() { ui children "$1" | awk -F'\t' -v id="$2" '$2 == id { print $1; exit }'; }

# drop_down <dialog> <id>: opens the drop-down list of the dialog's combo box
# with a real click on its arrow, and prints the list's handle.
drop_down() {
  local sx sy cx cy cw ch
  read -r sx sy _ _ < <(ui rect "$1")
  read -r cx cy cw ch < <(ui rect "$(child_of "$1" "$2")")
  click_at "$1" "$((cx - sx + cw - 8))" "$((cy - sy + ch / 2))"
  poll 50 visible_windows ComboLBox || { echo "screenshots: the list of control $2 did not open" >&2; return 1; }
}

# type_name <dialog> <id> <text>: the text in the edit, and the caret after its
# last letter as after typing: a real click in the edit right of the text.
type_name() {
  local sx sy cx cy cw ch
  ui set-text "$1" "$2" "$3"
  read -r sx sy _ _ < <(ui rect "$1")
  read -r cx cy cw ch < <(ui rect "$(child_of "$1" "$2")")
  click_at "$1" "$((cx - sx + cw - 4))" "$((cy - sy + ch / 2))"
}

# ------------------------------------------------------------------ scenes

scene_gate() {
  start_manager
  gate=$(new_dialog)
  shot gate "$gate"
  # The device selection window is the product's own (here its stand-in).
  standin /v Interactive /t REG_DWORD /d 1
  ui click "$gate" 1019
  local select
  select=$(ui wait-window "$pid" "Select Device (stand-in)" "#32770" 20000)
  shot gate-select-device "$select"
  ui click "$select" 1
  ui wait-gone "$select"
  standin /v Interactive /t REG_DWORD /d 0
  # A device that does not authenticate the user ("Administrator" is a
  # well-known user of the sample, who would pass without one).
  force ovcliif IsWellknownUser 0
  force ovginaif IsUserAuthorized 4294967286
  type_name "$gate" 1012 Administrator
  ui click "$gate" 1
  wait_text "$gate" 1009 "$(string_of 149)"
  shot gate-failed "$gate"
  unforce
  ui click "$gate" 1
  main=$(ui wait-window "$pid" "Parvion Manager" "#32770" 20000)
}

scene_main() {
  shot main "$main"
  ui syscommand "$main" about
  local about
  about=$(new_dialog "$main")
  shot about "$about"
  ui click "$about" 1
  ui wait-gone "$about"
}

scene_admins() {
  ui click "$main" 1021
  local dialog
  dialog=$(new_dialog "$main")
  type_name "$dialog" 1012 pat.kowalski
  shot register-admin "$dialog"
  ui click "$dialog" 1
  ui wait-gone "$dialog"
  ui click "$main" 1022
  dialog=$(new_dialog "$main")
  shot unregister-admin "$dialog"
  # A name chosen from the list, with the mouse: the button then reads Delete.
  # The list is closed again for the picture, so that the status line shows.
  local list lh
  list=$(drop_down "$dialog" 1037)
  # The last of the names (the list holds two: the sample's and the one added above).
  lh=$(ui rect "$list" | cut -d' ' -f4)
  click_at "$list" 20 "$((lh * 3 / 4))"
  ui wait-gone "$list" 5000 || true
  wait_text "$dialog" 1024 "$(string_of 238)"
  shot unregister-admin-chosen "$dialog"
  ui click "$dialog" 2
  ui wait-gone "$dialog"
}

scene_credentials() {
  local dialog
  ui click "$main" 1007
  dialog=$(new_dialog "$main")
  type_name "$dialog" 1012 pat.kowalski
  shot delete-password "$dialog"
  ui click "$dialog" 2
  ui wait-gone "$dialog"
  ui click "$main" 1010
  dialog=$(new_dialog "$main")
  type_name "$dialog" 1012 pat.kowalski
  shot delete-cert "$dialog"
  ui click "$dialog" 2
  ui wait-gone "$dialog"
}

scene_wellknown() {
  local dialog
  ui click "$main" 1023
  dialog=$(new_dialog "$main")
  type_name "$dialog" 1012 svc_backup
  shot wellknown-register "$dialog"
  ui click "$dialog" 2
  ui wait-gone "$dialog"
  ui click "$main" 1024
  dialog=$(new_dialog "$main")
  shot wellknown-unregister "$dialog"
  ui click "$dialog" 2
  ui wait-gone "$dialog"
}

scene_batch() {
  local open batch box
  ui click "$main" 1026
  open=$(new_dialog "$main")
  ui file-dialog "$open" "$users_csv"
  batch=$(new_dialog "$main" "$open")
  shot batch "$batch"
  # The logon product refuses the row: its code box, then the run's own box.
  force ovginaif SetWinLogonPassword 4294967286
  ui click "$batch" 1001
  box=$(ui wait-msgbox "$pid" ParvionManager 20000)
  shot batch-code-box "$box"
  ui answer "$box" ok
  ui wait-gone "$box"
  box=$(ui wait-msgbox "$pid" ParvionManager 20000)
  shot batch-failure "$box"
  ui answer "$box" cancel
  ui wait-gone "$box"
  unforce
  ui click "$batch" 1000
  ui wait-gone "$batch"
  # A file without a single user row.
  ui click "$main" 1026
  open=$(new_dialog "$main")
  ui file-dialog "$open" "$empty_csv"
  ui wait-gone "$open"
  shot main-wrong-format "$main"
}

scene_export() {
  local save box list sx sy
  ui click "$main" 1038
  save=$(new_dialog "$main")
  # The file type list open, so that the picture shows every form Export writes.
  list=$(drop_down "$save" 1136)
  shot export-save "$save" "$list"
  # The list hangs below the dialog: beside it the main window would show, so
  # that part of the picture is left clear.
  if [ -z "$only" ] || [ "$only" = "$scene" ]; then
    local lx ly lw lh sw sh left right bottom file=$out/export-save-$lang.png
    read -r sx sy sw sh < <(ui rect "$save")
    read -r lx ly lw lh < <(ui rect "$list")
    left=$(( sx < lx ? sx : lx )) right=$(( sx + sw > lx + lw ? sx + sw : lx + lw ))
    bottom=$(( sy + sh > ly + lh ? sy + sh : ly + lh ))
    if (( bottom > sy + sh )); then
      convert "$file" -alpha set \
        -region "$((lx - left))x$((bottom - sy - sh))+0+$((sy + sh - sy))" -channel A -evaluate set 0 +channel +region \
        -region "$((right - lx - lw))x$((bottom - sy - sh))+$((lx + lw - left))+$((sy + sh - sy))" -channel A -evaluate set 0 +channel +region \
        -strip -define png:exclude-chunks=date,time "PNG8:$file"
    fi
  fi
  xdotool key Escape
  ui wait-gone "$list" 5000 || true
  ui file-dialog "$save" 'C:\config.reg'
  box=$(ui wait-msgbox "$pid" ParvionManager 30000)
  shot export-done "$box"
  ui answer "$box" ok
  ui wait-gone "$box"
}

scene_filemgr() {
  local fm editor
  ui click "$main" 1017
  fm=$(new_dialog "$main")
  ui list-select "$fm" 28002 0
  shot filemgr "$fm"
  # A right-click on a row opens the contents editor on that journal.
  ui list-rclick "$fm" 28002 0
  editor=$(new_dialog "$main" "$fm")
  shot editor "$editor"
  ui click "$editor" 2
  ui wait-gone "$editor"
  ui click "$fm" 1
  ui wait-gone "$fm"
}

scene_closing() {
  local box
  ui click "$main" 1
  box=$(ui wait-msgbox "$pid" ParvionManager 20000)
  shot version-prompt "$box"
  ui answer "$box" no
  ui wait-exit "$pid" 20000 >/dev/null
  # A gate that is cancelled ends the program with its message.
  start_manager
  local gate
  gate=$(new_dialog)
  ui click "$gate" 2
  box=$(ui wait-msgbox "$pid" ParvionManager 20000)
  shot msg-gate-failed "$box"
  ui answer "$box" ok
  ui wait-exit "$pid" 20000 >/dev/null
}

# The unattended batch run, each time a program of its own after the gate:
# mid-run, then to its closing box. Its files live in a folder of a fixed name,
# so that the paths it shows are the same on every machine.
rollout=$WINEPREFIX/drive_c/Rollout
mkdir -p "$rollout"
# Rows that are stored, a name the rules refuse and an empty line, fourteen lines in all.
printf '%s\r\n' 1,pat.kowalski,Winter2024!,,  2,jsato,Tr0mbone-7,,CORP  3,bad/name,Secret-3,,  \
  4,mlopez,Sp4rrow#9,,CORP  '' 5,kiosk01,Lobby-Screen-01,,  6,apark,Lantern-66,,CORP \
  7,bnovak,Harbor*41,,  8,cdiaz,Meadow+18,,CORP  9,dkim,Copper.29,,  10,eross,Violet~52,,CORP \
  11,fsilva,Maple_73,,  12,gwong,Falcon-08,,CORP  13,hlee,Orchard=35,, > "$rollout/staff.csv"

scene_unattended() {
  local gate progress box partial=$rollout/staff.csv.report.csv.partial unix_pid
  rm -f "$rollout"/staff.csv.report*
  # Each stored row takes the stand-in a second, so the run is caught after its
  # seventh line whatever the machine: five rows stored, one refused, one empty
  # line skipped, and seven rows of a second left. The report written row by
  # row tells when that line is done; the program is then held still (its
  # thread waits in the eighth row, where the driver could not ask it
  # anything) until the picture is taken.
  force ovginaif SetWinLogonPassword.Delay 1000
  start_manager /batch 'C:\Rollout\staff.csv'
  gate=$(new_dialog)
  ui set-text "$gate" 1012 Administrator
  ui click "$gate" 1
  progress=$(new_dialog "$gate")
  for _ in $(seq 1 3000); do
    [ -f "$partial" ] && [ "$(wc -l < "$partial")" -ge 8 ] && break
    sleep 0.01
  done
  # Our own program: the process whose first word is this folder's ParvionManager.exe.
  unix_pid=$(ps -eo pid=,args= | exe=$(winepath -w "$app/ParvionManager.exe") \
             awk '$2 == ENVIRON["exe"] && $3 == "/batch" { print $1; exit }')
  [ -n "$unix_pid" ] || { echo "screenshots: the batch run is not running" >&2; return 1; }
  kill -STOP "$unix_pid"
  shot batch-progress "$progress"
  kill -CONT "$unix_pid"
  ui kill "$pid" >/dev/null
  unforce
  rm -f "$rollout"/staff.csv.report*
  # The same file to the end: the box with the counts and the report's name.
  start_manager /batch 'C:\Rollout\staff.csv'
  gate=$(new_dialog)
  ui set-text "$gate" 1012 Administrator
  ui click "$gate" 1
  box=$(ui wait-msgbox "$pid" ParvionManager 60000)
  shot batch-done "$box"
  ui answer "$box" ok
  ui wait-exit "$pid" 20000 >/dev/null
}

# PV_SCENES: a subset, in this order (scripts/screenshots-dpi.sh).
SCENES=${PV_SCENES:-"gate main admins credentials wellknown batch export filemgr closing unattended"}

for lang in en ja; do
  lang_env=()
  unix_env=()
  use_tahoma "$([ $lang = ja ] && echo no || echo yes)"
  if [ $lang = ja ]; then
    lang_env=(--env LANG=ja_JP.UTF-8 --env LC_ALL=ja_JP.UTF-8)
    unix_env=(LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8)
  fi
  # Each round starts from the sample's administrators: the admins scene adds one.
  wine reg delete 'HKLM\Software\Oravel\ParvionManager\AdminUsers' /v 1 /f >/dev/null 2>&1 || true
  for scene in $SCENES; do
    "scene_$scene"
    [ "$scene" = "$only" ] && break
  done
  # The program may have ended already (the last scenes end it themselves).
  if [ "$scene" = "$only" ]; then ui kill "$pid" >/dev/null || true; fi
done
