# Sourced by scripts/demo.sh and scripts/screenshots.sh once their prefix exists
# (WINEPREFIX set, $root the source tree, $app the program folder, $wintree the
# Windows build tree): the deliverables and the stand-ins in $app, the registry
# the products' installation leaves, a flash disk as drive X: that the stand-in
# client library reports, and sample journals of both kinds in this user's local
# journal cache and on the flash disk. The same input gives the same prefix.

mkdir -p "$app"
# The program and, beside it, the file manager library and the stand-ins for
# the products' own libraries and the resident companion program.
for f in manager/ParvionManager.exe filemgr/dialogs/QuilletAdminFileMgr.dll \
         products/ovcliif/bin/ovcliif.dll products/ovginaif/bin/ovginaif.dll \
         products/quilletconfig/QuilletConfig.dll products/quilletmanager/QuilletManager.exe; do
  [ -f "$wintree/$f" ] && cp "$wintree/$f" "$app/"
done
wine regedit /s "$(winepath -w "$root/scripts/demo/installed.reg")" >/dev/null 2>&1

demo_flash=$(dirname "$app")/flash
rm -rf "$demo_flash"
mkdir -p "$demo_flash"
ln -sfn "$demo_flash" "$WINEPREFIX/dosdevices/x:"
wine reg add 'HKLM\Software\ParvionStandIn' /v FlashDrive /t REG_SZ /d X /f >/dev/null 2>&1

demo_journal_tool=$wintree/tools/quillet-journal/quillet-journal.exe
if [ -f "$demo_journal_tool" ]; then
  # The file manager's local journal cache, below this user's profile.
  demo_local=$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')'\Local Settings\Application Data\Oravel\QL\Cache'
  wine cmd /c mkdir "$demo_local" 'X:\Quillet' >/dev/null 2>&1 || true
  # demo_journal <directory> <rif|iof> <journal name> <text, "\n" between lines>
  demo_journal() {
    printf '%b\n' "$4" | wine "$demo_journal_tool" write --dir "$1" --name "$3" --kind "$2" - >/dev/null 2>&1 \
      || echo "prepare: journal \"$3\" not written" >&2
  }
  # Input-record journals (.iof): what the file manager lists with the sample settings.
  demo_journal "$demo_local" iof "Intranet logon" 'INPUT_MOUSE MOUSEEVENTF_LEFTDOWN 512 384 0 0 0\nINPUT_MOUSE MOUSEEVENTF_LEFTUP 512 384 0 0 0\npat.kowalski\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nWinter2024!\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal "$demo_local" iof "Mail" 'INPUT_MOUSE MOUSEEVENTF_LEFTDOWN 300 220 0 0 0\nINPUT_MOUSE MOUSEEVENTF_LEFTUP 300 220 0 0 0\npkowalski@example.com\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nm41l-Pass\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal "$demo_local" iof "Time sheet" 'pat\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nHours#7\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal 'X:\Quillet' iof "Payroll" 'INPUT_MOUSE MOUSEEVENTF_LEFTDOWN 640 400 0 0 0\nINPUT_MOUSE MOUSEEVENTF_LEFTUP 640 400 0 0 0\npayroll\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nP4y-r0ll\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal 'X:\Quillet' iof "Mail" 'pkowalski@example.com\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  # Message-record journals (.rif): shown when CompatibleMode is 1.
  demo_journal "$demo_local" rif "Legacy terminal" 'INPUT_MOUSE WM_LBUTTONDOWN 200 150 1000 0\nINPUT_MOUSE WM_LBUTTONUP 200 150 1100 0\noperator\nINPUT_KEYBOARD WM_KEYDOWN 13 28 2000 0\nINPUT_KEYBOARD WM_KEYUP 13 28 2050 0'
  demo_journal 'X:\Quillet' rif "Old payroll" 'payroll\nINPUT_KEYBOARD WM_KEYDOWN 13 28 500 0\nINPUT_KEYBOARD WM_KEYUP 13 28 550 0'
  unset -f demo_journal
  unset demo_local
fi
# Journal files and the flash journal directory are read-only, hidden and system at rest.
wine attrib +r +h +s 'X:\Quillet' >/dev/null 2>&1 || true
unset demo_flash demo_journal_tool
