// The administrator gate and the register and unregister dialogs, driven end
// to end: the real ParvionManager.exe with the stand-in product libraries
// beside it, and the stand-ins' call log.
#include "AdminFixture.h"
#include "Driver.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <memory>
#include <string>
#include <vector>

using namespace admin_testkit;
namespace ui = uidriver;

namespace {

// The captions WaitWindow matches, with the dialog class, to find the registration and
// unregistration dialogs of the manager process.
constexpr const wchar_t* kRegistCaption = L"Register Admin";
constexpr const wchar_t* kUnregistCaption = L"Unregister Admin";
// Control IDs as the tests use them: kName takes typed names, kStatus is read for status text,
// kList is the combo box of names and kDelete the delete button. kMainStatus has the same value as
// kStatus but is read from the main dialog.
constexpr int kName = 1012, kStatus = 1009, kList = 1037, kDelete = 1024;
constexpr int kMainStatus = 1009, kRegisterAdmin = 1021, kUnregisterAdmin = 1022, kAuthTest = 1030;

// The trailing spaces belong to the messages: Box compares the message box text exactly, so
// dropping them fails every check that uses these constants.
const std::wstring kGateFailed = L"Can't continue due to admin authentication failure    ";
const std::wstring kNotAdmin = L"Failed to authenticate admin user";

// The directory SetUpTestSuite copies the manager and its two libraries into, and the one the
// manager is started in.
std::wstring AppDir() { return ui::WindowsPath(PV_APP_DIR); }

// A value under HKLM that a test changes, put back as it was afterwards.
class SavedValue {
public:
    // The first RegGetValueW passes no buffer, so it only reports the type and byte size. The
    // value counts as existing only when that call succeeds. RRF_NOEXPAND keeps an expandable
    // string unexpanded, so the restored bytes are the stored ones.
    SavedValue(std::wstring key, std::wstring name) : key_(std::move(key)), name_(std::move(name)) {
        DWORD size = 0;
        existed_ = RegGetValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type_,
                                nullptr, &size) == ERROR_SUCCESS;
        if (existed_) {
            data_.resize(size);
            RegGetValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type_,
                         data_.data(), &size);
        }
    }
    // Puts the saved type and bytes back, or deletes the value if there was none, so a value a
    // test created does not outlive it. Failures of these calls are ignored.
    ~SavedValue() {
        if (existed_)
            RegSetKeyValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), type_, data_.data(),
                            static_cast<DWORD>(data_.size()));
        else
            RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str());
    }
    void SetDword(DWORD value) {
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), REG_DWORD, &value, sizeof value);
    }
    // The size counts the terminating null: "Bob" takes (3 + 1) * 2 = 8 bytes.
    void SetText(const std::wstring& value) {
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, key_.c_str(), name_.c_str(), REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

private:
    std::wstring key_, name_;
    bool existed_ = false;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
};

// CB_ERR (-1) on failure makes the count negative, so loops over it do not run.
int ComboCount(HWND dialog, int id) { return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), CB_GETCOUNT, 0, 0)); }

std::vector<std::wstring> ComboItems(HWND dialog, int id) {
    HWND combo = GetDlgItem(dialog, id);
    std::vector<std::wstring> items;
    // The count is asked again on every pass, so the loop follows the combo's current length.
    for (int i = 0; i < ComboCount(dialog, id); ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
        // One character more than the reported length leaves room for the terminator CB_GETLBTEXT
        // writes; an item of length 0 still gets a one-character buffer.
        std::wstring text(length > 0 ? length + 1 : 1, L'\0');
        const LRESULT copied = SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        // Cuts the string to the copied characters, which drops the terminator; a CB_ERR result
        // leaves it empty.
        text.resize(copied > 0 ? copied : 0);
        items.push_back(text);
    }
    return items;
}

