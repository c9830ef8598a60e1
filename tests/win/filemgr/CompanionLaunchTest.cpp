// The manager's two companion commands end to end: "Set Quillet Config..."
// (1025) and "Quillet File Manage..." (1017) load their library for the span
// of the command, and a running resident program is told before and after.
#include "AdminFixture.h"
#include "Harness.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fmtest;
namespace ui = uidriver;

namespace {

// Ids of the two menu commands and of the main dialog's status item, which every test expects to
// stay empty.
constexpr int kQuilletConfig = 1025, kFileManage = 1017, kMainStatus = 1009;
const std::wstring kStandIn = L"Software\\ParvionStandIn";
const std::wstring kNotifyLog = L"C:\\pvfm\\notify.log";
const std::wstring kCallLog = L"C:\\pvfm\\calls.log";

class CompanionLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        // Each SavedRegistry stays in saved_ for the whole test; TearDown destroys them
        // last-first, so later entries for the same key go before earlier ones.
        saved_.push_back(std::make_unique<SavedRegistry>(HKEY_LOCAL_MACHINE, kStandIn, L""));
        saved_.push_back(std::make_unique<SavedRegistry>(HKEY_LOCAL_MACHINE, kStandIn, L"LogFile"));
        // The configuration and file-manager libraries append their calls to this file, which the
        // tests search for "CFG_Start(1, 1)".
        saved_.back()->SetText(kCallLog);
        saved_.push_back(std::make_unique<SavedRegistry>(HKEY_LOCAL_MACHINE, kStandIn + L"\\QuilletConfig", L""));
        closeAtOnce_ = std::make_unique<SavedRegistry>(HKEY_LOCAL_MACHINE, kStandIn + L"\\QuilletConfig",
                                                       L"CloseAtOnce");
        // With CloseAtOnce at 1 the configuration call returns without a window;
        // WithoutTheNotificationWindowTheToolStillRuns sets it to 0 to get the "Quillet Config"
        // dialog.
        closeAtOnce_->SetDword(1);
        // The directory may already exist; the result is ignored, as are the deletes of logs that
        // are not there.
        CreateDirectoryW(L"C:\\pvfm", nullptr);
        DeleteFileW(kNotifyLog.c_str());
        DeleteFileW(kCallLog.c_str());
    }

    void TearDown() override {
        // The manager is ended before the companion, so it does not send notifications to a window
        // that is closing.
        manager_.reset();
        StopCompanion();
        closeAtOnce_.reset();
        while (!saved_.empty()) saved_.pop_back();
        DeleteFileW(kNotifyLog.c_str());
        DeleteFileW(kCallLog.c_str());
    }

    // The resident program with its notification window, logging to kNotifyLog.
    void StartCompanion() {
        // The notify log path is quoted as the companion's only argument, and C:\pvfm is its
        // working directory.
        ASSERT_TRUE(ui::Start(CompanionExe(), L"\"" + kNotifyLog + L"\"", L"C:\\pvfm", {}, companion_))
            << ui::LastError();
        // The window only appears once the companion is ready, so tests that click before it
        // exists would miss the first notification.
        ASSERT_TRUE(Eventually([] { return FindWindowW(L"QUILLETMANAGER", L"QuilletManager") != nullptr; }));
    }

    void StopCompanion() {
        // Tests that never call StartCompanion leave the handle empty, and there is then nothing
        // to stop.
        if (!companion_.handle) return;
        if (HWND window = FindWindowW(L"QUILLETMANAGER", L"QuilletManager")) PostMessageW(window, WM_CLOSE, 0, 0);
        // A companion that ignores WM_CLOSE for 5 s is killed, so TearDown does not hang.
        if (!ui::WaitExit(companion_, 5000)) (void)ui::Kill(companion_);
        ui::Close(companion_);
    }

    bool StartManager(const std::vector<std::pair<std::wstring, std::wstring>>& libraries) {
        // The two interface libraries are always placed in the app directory; a call with no extra
        // pairs leaves out both companion libraries, which produces the load failures.
        std::vector<std::pair<std::wstring, std::wstring>> files = {{ClientDll(), L"ovcliif.dll"},
                                                                    {LogonDll(), L"ovginaif.dll"}};
        files.insert(files.end(), libraries.begin(), libraries.end());
        manager_ = std::make_unique<Manager>();
        return manager_->Start(MakeAppDir(L"launch", files));
    }

    std::string Notifications() const { return ReadBytes(kNotifyLog); }

    std::vector<std::unique_ptr<SavedRegistry>> saved_;
    std::unique_ptr<SavedRegistry> closeAtOnce_;
    ui::Process companion_;
    std::unique_ptr<Manager> manager_;
};

