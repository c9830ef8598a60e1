# Sourced by scripts/demo.sh once the demo prefix exists (WINEPREFIX set, $app
# the program folder): a flash disk as drive X: of the prefix, the stand-in
# client library told its letter, and sample journals of both kinds in this
# user's local journal cache and on the flash disk.
demo_flash=$(dirname "$app")/flash
mkdir -p "$demo_flash"
ln -sfn "$demo_flash" "$WINEPREFIX/dosdevices/x:"
wine reg add 'HKLM\Software\ParvionStandIn' /v FlashDrive /t REG_SZ /d X /f >/dev/null 2>&1

demo_journal_tool=$root/build/win/tests/win/filemgr/fm_journal_tool.exe
if [ -f "$demo_journal_tool" ]; then
  demo_journal() { wine "$demo_journal_tool" "$@" >/dev/null 2>&1 || echo "prepare: journal \"$3\" not written" >&2; }
  # Input-record journals (.iof): what the file manager lists with the demo's settings.
  demo_journal local 0 "Intranet logon" 'INPUT_MOUSE MOUSEEVENTF_LEFTDOWN 512 384 0 0 0\nINPUT_MOUSE MOUSEEVENTF_LEFTUP 512 384 0 0 0\npat.kowalski\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nWinter2024!\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal local 0 "Mail" 'INPUT_MOUSE MOUSEEVENTF_LEFTDOWN 300 220 0 0 0\nINPUT_MOUSE MOUSEEVENTF_LEFTUP 300 220 0 0 0\npkowalski@example.com\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nm41l-Pass\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal local 0 "Time sheet" 'pat\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nHours#7\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal 'X:\Quillet' 0 "Payroll" 'INPUT_MOUSE MOUSEEVENTF_LEFTDOWN 640 400 0 0 0\nINPUT_MOUSE MOUSEEVENTF_LEFTUP 640 400 0 0 0\npayroll\nINPUT_KEYBOARD KEYEVENTF_KEYUP 9 15 0 0\nP4y-r0ll\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  demo_journal 'X:\Quillet' 0 "Mail" 'pkowalski@example.com\nINPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 0 0'
  # Message-record journals (.rif): shown when CompatibleMode is 1.
  demo_journal local 1 "Legacy terminal" 'INPUT_MOUSE WM_LBUTTONDOWN 200 150 1000 0\nINPUT_MOUSE WM_LBUTTONUP 200 150 1100 0\noperator\nINPUT_KEYBOARD WM_KEYDOWN 13 28 2000 0\nINPUT_KEYBOARD WM_KEYUP 13 28 2050 0'
  demo_journal 'X:\Quillet' 1 "Old payroll" 'payroll\nINPUT_KEYBOARD WM_KEYDOWN 13 28 500 0\nINPUT_KEYBOARD WM_KEYUP 13 28 550 0'
  unset -f demo_journal
fi
# Journal files and the flash journal directory are read-only, hidden and system at rest.
wine attrib +r +h +s 'X:\Quillet' >/dev/null 2>&1 || true
unset demo_flash demo_journal_tool