// Selects an item as the user does: the list tells the dialog of the change.
void ComboSelect(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    // CB_SETCURSEL does not notify the dialog, so the CBN_SELCHANGE a user's choice would send is
    // posted by hand. Because it is posted, the dialog handles it later, and callers wait for the
    // status text.
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

constexpr const wchar_t* kStandIn = L"Software\\ParvionStandIn";

// Forces a result of a stand-in export (and what it writes through its out pointer).
void Force(const wchar_t* library, const wchar_t* exportName, int result) {
    const std::wstring key = std::wstring(kStandIn) + L"\\Force\\" + library;
    const DWORD value = static_cast<DWORD>(result);
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), exportName, REG_DWORD, &value, sizeof value);
}
// Removes both the result and the ".Out" value, so a later Force alone does not inherit an out
// value; removing a missing value just fails and is ignored.
void Unforce(const wchar_t* library, const wchar_t* exportName) {
    const std::wstring key = std::wstring(kStandIn) + L"\\Force\\" + library;
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), exportName);
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), (std::wstring(exportName) + L".Out").c_str());
}
// The out value sits beside the result as "<export>.Out", e.g. SelectDevice.Out.
void ForceOut(const wchar_t* library, const wchar_t* exportName, int result, int out) {
    Force(library, exportName, result);
    const std::wstring key = std::wstring(kStandIn) + L"\\Force\\" + library;
    const DWORD value = static_cast<DWORD>(out);
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), (std::wstring(exportName) + L".Out").c_str(), REG_DWORD, &value,
                    sizeof value);
}
void SetStandInText(const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, kStandIn, name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}
void SetStandInDword(const wchar_t* name, DWORD value) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, kStandIn, name, REG_DWORD, &value, sizeof value);
}
// The two calls together leave no ParvionStandIn key, so forced results, device lists and the log
// file setting all return to unset.
void ResetStandIn() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kStandIn);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kStandIn);
}

// Lines of `log` that contain `part`.
std::vector<std::string> LogLines(const std::string& log, const std::string& part) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(part) != std::string::npos) lines.push_back(line);
        // One past the newline; after the last line this is past the end and ends the loop.
        start = end + 1;
    }
    return lines;
}

// Each test gets its own fixture, so savedList_ snapshots the admin list before the test and
// restores it when the fixture is destroyed.
class AdminE2E : public ::testing::Test {
protected:
    // Runs once for the suite. The manager is started from the copy, with both libraries beside
    // it; FALSE lets a copy from an earlier run be overwritten.
    static void SetUpTestSuite() {
        CreateDirectoryW(AppDir().c_str(), nullptr);
        for (const wchar_t* file : {PV_MANAGER_EXE, PV_OVCLIIF_DLL, PV_OVGINAIF_DLL}) {
            const std::wstring from = ui::WindowsPath(file);
            // Keeps the file name after the last slash or backslash; without either, npos + 1 is 0
            // and the whole path is used.
            const std::wstring to = AppDir() + L"\\" + from.substr(from.find_last_of(L"\\/") + 1);
            ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << "copy " << std::string(from.begin(), from.end());
        }
    }

    // A manager still running after a zero wait is killed, so a failed test leaves no process
    // behind for the next one.
    void TearDown() override {
        if (process_.handle) {
            if (!ui::WaitExit(process_, 0)) (void)ui::Kill(process_);
            ui::Close(process_);
        }
    }

    // A second Start in the same test requires the first process to have exited within kTimeout
    // before its handle is closed and reused, as after CloseManager.
    void Start() {
        if (process_.handle) {
            ASSERT_TRUE(ui::WaitExit(process_, kTimeout));
            ui::Close(process_);
        }
        ASSERT_TRUE(ui::Start(AppDir() + L"\\ParvionManager.exe", L"", AppDir(), {}, process_))
            << std::string(ui::LastError().begin(), ui::LastError().end());
    }