// Each case starts a fresh manager and empties the notify log, so its expected text counts only
// that command's notifications.
TEST_F(CompanionLaunchTest, AMissingLibraryIsReportedBetweenTheTwoNotifications) {
    struct Case {
        int command;
        const wchar_t* message;
    } cases[] = {
        {kQuilletConfig, L"Failed to load QuilletConfig"},
        {kFileManage, L"Failed to load AdminFileManager"},
    };
    StartCompanion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DeleteFileW(kNotifyLog.c_str());
        ASSERT_TRUE(StartManager({})) << ui::LastError();
        ASSERT_TRUE(ui::Click(manager_->Main(), c.command)) << ui::LastError();
        HWND box = ui::WaitMessageBox(manager_->Pid(), admin_testkit::kAppName);
        ASSERT_NE(box, nullptr) << ui::LastError();
        EXPECT_EQ(ui::MessageBoxText(box), c.message);
        EXPECT_EQ(ui::MessageBoxButtons(box), std::vector<int>{IDOK});
        // While the box is up only the first notification has arrived; the second comes after the
        // box is answered.
        EXPECT_EQ(Notifications(), "0x0400 0 0\r\n");
        ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
        // The second line is written asynchronously by the companion, so the check is polled
        // rather than made once.
        ASSERT_TRUE(Eventually([&] { return Notifications() == "0x0400 0 0\r\n0x0401 0 0\r\n"; }))
            << Notifications();
        EXPECT_EQ(ui::ItemText(manager_->Main(), kMainStatus), L"");
        manager_->Quit();
    }
}

// No companion is started here, so the manager finds no notification window and must run the
// command anyway.
TEST_F(CompanionLaunchTest, WithoutTheNotificationWindowTheToolStillRuns) {
    ASSERT_TRUE(StartManager({{ConfigDll(), L"QuilletConfig.dll"}})) << ui::LastError();

    ASSERT_TRUE(ui::Click(manager_->Main(), kQuilletConfig)) << ui::LastError();
    ASSERT_TRUE(Eventually([] { return ReadBytes(kCallLog).find("QuilletConfig!CFG_Start(1, 1)") != std::string::npos; }));
    // A 500 ms wait without a box shows that the missing window is not reported as an error.
    EXPECT_EQ(ui::WaitMessageBox(manager_->Pid(), admin_testkit::kAppName, 500), nullptr);

    // And its window, when it has one, holds the command until it is closed.
    closeAtOnce_->SetDword(0);
    // With CloseAtOnce now 0, the command stays open until the dialog is cancelled.
    ASSERT_TRUE(ui::Click(manager_->Main(), kQuilletConfig)) << ui::LastError();
    HWND config = ui::WaitWindow(manager_->Pid(), L"Quillet Config", L"#32770");
    ASSERT_NE(config, nullptr) << ui::LastError();
    ASSERT_TRUE(ui::Click(config, IDCANCEL)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(config));
    EXPECT_EQ(ui::ItemText(manager_->Main(), kMainStatus), L"");
    // No companion ran, so nothing ever created the notify log.
    EXPECT_FALSE(Exists(kNotifyLog));
}

TEST_F(CompanionLaunchTest, ALibraryWithoutTheExportShowsNothing) {
    StartCompanion();
    // The same export-less library is copied under both names, so both commands find a library but
    // no entry point.
    ASSERT_TRUE(StartManager({{NoExportDll(), L"QuilletConfig.dll"}, {NoExportDll(), L"QuilletAdminFileMgr.dll"}}))
        << ui::LastError();
    for (int command : {kQuilletConfig, kFileManage}) {
        SCOPED_TRACE(command);
        DeleteFileW(kNotifyLog.c_str());
        ASSERT_TRUE(ui::Click(manager_->Main(), command)) << ui::LastError();
        ASSERT_TRUE(Eventually([&] { return Notifications() == "0x0400 0 0\r\n0x0401 0 0\r\n"; }))
            << Notifications();
        // Both notifications came and went with no error box in the following 300 ms.
        EXPECT_EQ(ui::WaitMessageBox(manager_->Pid(), admin_testkit::kAppName, 300), nullptr);
        EXPECT_EQ(ui::ItemText(manager_->Main(), kMainStatus), L"");
    }
}

