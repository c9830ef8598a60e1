// "Set Quillet Config..." with either calling convention of CFG_Start: the
// library is not ours, and the manager must outlive whichever it has. The two
// builds of the stand-in differ only in that (C convention, __stdcall).
#include "ManagerSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace shelltest;
namespace ui = uidriver;

namespace {

constexpr int kQuilletConfig = 1025, kStatus = 1009;
const std::wstring kStandIn = L"Software\\ParvionStandIn";

// GetTempPathW returns a path ending in a backslash, so the name is appended directly.
std::wstring TempFile(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}

// Binary mode keeps each \r\n as written, so the text compares byte for byte with Pairs and with
// the expected call line; a file that does not exist reads as an empty string.
std::string ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls every 50 ms for up to 30 s. After the last sleep the predicate is checked again before the
// deadline, so a state reached late still counts.
template <typename Pred>
bool Eventually(Pred pred, DWORD ms = 30000) {
    const ULONGLONG deadline = GetTickCount64() + ms;
    while (!pred()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
    return true;
}

// Each run of the tool is expected to add these two lines to the notify log, so Pairs(2) is four
// lines in that order.
std::string Pairs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "0x0400 0 0\r\n0x0401 0 0\r\n";
    return text;
}

class QuilletConfigLaunch : public ::testing::TestWithParam<const wchar_t*> {
protected:
    // Whether the key already existed is recorded first, so TearDown removes only what this test
    // added. Both logs are deleted before the companion starts, so every later read begins from
    // empty files.
    void SetUp() override {
        standInExisted_ = KeyExists(kStandIn);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kStandIn + L"\\QuilletConfig").c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        RegCloseKey(key);
        ASSERT_TRUE(WriteValue(kStandIn + L"\\QuilletConfig", L"CloseAtOnce", Dword(1)));
        ASSERT_TRUE(WriteValue(kStandIn, L"LogFile", Text(callLog_)));
        DeleteFileW(callLog_.c_str());
        DeleteFileW(notifyLog_.c_str());
        // The notify log's path, in quotes, is the companion's only argument; the companion's
        // window must appear before any test goes on.
        ASSERT_TRUE(ui::Start(ui::WindowsPath(PV_COMPANION_EXE), L"\"" + notifyLog_ + L"\"", L"", {}, companion_))
            << ui::LastError();
        ASSERT_TRUE(Eventually([] { return FindWindowW(L"QUILLETMANAGER", L"QuilletManager") != nullptr; }));
    }

    // The companion first gets WM_CLOSE and five seconds to exit, and is killed only after that.
    void TearDown() override {
        if (companion_.handle) {
            if (HWND window = FindWindowW(L"QUILLETMANAGER", L"QuilletManager")) PostMessageW(window, WM_CLOSE, 0, 0);
            if (!ui::WaitExit(companion_, 5000)) (void)ui::Kill(companion_);
            ui::Close(companion_);
        }
        if (standInExisted_) {
            DeleteValue(kStandIn, L"LogFile");
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, (kStandIn + L"\\QuilletConfig").c_str());
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kStandIn + L"\\QuilletConfig").c_str());
        } else {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, kStandIn.c_str());
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kStandIn.c_str());
        }
        DeleteFileW(callLog_.c_str());
        DeleteFileW(notifyLog_.c_str());
    }

    bool standInExisted_ = false;
    // Named in the LogFile value written in SetUp; each call into the library is recorded there.
    const std::wstring callLog_ = TempFile(L"pv-convention-calls.log");
    const std::wstring notifyLog_ = TempFile(L"pv-convention-notify.log");
    ui::Process companion_;
};

TEST_P(QuilletConfigLaunch, TheToolRunsAndTheManagerLives) {
    // The second argument pairs the parameter's library with the file name QuilletConfig.dll, so
    // each instantiation runs the same manager against one build.
    ManagerSession manager(L"ParvionManager", {{ui::WindowsPath(GetParam()), L"QuilletConfig.dll"}});
    ASSERT_TRUE(manager.Started()) << manager.Failure();
    HWND main = manager.WaitMainDialog();
    ASSERT_TRUE(main) << manager.Failure();

    // Twice: a stack pointer left off by the first call would not survive the second.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(ui::Click(main, kQuilletConfig)) << ui::LastError();
        // The log must match exactly: a missing or extra notification after either click fails the
        // check.
        ASSERT_TRUE(Eventually([&] { return ReadAll(notifyLog_) == Pairs(run); })) << ReadAll(notifyLog_);
    }
    // Both arguments arrived as they were pushed, whoever removed them.
    const std::string calls = ReadAll(callLog_);
    const std::string call = "QuilletConfig!CFG_Start(1, 1) = 0\r\n";
    const size_t first = calls.find(call);
    ASSERT_NE(first, std::string::npos) << calls;
    // From the first call onward the log must hold exactly two identical calls and nothing else,
    // which also checks that both arguments and the return value came through unchanged each time.
    EXPECT_EQ(calls.substr(first), call + call);

    // Still the manager it was: its dialog answers, and it ends as usual.
    EXPECT_EQ(ui::ItemText(main, kStatus), L"");
    EXPECT_TRUE(ui::IsItemEnabled(main, kQuilletConfig));
    ASSERT_TRUE(ui::Click(main, IDCANCEL)) << ui::LastError();
    EXPECT_TRUE(manager.WaitExit()) << ui::LastError();
}

// The names follow the order in Values: index 0 is the C-convention build and index 1 the
// __stdcall build.
INSTANTIATE_TEST_SUITE_P(CallingConventions, QuilletConfigLaunch,
                         ::testing::Values(PV_CONFIG_CDECL_DLL, PV_CONFIG_STDCALL_DLL),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return info.index == 0 ? std::string("C") : std::string("Stdcall");
                         });

} // namespace