    // Waits for a dialog-class window of this process with the caption; on timeout it returns null
    // and records a non-fatal failure with the window list.
    HWND Window(const wchar_t* caption) {
        HWND w = ui::WaitWindow(process_.id, caption, L"#32770", kTimeout);
        EXPECT_TRUE(w) << Diagnose();
        return w;
    }
    // The next message box, answered by the caller; `text` is its expected message.
    HWND Box(const std::wstring& text) {
        // Does not answer the box, so the caller can check its buttons or other windows first.
        HWND box = ui::WaitMessageBox(process_.id, kAppName, kTimeout);
        EXPECT_TRUE(box) << Diagnose();
        EXPECT_EQ(ui::MessageBoxText(box), text);
        return box;
    }
    void AnswerAndWait(HWND box, int button) {
        ASSERT_TRUE(box);
        ASSERT_TRUE(ui::Answer(box, button));
        ASSERT_TRUE(ui::WaitGone(box, kTimeout));
    }
    // Waits until control `id` shows `text` (the commands run after a posted click).
    bool WaitText(HWND dialog, int id, const std::wstring& text) {
        const ULONGLONG deadline = GetTickCount64() + kTimeout;
        while (ui::ItemText(dialog, id) != text) {
            if (GetTickCount64() >= deadline) {
                ADD_FAILURE() << "control " << id << " shows \"" << Narrow(ui::ItemText(dialog, id))
                              << "\", expected \"" << Narrow(text) << "\"";
                return false;
            }
            Sleep(20);
        }
        return true;
    }
    void Type(HWND dialog, const std::wstring& name) { ASSERT_TRUE(ui::SetItemText(dialog, kName, name)); }
    // Types `name` into the gate and presses OK; the gate stays with `status`.
    void TryGate(HWND gate, const std::wstring& name, const std::wstring& status) {
        Type(gate, name);
        ASSERT_TRUE(ui::Click(gate, IDOK));
        WaitText(gate, kStatus, status);
        EXPECT_TRUE(IsWindow(gate));
    }
    // `admins` registered, the manager past its gate as the first of them, and
    // the dialog of Register Admin or Unregister Admin (`command`) open.
    void StartWithDialog(const std::vector<std::wstring>& admins, int command, HWND& main, HWND& dialog) {
        ASSERT_TRUE(SetAdministrators(admins));
        Start();
        main = PassGate(admins.front());
        ASSERT_TRUE(ui::Click(main, command));
        dialog = Window(command == kRegisterAdmin ? kRegistCaption : kUnregistCaption);
    }
    // Unregister Admin: selects name `index` of the shown list and deletes it with the Delete button.
    void RemoveShown(HWND dialog, int index) {
        ComboSelect(dialog, kList, index);
        WaitText(dialog, kStatus, L"Click Delete button");
        ASSERT_TRUE(ui::Click(dialog, kDelete));
        WaitText(dialog, kStatus, L"Admin on the shown list is deleted");
    }
    // OK ends `dialog`, and the main window says `status`.
    void OkEnds(HWND dialog, HWND main, const std::wstring& status) {
        ASSERT_TRUE(ui::Click(dialog, IDOK));
        ASSERT_TRUE(ui::WaitGone(dialog, kTimeout));
        WaitText(main, kMainStatus, status);
    }
    // The failure message lists the process's windows to show where the gate flow stopped.
    HWND PassGate(const std::wstring& name) {
        EXPECT_TRUE(PassAdminGate(process_.id, name)) << Diagnose();
        return Window(kMainCaption);
    }
    // The gate failed: the message, then the process ends without its main dialog.
    void ExpectGateFailure() {
        HWND box = Box(kGateFailed);
        EXPECT_FALSE(MainVisible());
        AnswerAndWait(box, IDOK);
        EXPECT_TRUE(ui::WaitExit(process_, kTimeout));
    }
    void CloseManager(HWND main) {
        ASSERT_TRUE(ui::Click(main, IDCANCEL));
        ASSERT_TRUE(ui::WaitExit(process_, kTimeout));
    }
    bool MainVisible() {
        for (const ui::Child& w : ui::TopLevelWindows(process_.id))
            if (w.visible && w.text == kMainCaption) return true;
        return false;
    }
    std::string Diagnose() {
        std::wstring text = ui::LastError() + L"; windows:";
        for (const ui::Child& w : ui::TopLevelWindows(process_.id))
            text += L" [" + w.className + L" \"" + w.text + L"\"" + (w.visible ? L" visible" : L"") + L"]";
        return Narrow(text);
    }
    // With -1 as the length the converter counts the terminator, so the string gets n - 1 bytes; n
    // of 0 (failure) gives an empty string.
    static std::string Narrow(const std::wstring& text) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string out(n > 0 ? n - 1 : 0, '\0');
        if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
        return out;
    }

    // The stand-ins' call log in a file of this test's own; the stand-ins' store starts empty.
    void UseCallLog() {
        ResetStandIn();
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        log_ = std::wstring(temp) + L"admin_e2e_device_calls.log";
        DeleteFileW(log_.c_str());
        SetStandInText(L"LogFile", log_);
    }
    // Reads the whole log again on each call, so counts reflect calls made since the last read.
    std::vector<std::string> Calls(const std::string& part) { return LogLines(uidriver::ReadBytes(log_), part); }
    // Waits until `part` has been called more than `before` times.
    bool WaitCalls(const std::string& part, size_t before) {
        const ULONGLONG deadline = GetTickCount64() + kTimeout;
        while (Calls(part).size() <= before) {
            if (GetTickCount64() >= deadline) {
                ADD_FAILURE() << "no further call of " << part;
                return false;
            }
            Sleep(20);
        }
        return true;
    }

    // What the gate and the registration dialog share, on an open dialog whose
    // device is 5 of the devices 3 and 5: the texts of Select Device..., a
    // cancelled selection keeping the device, and the device failures of OK.
    // Ends with the dialog's OK accepted for `name`.
    void DevicePaths(HWND dialog, const std::wstring& name) {
        // Each row: the SelectDevice result to force, the name typed before clicking, and the
        // status expected. With an empty name the status asks for a name even though the selection
        // succeeds.
        struct Select {
            int result;
            const wchar_t* typed;
            std::wstring status;
        };
        const Select selects[] = {
            {0, L"", L"Please enter User Name"},
            {0, name.c_str(), L"Click OK button to start authentication"},
            {-1, name.c_str(), L"Select Device is canceled."},
            {-3, name.c_str(), L"Parameter error"},
            {-9, name.c_str(), L"Unknown error"},
        };
        for (const Select& c : selects) {
            SCOPED_TRACE(c.result);
            Type(dialog, c.typed);
            // Writes device 9 whatever it answers: only a completed selection keeps it.
            ForceOut(L"ovcliif", L"SelectDevice", c.result, c.result == 0 ? 3 : 9);
            // Counted before the click so WaitCalls can tell the new call from earlier ones.
            const size_t before = Calls("ovcliif!SelectDevice").size();
            // The click on 1019 is the action that leads to the SelectDevice call checked next.
            ASSERT_TRUE(ui::Click(dialog, 1019));
            ASSERT_TRUE(WaitCalls("ovcliif!SelectDevice", before));
            WaitText(dialog, kStatus, c.status);
        }
        Unforce(L"ovcliif", L"SelectDevice");

        // OK: the device chosen last (3) is detected; unplugged, it fails.
        SetStandInText(L"Devices", L"5");
        size_t before = Calls("ovcliif!DetectDevice").size();
        ASSERT_TRUE(ui::Click(dialog, IDOK));
        ASSERT_TRUE(WaitCalls("ovcliif!DetectDevice", before));
        WaitText(dialog, kStatus, L"Can't detect device");
        EXPECT_NE(Calls("ovcliif!DetectDevice").back().find(", 3) = -1"), std::string::npos)
            << Calls("ovcliif!DetectDevice").back();
        // Both devices plugged again, so the next OK passes the device check and reaches
        // IsUserAuthorized.
        SetStandInText(L"Devices", L"3;5");

        // A failed authorization keeps the dialog open with its status, so OK can be tried again
        // after Unforce.
        Force(L"ovginaif", L"IsUserAuthorized", -10);
        before = Calls("ovginaif!IsUserAuthorized").size();
        ASSERT_TRUE(ui::Click(dialog, IDOK));
        ASSERT_TRUE(WaitCalls("ovginaif!IsUserAuthorized", before));
        WaitText(dialog, kStatus, L"Failed to authentication");
        EXPECT_TRUE(IsWindow(dialog));
        Unforce(L"ovginaif", L"IsUserAuthorized");

        // With nothing forced, OK succeeds and the dialog closes: for the gate that means it was
        // passed.
        ASSERT_TRUE(ui::Click(dialog, IDOK));
        ASSERT_TRUE(ui::WaitGone(dialog, kTimeout));
    }

    // Makes the AdminUsers key readable only (true), or gives it its own
    // permissions back (false).
    bool ReadOnlyList(bool readOnly) {
        // Opened with only READ_CONTROL and WRITE_DAC, the rights needed to read and replace the
        // key's DACL.
        const std::wstring listKey = std::wstring(L"Software\\Oravel\\") + kAppName + L"\\AdminUsers";
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, listKey.c_str(), 0, READ_CONTROL | WRITE_DAC, &key) != ERROR_SUCCESS)
            return false;
        bool ok = false;
        // Call with true before false: false needs the bytes saved by true and returns false
        // without them.
        if (readOnly) {
            DWORD size = 0;
            // A call without a buffer only reports the size needed for the DACL.
            RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
            savedSecurity_.assign(size, 0);
            PSECURITY_DESCRIPTOR readOnlySd = nullptr;
            // The SDDL sets a protected DACL that allows key read to Everyone alone, so the
            // manager can read the entries but not change them.
            ok = RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, savedSecurity_.data(), &size) == ERROR_SUCCESS &&
                 ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                      &readOnlySd, nullptr) &&
                 RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, readOnlySd) == ERROR_SUCCESS;
            // The descriptor from the string conversion is allocated with LocalAlloc, so it is
            // released with LocalFree.
            if (readOnlySd) LocalFree(readOnlySd);
        } else {
            ok = !savedSecurity_.empty() &&
                 RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, savedSecurity_.data()) == ERROR_SUCCESS;
        }
        RegCloseKey(key);
        return ok;
    }

    // savedSecurity_ holds the DACL bytes ReadOnlyList(true) saved, for ReadOnlyList(false) to
    // restore.
    SavedAdminList savedList_;
    ui::Process process_;
    std::wstring log_;
    std::vector<BYTE> savedSecurity_;
};

