// The 32-bit deliverables on 64-bit Windows (a 64-bit Wine prefix, this test
// itself under WOW64), installed from the package. Group Policy applies the
// policy definitions' Software\Oravel keys to the 64-bit registry view, and an
// administrator imports registry files with the native (64-bit) registry
// editor: the manager has to use that view, never Software\WOW6432Node\Oravel.
#include "AdminFixture.h"
#include "Driver.h"
#include "ExportIds.h"
#include "RegistryExport.h"
#include "StandInControl.h"
#include "WellKnownStore.h"
#include "shell/Settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#if !defined(PV_SHIPPED_MSI) || !defined(PV_OVCLIIF_DLL) || !defined(PV_OVGINAIF_DLL)
#error "the build names the package and the stand-ins"
#endif

namespace {

// Upper bound in milliseconds, used both for the administrator gate to appear and for the batch
// manager to end.
constexpr DWORD kTimeout = 60000;

// One of the two registry views of Software\Oravel.
enum class View : REGSAM { k64 = KEY_WOW64_64KEY, k32 = KEY_WOW64_32KEY };

// Creates the key under HKEY_LOCAL_MACHINE if needed and stores one value; false if either the
// create or the set fails. The view flag is ORed into the access mask, so this 32-bit process
// reaches the chosen view instead of being redirected to WOW6432Node.
bool SetValue(View view, const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | static_cast<REGSAM>(view),
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}
bool SetDword(View view, const std::wstring& path, const wchar_t* name, DWORD value) {
    return SetValue(view, path, name, REG_DWORD, &value, sizeof value);
}
// The size counts the terminating null that REG_SZ expects: "abc" gives (3 + 1) * 2 = 8 bytes.
bool SetText(View view, const std::wstring& path, const wchar_t* name, const std::wstring& text) {
    return SetValue(view, path, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
// An absent key is not an error: the open fails, the contents step is skipped and the final
// delete's result is ignored.
void DeleteTree(View view, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS | static_cast<REGSAM>(view), &key) ==
        ERROR_SUCCESS) {
        // With a null subkey this removes the key's subkeys and values but not the key itself,
        // which the delete below then removes.
        RegDeleteTreeW(key, nullptr);
        RegCloseKey(key);
    }
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), static_cast<REGSAM>(view), 0);
}

// Every case clears these four keys in both views, so values left by one case, or written into the
// other view, cannot leak into the next.
const wchar_t* const kProductKeys[] = {L"Software\\Oravel\\Parvion", L"Software\\Oravel\\Quillet",
                                       L"Software\\Oravel\\Sorbic", L"Software\\Oravel\\ParvionManager"};
void DeleteProductKeys() {
    for (View view : {View::k64, View::k32})
        for (const wchar_t* path : kProductKeys) DeleteTree(view, path);
}

// Takes a folder getter such as GetSystemDirectoryW. If the getter fails, dir stays empty and the
// result is just "\" plus the name.
std::wstring InFolder(UINT(WINAPI* folder)(LPWSTR, UINT), const wchar_t* name) {
    wchar_t dir[MAX_PATH] = {};
    folder(dir, MAX_PATH);
    return std::wstring(dir) + L"\\" + name;
}

// Runs a program to its end. `native` starts it from the Windows folder as a
// 64-bit process would: without the file-system redirection that sends this
// 32-bit process to the 32-bit copy.
DWORD RunToEnd(const std::wstring& exe, const std::wstring& args, bool native = false) {
    PVOID state = nullptr;
    // Redirection is lifted only when asked for and only if the call succeeds. It is restored
    // right after the start, so the rest of this process keeps the redirected view.
    const bool lifted = native && Wow64DisableWow64FsRedirection(&state);
    uidriver::Process process;
    const bool started = uidriver::Start(exe, args, L"", {}, process);
    if (lifted) Wow64RevertWow64FsRedirection(state);
    // ~0u is returned when the program did not start, or when its exit could not be waited for or
    // read.
    if (!started) return ~0u;
    DWORD code = ~0u;
    const bool ended = uidriver::WaitExit(process, INFINITE, &code);
    uidriver::Close(process);
    return ended ? code : ~0u;
}