TEST_F(CompanionLaunchTest, TheFileManagerRunsBetweenTheNotifications) {
    StartCompanion();
    ASSERT_TRUE(StartManager({{FileManagerDll(), L"QuilletAdminFileMgr.dll"}})) << ui::LastError();
    HWND fm = manager_->OpenFileManager();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    // While the file manager window is open only the first notification is present.
    EXPECT_EQ(Notifications(), "0x0400 0 0\r\n");
    ASSERT_TRUE(ui::Click(fm, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(fm));
    // The library is unloaded before the second notification; give a loaded
    // machine time for that (once seen to take over 10 s under Wine).
    ASSERT_TRUE(Eventually([&] { return Notifications() == "0x0400 0 0\r\n0x0401 0 0\r\n"; }, 60000))
        << Notifications();
    EXPECT_EQ(ui::ItemText(manager_->Main(), kMainStatus), L"");
}

// Both commands empty the main dialog's hidden fields first, and running the
// same command again loads its library again.
TEST_F(CompanionLaunchTest, EachCommandClearsTheHiddenFieldsAndRunsAgainFromAFreshLoad) {
    ASSERT_TRUE(StartManager({{ConfigDll(), L"QuilletConfig.dll"}, {FileManagerDll(), L"QuilletAdminFileMgr.dll"}}))
        << ui::LastError();
    HWND main = manager_->Main();
    auto fill = [&] {
        // These are the hidden fields both commands are expected to empty.
        for (int id : {1012, 1013, 1016}) ASSERT_TRUE(ui::SetItemText(main, id, L"left over"));
    };
    auto cleared = [&] {
        for (int id : {1012, 1013, 1016})
            if (!ui::ItemText(main, id).empty()) return false;
        return true;
    };
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        fill();
        ASSERT_TRUE(ui::Click(main, kQuilletConfig)) << ui::LastError();
        ASSERT_TRUE(Eventually([&] {
            const std::string log = ReadBytes(kCallLog);
            size_t calls = 0;
            // The first search needs the full "CFG_Start(1, 1)"; later ones count any "CFG_Start"
            // after it, so a log with two such lines gives 2 on run 2.
            for (size_t at = log.find("CFG_Start(1, 1)"); at != std::string::npos; at = log.find("CFG_Start", at + 1))
                ++calls;
            // Exactly one new call per click; run 2 fails if the first call is repeated or the
            // second is missing.
            return calls == size_t(run);
        }));
        EXPECT_TRUE(Eventually(cleared));

        fill();
        HWND fm = manager_->OpenFileManager();
        ASSERT_NE(fm, nullptr) << ui::LastError();
        // Checked once, not polled, because the fields are cleared before the file manager window
        // opens.
        EXPECT_TRUE(cleared());
        ASSERT_TRUE(ui::Click(fm, IDOK)) << ui::LastError();
        ASSERT_TRUE(ui::WaitGone(fm));
        // The main dialog is disabled while the file manager runs and must be enabled again after
        // it closes.
        EXPECT_TRUE(Eventually([&] { return IsWindowEnabled(main) != FALSE; }));
    }
}

// Loading the library changes nothing of the loading thread: its language is
// set when the file manager starts, never under the loader lock.
TEST(FileManagerLibrary, LoadingItLeavesTheThreadLocaleAlone) {
    constexpr LCID kGerman = 0x0407;
    // A locale other than the default makes any change made while loading visible.
    ASSERT_TRUE(SetThreadLocale(kGerman));
    HMODULE library = LoadLibraryW(FileManagerDll().c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(GetThreadLocale(), kGerman);
    // The entry point must still be exported, so the library itself loaded and not some other
    // file.
    EXPECT_NE(GetProcAddress(library, "FM_Start"), nullptr);
    FreeLibrary(library);
}

// The configuration stand-in's call log falls back to the temporary directory;
// one near the path limit leaves it without a log, never a broken stack.
TEST_F(CompanionLaunchTest, AConfigLogInALongTemporaryDirectoryOverflowsNothing) {
    // A second SavedRegistry for LogFile is deleted so the library falls back to the temporary
    // directory; TearDown restores it first.
    saved_.push_back(std::make_unique<SavedRegistry>(HKEY_LOCAL_MACHINE, kStandIn, L"LogFile"));
    saved_.back()->Delete();
    std::wstring temp = L"C:\\pvfm\\";
    // Starting from 8 characters, each pass adds 31: 8, 39, 70, ..., 225, 256, so the loop stops
    // at 256 characters, just under MAX_PATH.
    while (temp.size() < 240) {
        temp += std::wstring(30, L't') + L"\\";
        CreateDirectoryW(temp.c_str(), nullptr);
    }
    // One wchar_t more than the size passed below, so a value that fills MAX_PATH still ends in a
    // zero.
    wchar_t oldTemp[MAX_PATH + 1] = {}, oldTmp[MAX_PATH + 1] = {};
    GetEnvironmentVariableW(L"TEMP", oldTemp, MAX_PATH);
    GetEnvironmentVariableW(L"TMP", oldTmp, MAX_PATH);
    SetEnvironmentVariableW(L"TEMP", temp.c_str());
    SetEnvironmentVariableW(L"TMP", temp.c_str());

    HMODULE library = LoadLibraryW(ConfigDll().c_str());
    ASSERT_NE(library, nullptr);
    using Start = int(__cdecl*)(int, int);
    auto start = reinterpret_cast<Start>(reinterpret_cast<void*>(GetProcAddress(library, "CFG_Start")));
    ASSERT_NE(start, nullptr);
    // Returning 0 without crashing is the check; there is no log to inspect.
    EXPECT_EQ(start(1, 1), 0);
    FreeLibrary(library);

    // The old values are restored before the directories are removed.
    SetEnvironmentVariableW(L"TEMP", oldTemp);
    SetEnvironmentVariableW(L"TMP", oldTmp);
    // Removing the first 30-character level takes the whole nested tree with it.
    RemoveTree(L"C:\\pvfm\\" + std::wstring(30, L't'));
}

} // namespace