// ------------------------------------------------------------ the gate

TEST_F(AdminE2E, EmptyListOfferDeclinedEndsTheProgram) {
    ASSERT_TRUE(SetAdministrators({}));
    UseCallLog();
    Start();
    HWND offer = Box(L"Please register admin. Register now?  ");
    EXPECT_EQ(ui::MessageBoxButtons(offer), (std::vector<int>{IDYES, IDNO}));
    AnswerAndWait(offer, IDNO);
    ExpectGateFailure();
    // The gate's start-up steps ran all the same: the main dialog's query and the gate's own.
    EXPECT_EQ(Calls("ovcliif!GetCurrentDevice").size(), 2u) << uidriver::ReadBytes(log_);
    ResetStandIn();
}

TEST_F(AdminE2E, DeviceTextsOfTheGateAndTheRegistration) {
    ASSERT_TRUE(SetAdministrators({L"Alice"}));
    UseCallLog();
    // The device precondition DevicePaths states: devices 3 and 5 present, 5 current.
    SetStandInText(L"Devices", L"3;5");
    SetStandInDword(L"CurrentDevice", 5);
    Start();
    HWND main = PassGate(L"Alice");
    ASSERT_TRUE(main);

    // The current device as the dialogs find it when they open.
    struct Opening {
        int result;
        std::wstring status;
    };
    // The GetCurrentDevice result both dialogs are opened with, and the status each must show.
    const Opening openings[] = {{0, L"Please enter User Name"},
                                {-1, L"Can't detect device"},
                                {-3, L"Parameter error"},
                                {-4, L"Unknown error"}};
    for (const Opening& c : openings) {
        SCOPED_TRACE(c.result);
        ForceOut(L"ovcliif", L"GetCurrentDevice", c.result, 5);
        ASSERT_TRUE(ui::Click(main, kRegisterAdmin));
        HWND regist = Window(kRegistCaption);
        ASSERT_TRUE(regist);
        WaitText(regist, kStatus, c.status);
        ASSERT_TRUE(ui::Click(regist, IDCANCEL));
        ASSERT_TRUE(ui::WaitGone(regist, kTimeout));
        ASSERT_TRUE(ui::Click(main, kAuthTest));
        HWND gate = Window(kAuthCaption);
        ASSERT_TRUE(gate);
        WaitText(gate, kStatus, c.status);
        // Unforced before OK, so the gate is passed with the device query no longer forced.
        Unforce(L"ovcliif", L"GetCurrentDevice");
        Type(gate, L"Alice");
        ASSERT_TRUE(ui::Click(gate, IDOK));
        ASSERT_TRUE(ui::WaitGone(gate, kTimeout));
    }

    {
        SCOPED_TRACE("gate");
        ASSERT_TRUE(ui::Click(main, kAuthTest));
        HWND gate = Window(kAuthCaption);
        ASSERT_TRUE(gate);
        DevicePaths(gate, L"Alice");
    }
    {
        SCOPED_TRACE("registration");
        ASSERT_TRUE(ui::Click(main, kRegisterAdmin));
        HWND regist = Window(kRegistCaption);
        ASSERT_TRUE(regist);
        // A second name, so registration adds an entry rather than hitting "User is already
        // registered".
        DevicePaths(regist, L"Bob");
        WaitText(main, kMainStatus, L"Additional admin is registered");
        EXPECT_EQ(Administrators(), (std::vector<std::wstring>{L"Alice", L"Bob"}));
    }
    CloseManager(main);
    ResetStandIn();
}