std::wstring TempDir() {
    wchar_t temp[MAX_PATH] = {};
    // The returned path ends in a backslash, which is why callers append file names directly.
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    // Creates or truncates the file with no sharing; true only when every byte was written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    return ok;
}
std::wstring Utf16(const std::string& bytes) {
    // Reads the bytes as UTF-16 units in memory order. An odd last byte is dropped (7 bytes give 3
    // units), and a byte-order mark stays in the text.
    std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
    memcpy(text.data(), bytes.data(), text.size() * sizeof(wchar_t));
    return text;
}

// The package installed once for every case, the products' libraries beside
// the manager as on a real machine.
class Wow64 : public testing::Test {
protected:
    static void SetUpTestSuite() {
        BOOL wow64 = FALSE;
        IsWow64Process(GetCurrentProcess(), &wow64);
        // The whole suite needs this test to run under WOW64; otherwise the 64-bit and 32-bit
        // views would not differ.
        ASSERT_TRUE(wow64) << "not a 64-bit prefix";
        // A copy left installed by an earlier run would keep its older files.
        RunToEnd(Msiexec(), L"/x \"" + uidriver::WindowsPath(PV_SHIPPED_MSI) + L"\" /qn");
        // installed_ records only a successful install, so TearDownTestSuite uninstalls only what
        // this run put there.
        installed_ = RunToEnd(Msiexec(), L"/i \"" + uidriver::WindowsPath(PV_SHIPPED_MSI) + L"\" /qn") == 0;
        ASSERT_TRUE(installed_);
        wchar_t programs[MAX_PATH] = {};
        // The 32-bit program folder on 64-bit Windows is where Manager() looks for the manager.
        // The product libraries are copied there, and FALSE lets them overwrite any copy already
        // present.
        ExpandEnvironmentStringsW(L"%ProgramFiles(x86)%\\Oravel\\Parvion", programs, MAX_PATH);
        dir_ = programs;
        for (const auto& [from, name] : {std::pair{PV_OVCLIIF_DLL, L"ovcliif.dll"}, {PV_OVGINAIF_DLL, L"ovginaif.dll"}})
            ASSERT_TRUE(CopyFileW(uidriver::WindowsPath(from).c_str(), (dir_ + L"\\" + name).c_str(), FALSE));
    }
    static void TearDownTestSuite() {
        for (const wchar_t* name : {L"ovcliif.dll", L"ovginaif.dll"}) DeleteFileW((dir_ + L"\\" + name).c_str());
        if (installed_) RunToEnd(Msiexec(), L"/x \"" + uidriver::WindowsPath(PV_SHIPPED_MSI) + L"\" /qn");
    }
    void SetUp() override {
        DeleteProductKeys();
        standin_test::ResetStore();
    }
    void TearDown() override {
        DeleteProductKeys();
        standin_test::ResetStore();
    }

    static std::wstring Msiexec() { return InFolder(GetSystemDirectoryW, L"msiexec.exe"); }
    static std::wstring Manager() { return dir_ + L"\\ParvionManager.exe"; }

    static inline bool installed_ = false;
    static inline std::wstring dir_;
};

// The batch's gate: the test administrator, OK.
bool AnswerGate(DWORD pid) {
    // Polls every 20 ms for a visible dialog of this process that has item 1019. The first such
    // dialog gets the administrator's name in item 1012 and then OK. The result is false if none
    // appears within kTimeout or if setting the text or clicking fails.
    const ULONGLONG end = GetTickCount64() + kTimeout;
    while (GetTickCount64() < end) {
        for (const auto& w : uidriver::TopLevelWindows(pid))
            if (w.visible && w.className == L"#32770" && uidriver::ItemExists(w.hwnd, 1019))
                return uidriver::SetItemText(w.hwnd, 1012, admin_testkit::kTestAdministrator) &&
                       uidriver::Click(w.hwnd, IDOK);
        Sleep(20);
    }
    return false;
}

