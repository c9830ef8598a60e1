// The main dialog's hidden product commands, driven end to end: the real
// ParvionManager.exe with the stand-in libraries beside it.
#include "AdminFixture.h"
#include "Driver.h"
#include "StandInControl.h"

#include <gtest/gtest.h>

#include <string>

using namespace admin_testkit;
using namespace standin_test;
namespace ui = uidriver;

namespace {

constexpr int kStatus = 1009, kSelectDevice = 1004, kDetectConfig = 1005, kWinlogonConfig = 1006;

const std::wstring kSelectCanceled = L"Select Device is canceled.";
const std::wstring kParameterError = L"Parameter error";
const std::wstring kDetectComplete = L"Device Detect Config is complete";
const std::wstring kDetectCanceled = L"Device Detect Config is canceled";
const std::wstring kWinlogonComplete = L"Windows Logon Config is complete";
const std::wstring kWinlogonCanceled = L"Windows Logon Config is canceled";
const std::wstring kConfigureFirst = L"Configure Device Detect";

std::wstring AppDir() { return ui::WindowsPath(PV_APP_DIR); }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class HiddenCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CreateDirectoryW(AppDir().c_str(), nullptr);
        for (const wchar_t* file : {PV_MANAGER_EXE, PV_OVCLIIF_DLL}) {
            const std::wstring from = ui::WindowsPath(file);
            const std::wstring to = AppDir() + L"\\" + from.substr(from.find_last_of(L"\\/") + 1);
            ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << Narrow(from);
        }
    }

    void SetUp() override {
        ResetStore();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        log_ = std::wstring(temp) + L"bindings-e2e.log";
        UseLog(log_);
        ASSERT_TRUE(RegisterTestAdministrator());
    }

    void TearDown() override {
        if (process_.handle) {
            if (!ui::WaitExit(process_, 0)) (void)ui::Kill(process_);
            ui::Close(process_);
        }
        DeleteFileW((AppDir() + L"\\ovginaif.dll").c_str());
        ResetStore();
        DeleteFileW(log_.c_str());
    }

    // Places the logon interface build beside the manager (none: absent).
    static void Gina(const wchar_t* build) {
        const std::wstring target = AppDir() + L"\\ovginaif.dll";
        if (build) ASSERT_TRUE(CopyFileW(ui::WindowsPath(build).c_str(), target.c_str(), FALSE));
        else DeleteFileW(target.c_str());
    }

    // Starts the manager, passes its gate and returns the main dialog.
    HWND StartManager(const std::wstring& workDir) {
        EXPECT_TRUE(ui::Start(AppDir() + L"\\ParvionManager.exe", L"", workDir, {}, process_)) << Narrow(ui::LastError());
        EXPECT_TRUE(PassAdminGate(process_.id)) << Narrow(ui::LastError());
        HWND main = ui::WaitWindow(process_.id, kMainCaption, L"#32770", kTimeout);
        EXPECT_TRUE(main);
        return main;
    }

    // Runs a hidden command and waits for its status text. An empty expected
    // text is checked once the command's library call is in the log.
    void Command(HWND main, int id, const std::wstring& expected, const char* loggedExport = nullptr) {
        // Something in the status line first, so that "empty" shows the command cleared it.
        const size_t calls = loggedExport ? Calls(loggedExport).size() : 0;
        ASSERT_TRUE(ui::SetItemText(main, kStatus, L"previous"));
        ASSERT_TRUE(ui::Click(main, id));
        const ULONGLONG deadline = GetTickCount64() + kTimeout;
        for (;;) {
            const bool called = !loggedExport || Calls(loggedExport).size() > calls;
            const std::wstring shown = ui::ItemText(main, kStatus);
            if (called && shown == expected) return;
            if (GetTickCount64() >= deadline) {
                ADD_FAILURE() << "command " << id << ": status \"" << Narrow(shown) << "\", expected \""
                              << Narrow(expected) << "\"";
                return;
            }
            Sleep(20);
        }
    }

    void Close(HWND main) {
        ASSERT_TRUE(ui::Click(main, IDCANCEL));
        ASSERT_TRUE(ui::WaitExit(process_, kTimeout));
    }

    SavedAdminList savedList_;
    ui::Process process_;
    std::wstring log_;
};

} // namespace

