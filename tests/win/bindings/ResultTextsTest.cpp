// The texts that the dialogs show for the bindings' results, in English and Japanese.
#include "ResultCodes.h"
#include "WinLogonEnv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Answers the message boxes that the code under test shows, recording their texts.
class BoxCatcher {
public:
    // The thread starts in the initializer list, and thread_ is declared after stop_ and texts_,
    // so both are already built when Run begins.
    BoxCatcher() : thread_([this] { Run(); }) {}
    ~BoxCatcher() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Stops the polling thread and joins it before returning texts_, so the vector is read only
    // after the thread has stopped writing it; boxes shown after this call go unanswered, and the
    // destructor's later join is skipped because the thread is no longer joinable.
    std::vector<std::wstring> Texts() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return texts_;
    }

private:
    // Polls every 10 ms for a visible dialog-class window whose caption is the module's name,
    // records the text of its item 0xFFFF, answers it with IDOK and waits until that window is
    // gone, so each box is recorded once.
    void Run() {
        const std::wstring caption = fw::Module::Current().Name();
        while (!stop_) {
            HWND box = FindWindowW(L"#32770", caption.c_str());
            if (box && IsWindowVisible(box)) {
                texts_.push_back(fw::GetText(GetDlgItem(box, 0xFFFF)));
                SendMessageW(box, WM_COMMAND, IDOK, 0);
                while (IsWindow(box)) Sleep(10);
            }
            Sleep(10);
        }
    }
    std::atomic<bool> stop_{false};
    std::vector<std::wstring> texts_;
    std::thread thread_;
};

// Runs every test once per language id, switching the module's resource language in SetUp and
// restoring US English in TearDown so later tests see the default texts.
class ResultTexts : public ::testing::TestWithParam<LANGID> {
protected:
    void SetUp() override {
        fw::Module::Current().Init(nullptr);
        fw::Module::Current().SetResourceLanguage(GetParam());
    }
    void TearDown() override { fw::Module::Current().SetResourceLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)); }
    bool Japanese() const { return GetParam() == 0x0411; }
};

} // namespace

// Six calls but five expected texts: result 0 shows no box, and codes missing from a step's table
// (-12345 here, and -200 for the verify step) fall back to a text that names the code.
TEST_P(ResultTexts, PasswordBoxShowsTheTabledTextOrTheCode) {
    std::vector<std::wstring> shown;
    {
        BoxCatcher catcher;
        ReportPasswordResult(nullptr, 0);       // no box
        ReportPasswordResult(nullptr, -20);
        ReportPasswordResult(nullptr, -12345);  // not in the table: the box names the code
        ReportPasswordResult(nullptr, -200);
        ReportVerifyResult(nullptr, -200);      // the verify step's table has no -200
        ReportVerifyResult(nullptr, -100);
        shown = catcher.Texts();
    }
    const std::vector<std::wstring> expected =
        Japanese() ? std::vector<std::wstring>{L"指定されたユーザーのパスワードは登録されていません。",
                                               L"ログオン製品のエラー コード -12345 です。",
                                               L"ユーザーが正しくありません。",
                                               L"ログオン製品のエラー コード -200 です。",
                                               L"パスワードが正しくありません。"}
                   : std::vector<std::wstring>{L"Designated User's Password isn't registered.",
                                               L"Error code -12345 of the logon product.", L"Invalid User.",
                                               L"Error code -200 of the logon product.", L"Invalid Password."};
    EXPECT_EQ(shown, expected);
}

TEST_P(ResultTexts, EveryCodeAndDeviceTextExists) {
    for (int code : {-1, -2, -3, -4, -10, -11, -20, -100, -200}) EXPECT_FALSE(PasswordResultText(code).empty()) << code;
    EXPECT_TRUE(PasswordResultText(0).empty());
    for (UINT id : {141u, 142u, 143u, 144u}) EXPECT_FALSE(fw::LoadStr(id).empty()) << id;
    EXPECT_EQ(PasswordResultText(-3), Japanese()
        ? L"データ サーバーとの通信中にパラメーター エラーまたはコマンド エラーが発生しました。"
        : L"Parameter Error or Command Error during communication with data server.");
    // The local entry is the computer name followed by a language-specific suffix.
    EXPECT_EQ(LocalEntryText(), ComputerName() + (Japanese() ? L" (このコンピューター)" : L" (this computer)"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ResultTexts, ::testing::Values(LANGID(0x0409), LANGID(0x0411)));
