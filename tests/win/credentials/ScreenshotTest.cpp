// Pictures of the credential dialogs for a person to look at, English or
// Japanese after the language of the run (LANG=ja_JP.UTF-8 for Japanese).
// Not part of the test run: --gtest_also_run_disabled_tests, with
// PV_SHOTS=<folder> naming where the pictures go (a Unix path).
#include "CredentialFixture.h"

#include "AdminFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using credtest::Manager;

// Only a UI language identifier of 0x0411 picks the Japanese window titles and the ".ja.png"
// suffix.
bool Japanese() { return GetUserDefaultUILanguage() == 0x0411; }

// Runs ImageMagick's import on the Unix side for the window's rectangle.
void Shoot(HWND window, const std::string& name) {
    // Without PV_SHOTS the ASSERT returns from Shoot only, so the calling test goes on without
    // taking a picture.
    const char* folder = std::getenv("PV_SHOTS");
    ASSERT_TRUE(folder) << "PV_SHOTS names the folder for the pictures";
    Sleep(400);
    RECT r;
    GetWindowRect(window, &r);
    // The geometry is WxH+X+Y; for example, a window from (100,50) to (420,290) gives
    // "320x240+100+50".
    const std::string geometry = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+"
                                 + std::to_string(r.left) + "+" + std::to_string(r.top);
    const std::string path = std::string(folder) + "/" + name + (Japanese() ? ".ja.png" : ".en.png");
    // The Unix path gets "Z:" in front so the Windows file calls reach the same file; it is
    // widened one byte at a time, which keeps only ASCII paths intact.
    const std::wstring windowsPath = L"Z:" + std::wstring(path.begin(), path.end());
    // The old picture is removed first, so a failed capture leaves no file under the final name.
    DeleteFileW(windowsPath.c_str());
    // import writes to the name with ".part" added, so the final name appears only through the
    // rename at the end.
    std::string command = "/usr/bin/import -window root -crop " + geometry + " png:" + path + ".part";
    std::wstring wide(command.begin(), command.end());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessW needs a writable command line, hence data() on a non-const string; both
    // handles are closed at once because nothing waits on them.
    ASSERT_TRUE(CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // Wine does not follow a Unix program it started: wait for its picture,
    // written under another name and renamed here once complete.
    const std::wstring part = windowsPath + L".part";
    // Waits up to 100 × 100 ms, about 10 s, for the .part file to appear; the loop below runs
    // either way.
    for (int i = 0; i < 100 && GetFileAttributesW(part.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
    // Reads the size every 300 ms and stops once two reads in a row give the same non-zero size,
    // or once the file can no longer be read; for example, sizes 0, 8192, 20480, 20480 stop at the
    // fourth read.
    for (LONGLONG last = -1;;) {
        Sleep(300);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(part.c_str(), GetFileExInfoStandard, &data)) break;
        const LONGLONG size = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (size == last && size > 0) break;
        last = size;
    }
    MoveFileW(part.c_str(), windowsPath.c_str());
}

// Opens each single-user dialog by command identifier, fills it with sample text, takes a picture
// and cancels it, then takes pictures of the file dialog and of the batch dialog before and after
// it runs.
TEST(Screenshots, DISABLED_CredentialDialogs) {
    credtest::SavedTree oravel(L"Software\\Oravel");
    credtest::SavedTree standIn(credtest::kStandInKey);
    ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
    // The list is set before the Manager starts and before the Register and Unregister Well Known
    // User dialogs are opened.
    credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Administrator;Guest;IUSR_;krbtgt;");
    const bool ja = Japanese();
    Manager manager;
    ASSERT_TRUE(manager.Started()) << std::string(manager.Error().begin(), manager.Error().end());

    HWND dialog = manager.Open(1008, ja ? L"パスワードの設定" : L"Set Password");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::SetItemText(dialog, 1012, L"taro.yamada")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::SetItemText(dialog, 1013, L"secret")) << uidriver::LastError();
    Shoot(dialog, "set-password");
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    // Each dialog is confirmed gone before the next one is opened.
    ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();

    dialog = manager.Open(1007, ja ? L"パスワードの削除" : L"Delete Password");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::SetItemText(dialog, 1012, L"taro.yamada")) << uidriver::LastError();
    Shoot(dialog, "delete-password");
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();

    dialog = manager.Open(1010, ja ? L"証明書と秘密鍵の削除" : L"Delete Certificate & Private Key");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::SetItemText(dialog, 1012, L"taro.yamada")) << uidriver::LastError();
    Shoot(dialog, "delete-profile");
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();

    dialog = manager.Open(1023, ja ? L"WellKnownUser の登録" : L"Register Well Known User");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::SetItemText(dialog, 1012, L"svc_backup")) << uidriver::LastError();
    Shoot(dialog, "register-wellknown");
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();

    dialog = manager.Open(1024, ja ? L"WellKnownUser の登録解除" : L"Unregister Well Known User");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(credtest::SelectCombo(dialog, 1037, 1, true));
    Sleep(200);
    Shoot(dialog, "unregister-wellknown");
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();

    const std::wstring file = credtest::TempDir() + L"pv-shot-users.csv";
    // One row of four comma-separated fields; in the Japanese run the last field is written as raw
    // bytes.
    credtest::WriteFileBytes(file, ja ? "1,yamada,pw,\x89\x63\x8b\xc6\x95\x94\n" : "1,taro.yamada,pw,Sales\n");
    ASSERT_TRUE(uidriver::Click(manager.Main(), 1026)) << uidriver::LastError();
    HWND open = uidriver::WaitWindow(manager.Pid(), ja ? L"開く" : L"Open", L"#32770", credtest::kTimeout);
    ASSERT_TRUE(open);
    Shoot(open, "open-user-data-file");
    ASSERT_TRUE(uidriver::FillFileDialog(open, file));
    dialog = uidriver::WaitWindow(manager.Pid(), ja ? L"パスワードの一括設定" : L"Batch Set Password", L"#32770",
                                  credtest::kTimeout);
    ASSERT_TRUE(dialog);
    Shoot(dialog, "batch");
    // After clicking 1001 the test waits a fixed 500 ms, without waiting for any status, before
    // the "finished" picture.
    ASSERT_TRUE(uidriver::Click(dialog, 1001)) << uidriver::LastError();
    Sleep(500);
    Shoot(dialog, "batch-finished");
    ASSERT_TRUE(uidriver::Click(dialog, 1000)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();
    Sleep(300);
    Shoot(manager.Main(), "main-after-batch");
    DeleteFileW(file.c_str());
}