TEST_F(AdminE2E, ListThatCannotBeWrittenSaysSo) {
    ASSERT_TRUE(SetAdministrators({L"Alice", L"Bob"}));
    Start();
    HWND main = PassGate(L"Alice");
    ASSERT_TRUE(main);

    // The key is the product installation's: without it nothing is stored.
    const std::wstring listKey = std::wstring(L"Software\\Oravel\\") + kAppName + L"\\AdminUsers";
    // RegDeleteTreeW removes the values of AdminUsers along with the key; the registration that
    // follows cannot store anything.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, listKey.c_str()), ERROR_SUCCESS);  // the key with its values
    ASSERT_TRUE(ui::Click(main, kRegisterAdmin));
    HWND regist = Window(kRegistCaption);
    Type(regist, L"Carol");
    ASSERT_TRUE(ui::Click(regist, IDOK));
    WaitText(regist, kStatus, L"Can't register admin");
    EXPECT_TRUE(IsWindow(regist));
    ASSERT_TRUE(ui::Click(regist, IDCANCEL));
    WaitText(main, kMainStatus, L"Additional admin registration is canceled");

    // Entries that can be read but not deleted: the rewrite stops and says so.
    ASSERT_TRUE(SetAdministrators({L"Alice", L"Bob"}));
    ASSERT_TRUE(ui::Click(main, kUnregisterAdmin));
    HWND dlg = Window(kUnregistCaption);
    // Removes Bob, index 1, from the shown list only.
    ASSERT_NO_FATAL_FAILURE(RemoveShown(dlg, 1));
    // Made read-only between the removal and OK, so the rewrite of the stored list fails.
    ASSERT_TRUE(ReadOnlyList(true));
    ASSERT_TRUE(ui::Click(dlg, IDOK));
    WaitText(dlg, kStatus, L"Can't delete admin");
    EXPECT_TRUE(IsWindow(dlg));
    // Permissions restored before reading back, showing the failed rewrite left both names in
    // place.
    ASSERT_TRUE(ReadOnlyList(false));
    EXPECT_EQ(Administrators(), (std::vector<std::wstring>{L"Alice", L"Bob"}));
    ASSERT_TRUE(ui::Click(dlg, IDCANCEL));
    WaitText(main, kMainStatus, L"Delete admin is canceled");
    CloseManager(main);
}