TEST_F(HiddenCommands, SelectDeviceWithEachResult) {
    Gina(PV_OVGINAIF_DLL);
    SetText("", "Devices", "3;5");
    SetDword("", "CurrentDevice", 5);
    HWND main = StartManager(AppDir());
    ASSERT_TRUE(main);
    // Start-up asked for the current device before anything else.
    ASSERT_FALSE(LogLines().empty());
    EXPECT_EQ(LogLines()[0].rfind("ovcliif!GetCurrentDevice(", 0), 0u) << LogLines()[0];

    // The library chooses: nothing in the status line, and the choice becomes the current device.
    Command(main, kSelectDevice, L"", "ovginaif!SelectDevice");
    Command(main, kSelectDevice, L"", "ovginaif!SelectDevice");
    auto calls = Calls("ovginaif!SelectDevice");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find(", 5) -> 3 = 0"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find(", 3) -> 5 = 0"), std::string::npos) << calls[1];

    struct Case { int result; std::wstring status; };
    for (const Case& c : {Case{-1, kSelectCanceled}, Case{-3, kParameterError}, Case{-7, L""}, Case{1, L""}}) {
        Force("ovginaif", "SelectDevice", c.result);
        Command(main, kSelectDevice, c.status, "ovginaif!SelectDevice");
    }
    // Only a completed selection changes the current device: a library that
    // writes one and answers otherwise leaves it as it was (the next call shows it).
    for (int result : {-1, -3, -7}) {
        SCOPED_TRACE(result);
        Force("ovginaif", "SelectDevice", result);
        ForceOut("ovginaif", "SelectDevice", 9);
        Command(main, kSelectDevice, result == -1 ? kSelectCanceled : result == -3 ? kParameterError : L"",
                "ovginaif!SelectDevice");
        Command(main, kSelectDevice, result == -1 ? kSelectCanceled : result == -3 ? kParameterError : L"",
                "ovginaif!SelectDevice");
        calls = Calls("ovginaif!SelectDevice");
        ASSERT_GE(calls.size(), 2u);
        EXPECT_NE(calls.back().find(", 5) = "), std::string::npos) << calls.back();
    }
    Close(main);
}

TEST_F(HiddenCommands, ConfigurationWizardsWithEachResult) {
    Gina(PV_OVGINAIF_DLL);
    HWND main = StartManager(AppDir());
    ASSERT_TRUE(main);

    // Windows logon configuration waits for device detection to be configured.
    Command(main, kWinlogonConfig, kConfigureFirst, "ovginaif!CheckClientConfig");
    EXPECT_TRUE(Calls("ovginaif!SetupWinlogonConfig").empty());

    Command(main, kDetectConfig, kDetectComplete, "ovginaif!SetupClientConfig");
    Command(main, kWinlogonConfig, kWinlogonComplete, "ovginaif!SetupWinlogonConfig");

    struct Case { int result; std::wstring detect, winlogon; };
    for (const Case& c : {Case{0, kDetectCanceled, kWinlogonCanceled}, Case{2, kDetectCanceled, kWinlogonCanceled},
                          Case{-1, kDetectCanceled, kWinlogonCanceled}}) {
        Force("ovginaif", "SetupClientConfig", c.result);
        Force("ovginaif", "SetupWinlogonConfig", c.result);
        Command(main, kDetectConfig, c.detect, "ovginaif!SetupClientConfig");
        Command(main, kWinlogonConfig, c.winlogon, "ovginaif!SetupWinlogonConfig");
    }
    Force("ovginaif", "CheckClientConfig", 3);
    Command(main, kWinlogonConfig, kConfigureFirst, "ovginaif!CheckClientConfig");
    for (const std::string& call : Calls("ovginaif!SetupClientConfig")) EXPECT_NE(call.find(", 1) = "), std::string::npos);
    Close(main);
}

TEST_F(HiddenCommands, LogonLibraryAbsent) {
    Gina(nullptr);
    HWND main = StartManager(AppDir());
    ASSERT_TRUE(main);
    Command(main, kSelectDevice, kSelectCanceled);
    Command(main, kDetectConfig, kDetectCanceled);
    Command(main, kWinlogonConfig, kConfigureFirst);
    Close(main);
}

TEST_F(HiddenCommands, LogonLibraryWithoutTheExports) {
    Gina(PV_OVGINAIF_LACKS_A_DLL);  // no CheckClientConfig, no SelectDevice
    HWND main = StartManager(AppDir());
    ASSERT_TRUE(main);
    Command(main, kSelectDevice, kSelectCanceled);
    Command(main, kWinlogonConfig, kConfigureFirst);
    Command(main, kDetectConfig, kDetectComplete, "ovginaif!SetupClientConfig");  // present: works
    Close(main);
    Gina(PV_OVGINAIF_LACKS_B_DLL);  // no wizards
    main = StartManager(AppDir());
    ASSERT_TRUE(main);
    Command(main, kDetectConfig, kDetectCanceled);
    SetDword("", "ClientConfigured", 1);
    Command(main, kWinlogonConfig, kWinlogonCanceled, "ovginaif!CheckClientConfig");
    Close(main);
}

// A library in the manager's current directory is never loaded in place of
// the product's: the file manager moves the current directory into folders
// that users can write.
TEST_F(HiddenCommands, LibraryPlantedInTheCurrentDirectoryIsIgnored) {
    Gina(nullptr);
    const std::wstring planted = AppDir() + L"-planted";
    CreateDirectoryW(planted.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(ui::WindowsPath(PV_OVGINAIF_DLL).c_str(), (planted + L"\\ovginaif.dll").c_str(), FALSE));
    HWND main = StartManager(planted);
    ASSERT_TRUE(main);
    Command(main, kDetectConfig, kDetectCanceled);
    EXPECT_TRUE(Calls("ovginaif!SetupClientConfig").empty());
    Close(main);
    DeleteFileW((planted + L"\\ovginaif.dll").c_str());
    RemoveDirectoryW(planted.c_str());
}