// The batch dialog's box for a row whose quote stays open at the line's end.
TEST(Screenshots, DISABLED_QuoteLeftOpenBox) {
    credtest::SavedTree oravel(L"Software\\Oravel");
    credtest::SavedTree standIn(credtest::kStandInKey);
    ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
    const bool ja = Japanese();
    Manager manager;
    ASSERT_TRUE(manager.Started());
    const std::wstring file = credtest::TempDir() + L"pv-shot-quote.csv";
    // The quoted fourth field holds a line break before its closing quote, so the first line ends
    // while the quote is still open.
    credtest::WriteFileBytes(file, "1,pat,pw,\"Pat Kowalski\r\nAccounting\",CORP\r\n");
    ASSERT_TRUE(uidriver::Click(manager.Main(), 1026));
    HWND open = uidriver::WaitWindow(manager.Pid(), ja ? L"開く" : L"Open", L"#32770", credtest::kTimeout);
    ASSERT_TRUE(open && uidriver::FillFileDialog(open, file));
    HWND dialog = uidriver::WaitWindow(manager.Pid(), ja ? L"パスワードの一括設定" : L"Batch Set Password", L"#32770",
                                       credtest::kTimeout);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::Click(dialog, 1001));
    // The box is found by the fixture's caption, pictured, answered with Cancel, and then the
    // batch dialog is left through item 1000.
    HWND box = uidriver::WaitMessageBox(manager.Pid(), credtest::kCaption, credtest::kTimeout);
    ASSERT_TRUE(box);
    Shoot(box, "batch-quote-open");
    ASSERT_TRUE(uidriver::Answer(box, IDCANCEL));
    ASSERT_TRUE(uidriver::Click(dialog, 1000));
    DeleteFileW(file.c_str());
}

} // namespace