TEST_F(AdminE2E, EntryZeroOfAnotherTypeMeansNoAdministrator) {
    ASSERT_TRUE(SetAdministrators({}));
    // A DWORD at index 0 ends the list before it starts, so the name at index 1 is never read and
    // the registration offer appears.
    ASSERT_TRUE(WriteDwordEntry(0, 1));
    ASSERT_TRUE(WriteEntry(1, L"Alice"));
    Start();
    AnswerAndWait(Box(L"Please register admin. Register now?  "), IDNO);
    ExpectGateFailure();
}

TEST_F(AdminE2E, EmptyListOfferAcceptedRegistersThenAuthenticates) {
    ASSERT_TRUE(SetAdministrators({}));
    Start();
    AnswerAndWait(Box(L"Please register admin. Register now?  "), IDYES);
    HWND regist = Window(kRegistCaption);
    Type(regist, L"Alice");
    ASSERT_TRUE(ui::Click(regist, IDOK));
    AnswerAndWait(Box(L"Admin is registered    "), IDOK);
    EXPECT_EQ(Administrators(), std::vector<std::wstring>{L"Alice"});

    HWND gate = Window(kAuthCaption);
    // The name typed during registration is not carried into the gate: its field and status start
    // empty.
    EXPECT_EQ(ui::ItemText(gate, kName), L"");
    EXPECT_EQ(ui::ItemText(gate, kStatus), L"Please enter User Name");
    CloseManager(PassGate(L"Alice"));
}

TEST_F(AdminE2E, GateAdmitsOnlyTheRegisteredNameInItsLetterCase) {
    ASSERT_TRUE(SetAdministrators({L"Alice"}));
    Start();
    HWND gate = Window(kAuthCaption);
    TryGate(gate, L"alice", kNotAdmin);
    TryGate(gate, L"ALICE", kNotAdmin);
    // A name of spaces only counts as no name.
    TryGate(gate, L"   ", L"Please enter User Name");
    // Surrounding spaces are ignored: "  Alice  " passes as Alice.
    CloseManager(PassGate(L"  Alice  "));
}

TEST_F(AdminE2E, WellKnownUsersNeedRegistrationButNoDevice) {
    ASSERT_TRUE(SetAdministrators({L"Alice"}));
    // Each SavedValue restores its value at the end of the test, so the forced result and log path
    // do not leak into later tests.
    SavedValue wellKnown(L"Software\\ParvionStandIn\\Force\\ovcliif", L"IsWellknownUser");
    wellKnown.SetDword(1);
    SavedValue logFile(L"Software\\ParvionStandIn", L"LogFile");
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring log = std::wstring(temp) + L"admin_e2e_calls.log";
    DeleteFileW(log.c_str());
    logFile.SetText(log);

    Start();
    HWND gate = Window(kAuthCaption);
    TryGate(gate, L"Bob", kNotAdmin);  // well-known, but not on the list
    CloseManager(PassGate(L"Alice"));

    const std::string calls = uidriver::ReadBytes(log);
    // The last well-known check of Alice is the successful pass; after it neither a device check
    // nor an authorization call may appear.
    const auto test = calls.rfind("IsWellknownUser(\"Alice\")");
    ASSERT_NE(test, std::string::npos) << calls;
    const std::string after = calls.substr(test);
    EXPECT_EQ(after.find("DetectDevice"), std::string::npos) << after;
    EXPECT_EQ(after.find("IsUserAuthorized"), std::string::npos) << after;
    // No well-known check of Bob shows that the list check comes before the well-known check.
    EXPECT_EQ(calls.find("IsWellknownUser(\"Bob\")"), std::string::npos) << "registered test comes first";
    DeleteFileW(log.c_str());
}