// EnableVerify makes a batch read each stored password back; a read-back
// forced to fail shows whether the manager saw the value.
TEST_F(Wow64, EnableVerifyTakesEffectFromThe64BitViewOnly) {
    // A case names where EnableVerify is stored, the status expected in the report, and the exit
    // code expected.
    struct Case {
        const char* where;
        View view;
        const char* result;
        DWORD exitCode;
    };
    // In the 64-bit view the forced read-back failure marks taro failed and the manager exits 1.
    // Stored only under WOW6432Node, no check is made, so taro is stored and the exit code is 0.
    const Case cases[] = {
        {"64-bit view, as the policy definitions and the 64-bit registry editor put it", View::k64, ",failed,", 1},
        {"only in WOW6432Node", View::k32, ",stored,", 0},
    };
    const std::wstring csv = TempDir() + L"pv-wow64-users.csv";
    const std::wstring report = csv + L".report.csv";
    ASSERT_TRUE(WriteBytes(csv, "1,taro,pw1\r\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The fixture's SetUp runs once per test, not once per loop case, so each case resets the
        // keys and the store itself.
        DeleteProductKeys();
        standin_test::ResetStore();
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(SetDword(c.view, L"Software\\Oravel\\ParvionManager", L"EnableVerify", 1));
        standin_test::Force("ovginaif", "GetWinLogonPassword", -10);
        // Removes the previous case's report so the check below cannot pass on a stale line.
        DeleteFileW(report.c_str());

        uidriver::Process manager;
        ASSERT_TRUE(uidriver::Start(Manager(), L"/batch \"" + csv + L"\" /quiet", dir_, {}, manager));
        // code stays ~0u unless the manager exits in time, so the exit-code check then fails.
        DWORD code = ~0u;
        const bool passed = AnswerGate(manager.id);
        EXPECT_TRUE(passed) << "no administrator gate: the manager did not find the administrator list";
        // A manager that showed no gate, or did not end in time, is killed so it cannot outlive
        // the case.
        if (!passed || !uidriver::WaitExit(manager, kTimeout, &code)) {
            EXPECT_TRUE(uidriver::Kill(manager));
        }
        uidriver::Close(manager);
        EXPECT_EQ(c.exitCode, code);
        const std::string lines = uidriver::ReadBytes(report);
        EXPECT_NE(std::string::npos, lines.find(std::string("1,1,taro,") + c.result)) << lines;
    }
    DeleteFileW(csv.c_str());
    DeleteFileW(report.c_str());
}

// Export writes what the 64-bit view holds, and the native registry editor
// imports it where the manager reads.
TEST_F(Wow64, ExportedFileImportedWithThe64BitEditorIsWhatTheManagerReads) {
    // Each view gets values that reveal their origin: the tag "native" or "wow6432node", and
    // RecMode 64 or 32.
    for (const auto& [view, tag] : {std::pair{View::k64, L"native"}, {View::k32, L"wow6432node"}}) {
        ASSERT_TRUE(SetText(view, L"Software\\Oravel\\Parvion\\Gina", L"WellknownUserList",
                            std::wstring(L"Guest;svc-") + tag));
        ASSERT_TRUE(SetDword(view, L"Software\\Oravel\\Quillet", L"RecMode", view == View::k64 ? 64 : 32));
        ASSERT_TRUE(SetText(view, L"Software\\Oravel\\Sorbic", L"ProviderName", tag));
    }
    const std::wstring file = TempDir() + L"pv-wow64-export.reg";
    DeleteFileW(file.c_str());
    CRegistryExport exporter;
    // Export is run with no window, and the string id it returns must be IDS_EXPORT_DONE.
    ASSERT_EQ(static_cast<UINT>(IDS_EXPORT_DONE), exporter.Export(nullptr, file));
    const std::wstring exported = Utf16(uidriver::ReadBytes(file));
    EXPECT_NE(std::wstring::npos, exported.find(L"svc-native")) << exported;
    // "wow6432node" could only appear if a value from the 32-bit view had been exported.
    EXPECT_EQ(std::wstring::npos, exported.find(L"wow6432node")) << exported;

    // Both views are emptied, so only the import can bring the values back.
    DeleteProductKeys();
    // native makes this the 64-bit registry editor from the Windows folder, not the 32-bit copy.
    // /s imports without asking, and exit code 0 is expected.
    ASSERT_EQ(0u, RunToEnd(InFolder(GetWindowsDirectoryW, L"regedit.exe"), L"/s \"" + file + L"\"", true));
    // The manager's own readers must now see the 64-bit values; "(absent)" makes a missing value
    // visible in the failure message.
    EXPECT_EQ(L"Guest;svc-native", ReadWellKnownUsers());
    RegKey quillet(OpenSettingsKey(L"Quillet"));
    EXPECT_EQ(64u, ReadDword(quillet.get(), L"RecMode", 0));
    RegKey sorbic(OpenSettingsKey(L"Sorbic"));
    EXPECT_STREQ(L"native", ReadText(sorbic.get(), L"ProviderName", L"(absent)"));
    DeleteFileW(file.c_str());
}

} // namespace