TEST_F(AdminE2E, NameIsCheckedAsItIsTyped) {
    ASSERT_TRUE(SetAdministrators({L"Alice"}));
    Start();
    HWND gate = Window(kAuthCaption);
    Type(gate, L"Al,ice");
    WaitText(gate, kStatus, L"Illegal character set.  Try again.");
    // A rejected name stays in the field unchanged.
    EXPECT_EQ(ui::ItemText(gate, kName), L"Al,ice");  // kept as typed, never cut to another name
    // 65 characters draw the too-long status; the text is still kept whole.
    Type(gate, std::wstring(65, L'a'));
    WaitText(gate, kStatus, L"Data is too long.  Try again.");
    EXPECT_EQ(ui::ItemText(gate, kName), std::wstring(65, L'a'));
    Type(gate, L"Alice");
    WaitText(gate, kStatus, L"Click OK button to start authentication");

    ASSERT_TRUE(ui::Click(gate, IDCANCEL));
    // Cancelling the gate ends the program the same way a failed gate does.
    ExpectGateFailure();
}

TEST_F(AdminE2E, AuthenticationTestCommandRunsTheGateAgain) {
    ASSERT_TRUE(SetAdministrators({L"Alice"}));
    Start();
    HWND main = PassGate(L"Alice");
    ASSERT_TRUE(ui::Click(main, kAuthTest));
    HWND gate = Window(kAuthCaption);
    ASSERT_TRUE(ui::Click(gate, IDCANCEL));
    AnswerAndWait(Box(kGateFailed), IDOK);
    EXPECT_TRUE(ui::WaitExit(process_, kTimeout));
}

// ------------------------------------------------------------ registration

TEST_F(AdminE2E, RegisteringANameAlreadyListedStoresNothing) {
    HWND main = nullptr, regist = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithDialog({L"Alice", L"Bob"}, kRegisterAdmin, main, regist));
    Type(regist, L"Bob");
    ASSERT_TRUE(ui::Click(regist, IDOK));
    WaitText(regist, kStatus, L"User is already registered");
    EXPECT_TRUE(IsWindow(regist));
    ASSERT_TRUE(ui::Click(regist, IDCANCEL));
    WaitText(main, kMainStatus, L"Additional admin registration is canceled");
    EXPECT_EQ(Administrators(), (std::vector<std::wstring>{L"Alice", L"Bob"}));
    // No value was written at the next free index.
    EXPECT_FALSE(EntryExists(2));
    CloseManager(main);
}

TEST_F(AdminE2E, RegistrationFillsTheFirstEmptyIndex) {
    HWND main = nullptr, regist = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithDialog({L"Alice", L"Bob"}, kRegisterAdmin, main, regist));
    Type(regist, L"Carol");
    ASSERT_NO_FATAL_FAILURE(OkEnds(regist, main, L"Additional admin is registered"));
    EXPECT_EQ(Administrators(), (std::vector<std::wstring>{L"Alice", L"Bob", L"Carol"}));
    CloseManager(main);
}

TEST_F(AdminE2E, EntriesBehindAGapAreNotOnTheList) {
    ASSERT_TRUE(SetAdministrators({}));
    // Index 1 is left empty, so Carol at index 2 is behind a gap.
    ASSERT_TRUE(WriteEntry(0, L"Alice"));
    ASSERT_TRUE(WriteEntry(2, L"Carol"));
    Start();
    HWND gate = Window(kAuthCaption);
    // Carol is refused, showing the list ends at the first missing index.
    TryGate(gate, L"Carol", kNotAdmin);
    HWND main = PassGate(L"Alice");

    ASSERT_TRUE(ui::Click(main, kRegisterAdmin));
    HWND regist = Window(kRegistCaption);
    Type(regist, L"Bob");
    ASSERT_NO_FATAL_FAILURE(OkEnds(regist, main, L"Additional admin is registered"));
    // The new name goes into the gap at index 1, leaving Carol at 2; the list then reads Alice,
    // Bob, Carol.
    EXPECT_EQ(ReadEntry(1), L"Bob");
    EXPECT_EQ(ReadEntry(2), L"Carol");
    CloseManager(main);
}

// ------------------------------------------------------------ unregistration

TEST_F(AdminE2E, UnregisterTheSecondOfThree) {
    HWND main = nullptr, dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithDialog({L"Alice", L"Bob", L"Carol"}, kUnregisterAdmin, main, dlg));
    EXPECT_EQ(ComboItems(dlg, kList), (std::vector<std::wstring>{L"Alice", L"Bob", L"Carol"}));
    EXPECT_EQ(ui::ItemText(dlg, kStatus), L"Select admin to delete");
    // OK stays disabled until a removal gives it something to store.
    EXPECT_FALSE(ui::IsItemEnabled(dlg, IDOK));

    ComboSelect(dlg, kList, 1);
    WaitText(dlg, kStatus, L"Click Delete button");
    EXPECT_EQ(ui::ItemText(dlg, kDelete), L"Delete");
    ASSERT_TRUE(ui::Click(dlg, kDelete));
    WaitText(dlg, kStatus, L"Admin on the shown list is deleted");
    // After a removal the button changes to Delete All; clicking it again asks about deleting
    // every shown admin.
    EXPECT_EQ(ui::ItemText(dlg, kDelete), L"Delete All");
    EXPECT_TRUE(ui::IsItemEnabled(dlg, IDOK));
    EXPECT_EQ(ComboItems(dlg, kList), (std::vector<std::wstring>{L"Alice", L"Carol"}));

    ASSERT_NO_FATAL_FAILURE(OkEnds(dlg, main, L"Admin is deleted"));
    EXPECT_EQ(Administrators(), (std::vector<std::wstring>{L"Alice", L"Carol"}));
    // The stored list is rewritten without gaps: two entries at 0 and 1, nothing at 2.
    EXPECT_FALSE(EntryExists(2));
    CloseManager(main);
}

TEST_F(AdminE2E, DeleteAllEmptiesTheListAndTheNextStartOffersRegistration) {
    HWND main = nullptr, dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithDialog({L"Alice", L"Bob"}, kUnregisterAdmin, main, dlg));
    // With no name selected, Delete asks about deleting all admins.
    ASSERT_TRUE(ui::Click(dlg, kDelete));
    HWND question = Box(L"Are you sure to delete all admins? ");
    EXPECT_EQ(ui::MessageBoxButtons(question), (std::vector<int>{IDYES, IDNO}));
    AnswerAndWait(question, IDYES);
    WaitText(dlg, kStatus, L"All admins on the shown list are deleted");
    EXPECT_EQ(ComboCount(dlg, kList), 0);
    ASSERT_NO_FATAL_FAILURE(OkEnds(dlg, main, L"Admin is deleted"));
    EXPECT_TRUE(Administrators().empty());
    EXPECT_FALSE(EntryExists(0));
    EXPECT_FALSE(EntryExists(1));
    CloseManager(main);

    // Restarting with the emptied list brings back the registration offer.
    Start();
    AnswerAndWait(Box(L"Please register admin. Register now?  "), IDNO);
    ExpectGateFailure();
}

TEST_F(AdminE2E, DeleteAllDeclinedAndCancelKeepTheList) {
    HWND main = nullptr, dlg = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithDialog({L"Alice", L"Bob", L"Carol"}, kUnregisterAdmin, main, dlg));
    ASSERT_NO_FATAL_FAILURE(RemoveShown(dlg, 0));
    ASSERT_TRUE(ui::IsItemEnabled(dlg, IDOK));

    ASSERT_TRUE(ui::Click(dlg, kDelete));
    AnswerAndWait(Box(L"Are you sure to delete all admins? "), IDNO);
    // No takes nothing back: the earlier removal can still be stored.
    EXPECT_TRUE(ui::IsItemEnabled(dlg, IDOK));
    // The list still lacks Alice, removed before the declined Delete All.
    EXPECT_EQ(ComboItems(dlg, kList), (std::vector<std::wstring>{L"Bob", L"Carol"}));
    ASSERT_TRUE(ui::Click(dlg, IDCANCEL));
    ASSERT_TRUE(ui::WaitGone(dlg, kTimeout));
    WaitText(main, kMainStatus, L"Delete admin is canceled");
    EXPECT_EQ(Administrators(), (std::vector<std::wstring>{L"Alice", L"Bob", L"Carol"}));
    CloseManager(main);
}

} // namespace
