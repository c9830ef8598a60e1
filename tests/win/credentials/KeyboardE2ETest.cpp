// The manager's dialogs driven by real keys (SendInput), as a fast typist and
// a keyboard-only user drive them: focus, default buttons and the dialog
// manager take part, which posted commands skip. Run in English and Japanese.
#include "CredentialFixture.h"
#include "Keyboard.h"

#include "AdminFixture.h"

#include <gtest/gtest.h>

namespace {

using credtest::CallLog;
using credtest::Manager;
using credtest::SavedTree;
namespace ui = uidriver;

// The same dialog control ids as the Japanese tests use.
constexpr int kStatus = 1009, kUser = 1012, kPassword = 1013, kPassword2 = 1016, kSet = 1031, kDelete = 1024;
constexpr int kList = 1037;

// Reads the UI language on every call. Text returns the expected string for the running language,
// so the same test runs in English and in Japanese.
bool Japanese() { return GetUserDefaultUILanguage() == 0x0411; }
std::wstring Text(const wchar_t* english, const wchar_t* japanese) { return Japanese() ? japanese : english; }
std::wstring Forbidden() { return Text(L"Illegal character set.  Try again.", L"使用できない文字です。入力し直してください。"); }
std::wstring TooLong() { return Text(L"Data is too long.  Try again.", L"データが長すぎます。入力し直してください。"); }

// The name as the product libraries receive it: the system code page's bytes, quoted as the call log writes it.
std::string Quoted(const std::wstring& name) {
    // Characters that have no form in the ANSI code page come out as substitutes here, just as the
    // libraries would receive them. For example, L"jiro" becomes "jiro" with its quotes, which
    // matches the call log.
    const int n = WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_ACP, 0, name.c_str(), -1, bytes.data(), n, nullptr, nullptr);
    return "\"" + bytes + "\"";
}

std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

// Checks the condition before the deadline, so a condition that is already true returns at once.
// After that it polls every 20 ms until `ms` have passed.
bool WaitFor(const std::function<bool()>& done, DWORD ms = credtest::kTimeout) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        Sleep(20);
    }
    return true;
}

// Whether the whole text of edit `id` is selected (the next key replaces it).
bool AllSelected(HWND dialog, int id) {
    // EM_GETSEL packs the selection start into the low word and the end into the high word. The
    // whole text is selected when the start is 0 and the end equals the text length.
    const DWORD sel = static_cast<DWORD>(SendMessageW(GetDlgItem(dialog, id), EM_GETSEL, 0, 0));
    return LOWORD(sel) == 0 && HIWORD(sel) == ui::ItemText(dialog, id).size();
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(credtest::CreateKey(credtest::kManagerKey));
        ASSERT_TRUE(credtest::CreateKey(credtest::kGinaKey));
        // The list is seeded so that every GetText of it in the tests can succeed; GetText fails
        // on a missing value.
        ASSERT_TRUE(credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Guest;"));
        manager_ = std::make_unique<Manager>();
        ASSERT_TRUE(manager_->Started()) << std::string(manager_->Error().begin(), manager_->Error().end());
    }
    void TearDown() override { manager_.reset(); }

    // Answers every message box that comes up with OK.
    void AnswerBoxes() {
        while (manager_->BoxAppears(700)) manager_->AnswerBox(IDOK);
    }

    SavedTree oravel_{L"Software\\Oravel"};
    SavedTree standIn_{credtest::kStandInKey};
    CallLog log_;
    std::unique_ptr<Manager> manager_;
};

// Runs every name through every dialog. It checks that the field keeps exactly what was typed,
// that refusals show the rule and call nothing, that accepted names reach the libraries unchanged,
// and that the stored lists change only for accepted names.
TEST_F(Keyboard, ANameIsActedOnOnlyAsItWasTyped) {
    struct Name {
        const char* what;
        std::wstring typed;
        std::wstring refusal;  // empty: the name keeps the rule
    };
    // The double-byte code page changes the outcomes: Japanese names fit or run too long only
    // under 932, and elsewhere they have no form and are forbidden.
    const bool doubleByte = GetACP() == 932;
    // The second name has 69 characters, past the 64-character limit. The last has 32 double-byte
    // characters plus one byte, 65 bytes in all although only 33 characters.
    const Name names[] = {
        {"a slash", L"ab/cd", Forbidden()},
        {"64 bytes and more", std::wstring(64, L'x') + L"alice", TooLong()},
        {"a square bracket", L"a[b", Forbidden()},
        {"a full-width asterisk", L"a\xFF0A" L"b", Forbidden()},
        {"a name that keeps the rule", L"jiro", L""},
        // A code page without Japanese has no form for these names at all.
        {"a Japanese name that fits", L"\x5C71\x7530\x592A\x90CE", doubleByte ? L"" : Forbidden()},
        {"a Japanese name of 65 bytes", std::wstring(32, L'\x3042') + L"x", doubleByte ? TooLong() : Forbidden()},
    };
    struct Dialog {
        const char* what;
        int command;
        std::wstring caption;
        bool enter;  // Enter acts; else the "Set" button after both passwords
        std::vector<std::string> calls;  // the product calls that act on a name
    };
    const Dialog dialogs[] = {
        {"the gate", 1030, Text(L"Admin Authentication", L"管理者の認証"), true,
         {"IsWellknownUser(", "IsUserAuthorized("}},
        {"Register Admin", 1021, Text(L"Register Admin", L"管理者の登録"), true,
         {"IsWellknownUser(", "IsUserAuthorized("}},
        {"Set Password", 1008, Text(L"Set Password", L"パスワードの設定"), false,
         {"GetWinLogonPassword(", "SetWinLogonPasswordEx("}},
        {"Delete Password", 1007, Text(L"Delete Password", L"パスワードの削除"), true,
         {"GetWinLogonPassword(", "DeleteWinLogonPassword("}},
        {"Delete Cert & Priv Key", 1010, Text(L"Delete Certificate & Private Key", L"証明書と秘密鍵の削除"), true,
         {"DeleteUserProfile("}},
        {"Register Well Known User", 1023, Text(L"Register Well Known User", L"WellKnownUser の登録"), true,
         {"IsWellknownUser("}},
    };
    for (const Dialog& d : dialogs) {
        for (const Name& n : names) {
            SCOPED_TRACE(std::string(d.what) + ", " + n.what);
            // Both lists are snapshot on each pass, because accepted names from earlier passes
            // stay stored.
            const auto admins = admin_testkit::Administrators();
            std::wstring wellKnown;
            ASSERT_TRUE(credtest::GetText(credtest::kGinaKey, L"WellknownUserList", wellKnown));
            // The gate is reached by clicking 1030 on the main window and found by its caption.
            // The other dialogs go through Manager::Open.
            HWND dialog = d.command == 1030 ? nullptr : manager_->Open(d.command, d.caption);
            if (d.command == 1030) {
                ASSERT_TRUE(ui::Click(manager_->Main(), 1030)) << ui::LastError();
                dialog = ui::WaitWindow(manager_->Pid(), d.caption, L"#32770", credtest::kTimeout);
            }
            ASSERT_TRUE(dialog) << ui::LastError();
            ASSERT_TRUE(ui::SetItemText(dialog, kUser, L"")) << ui::LastError();  // Set Password starts with a name
            ASSERT_TRUE(uidriver::WaitFocus(dialog, kUser));
            // Cleared only after the dialog is open and focused, so the log holds just the calls
            // caused by typing and acting.
            log_.Clear();

            ASSERT_TRUE(uidriver::TypeText(dialog, n.typed));
            // Keys arrive asynchronously, so the test waits for the length first. The exact
            // compare then shows that no character was dropped or altered.
            EXPECT_TRUE(WaitFor([&] { return ui::ItemText(dialog, kUser).size() >= n.typed.size(); }));
            EXPECT_EQ(ui::ItemText(dialog, kUser), n.typed) << "the field holds what was typed";
            // The refusal must already show while typing, before Enter or Set.
            if (!n.refusal.empty()) {
                EXPECT_EQ(ui::ItemText(dialog, kStatus), n.refusal);
            }
            if (!d.enter) {
                ASSERT_TRUE(ui::SetItemText(dialog, kPassword, L"pw")) << ui::LastError();
                ASSERT_TRUE(ui::SetItemText(dialog, kPassword2, L"pw")) << ui::LastError();
                ASSERT_TRUE(ui::Click(dialog, kSet)) << ui::LastError();
            } else {
                ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
            }

            // A refused name brings no box, and none of this dialog's name calls appear in the
            // log.
            if (!n.refusal.empty()) {
                // Refused: the field again, its text selected, and the rule's text.
                EXPECT_TRUE(WaitFor([&] { return AllSelected(dialog, kUser); })) << "the refused text is selected";
                EXPECT_EQ(ui::ItemText(dialog, kStatus), n.refusal);
                EXPECT_EQ(ui::ItemText(dialog, kUser), n.typed);
                if (manager_->BoxAppears(300)) ADD_FAILURE() << "a box: " << Utf8(manager_->AnswerBox(IDOK));
                for (const std::string& call : d.calls) EXPECT_TRUE(log_.Calls(call).empty()) << log_.Text();
            } else if (d.command != 1030) {
                // Acted on, and on exactly the typed name.
                EXPECT_TRUE(WaitFor([&] { return !log_.Calls(Quoted(n.typed)).empty(); })) << log_.Text();
                AnswerBoxes();
            }
            // Every logged call of this dialog's kind must carry the whole typed name, so no
            // shortened or altered form was passed.
            for (const std::string& line : log_.Calls("("))
                for (const std::string& call : d.calls) {
                    if (line.find(call) != std::string::npos) {
                        EXPECT_NE(line.find(Quoted(n.typed)), std::string::npos) << line;
                    }
                }
            if (d.command == 1030) {
                // A gate left unpassed ends the program: pass it.
                ASSERT_TRUE(ui::SetItemText(dialog, kUser, admin_testkit::kTestAdministrator)) << ui::LastError();
                ASSERT_TRUE(ui::Click(dialog, IDOK)) << ui::LastError();
            } else if (!ui::WaitGone(dialog, 500)) {
                ASSERT_TRUE(ui::Click(dialog, IDCANCEL)) << ui::LastError();
            }
            ASSERT_TRUE(ui::WaitGone(dialog)) << ui::LastError();

            // The lists changed only by a name typed whole.
            auto expectedAdmins = admins;
            // Only an accepted name in Register Admin adds an entry, and only one in Register Well
            // Known User appends the name and a semicolon. For example, "Guest;" becomes
            // "Guest;jiro;".
            if (d.command == 1021 && n.refusal.empty()) expectedAdmins.push_back(n.typed);
            EXPECT_EQ(admin_testkit::Administrators(), expectedAdmins);
            std::wstring nowWellKnown;
            ASSERT_TRUE(credtest::GetText(credtest::kGinaKey, L"WellknownUserList", nowWellKnown));
            EXPECT_EQ(nowWellKnown, d.command == 1023 && n.refusal.empty() ? wellKnown + n.typed + L";" : wellKnown);
        }
    }
}

// The password field gets 128 characters, one past the limit. The confirmation field is filled
// beforehand by SetItemText.
TEST_F(Keyboard, ATooLongPasswordIsKeptAndRefused) {
    HWND dialog = manager_->Open(1008, Text(L"Set Password", L"パスワードの設定"));
    ASSERT_TRUE(dialog) << ui::LastError();
    ASSERT_TRUE(ui::SetItemText(dialog, kUser, L"taro")) << ui::LastError();
    ASSERT_TRUE(ui::SetItemText(dialog, kPassword2, std::wstring(128, L'p'))) << ui::LastError();
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kUser));
    // Tab from the name: the domain box when it takes the focus, then the password.
    for (int tabs = 0; tabs < 2 && uidriver::FocusedId(dialog) != kPassword; ++tabs) {
        ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_TAB}));
        Sleep(300);
    }
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kPassword)) << uidriver::FocusedId(dialog);
    // The final 'q' differs from the 127 before it, so the exact compare shows that the field kept
    // every typed character and did not cut it at 127.
    const std::wstring password = std::wstring(127, L'p') + L"q";
    ASSERT_TRUE(uidriver::TypeText(dialog, password));
    EXPECT_TRUE(WaitFor([&] { return ui::ItemText(dialog, kPassword).size() >= password.size(); }));
    EXPECT_EQ(ui::ItemText(dialog, kPassword), password);
    EXPECT_EQ(ui::ItemText(dialog, kStatus), TooLong());
    log_.Clear();
    ASSERT_TRUE(ui::Click(dialog, kSet)) << ui::LastError();
    // Refused on Set: focus returns to the password with its text selected, and no call reaches
    // ovginaif at all.
    EXPECT_TRUE(WaitFor([&] { return AllSelected(dialog, kPassword) && uidriver::FocusedId(dialog) == kPassword; }));
    EXPECT_EQ(ui::ItemText(dialog, kStatus), TooLong());
    EXPECT_TRUE(log_.Calls("ovginaif!").empty()) << log_.Text();
    ASSERT_TRUE(ui::Click(dialog, IDCANCEL)) << ui::LastError();
}

TEST_F(Keyboard, EnterDeletesTheTypedNameThenEndsTheDialog) {
    struct Case {
        const char* what;
        int command;
        std::wstring caption, mainStatus;
    };
    const Case cases[] = {
        {"Delete Password", 1007, Text(L"Delete Password", L"パスワードの削除"),
         Text(L"Password is deleted", L"パスワードを削除しました")},
        {"Delete Cert & Priv Key", 1010, Text(L"Delete Certificate & Private Key", L"証明書と秘密鍵の削除"),
         Text(L"Certificate and private key are deleted", L"証明書と秘密鍵を削除しました")},
    };
    ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, L"UserPreCheck", 0));
    ASSERT_TRUE(credtest::Force(L"ovginaif", L"DeleteWinLogonPassword", 0));
    const std::wstring profile = std::wstring(credtest::kStandInKey) + L"\\Profiles\\saburo";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values are written before each case, so the certificate case finds them whichever
        // case runs first.
        ASSERT_TRUE(credtest::SetDword(profile, L"Certificate", 1));
        ASSERT_TRUE(credtest::SetDword(profile, L"PrivateKey", 1));
        HWND dialog = manager_->Open(c.command, c.caption);
        ASSERT_TRUE(dialog) << ui::LastError();
        ASSERT_TRUE(uidriver::WaitFocus(dialog, kUser));
        // Before typing, only Delete is the default, so Enter deletes. Afterwards focus and the
        // default move to OK, so a second Enter ends the dialog.
        EXPECT_EQ(uidriver::DefaultButtons(dialog), std::vector<int>{kDelete});
        log_.Clear();
        ASSERT_TRUE(uidriver::TypeText(dialog, L"saburo"));
        ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
        // Focus reaching OK marks the deletion as finished. On failure the status is printed.
        ASSERT_TRUE(uidriver::WaitFocus(dialog, IDOK)) << ui::ItemText(dialog, kStatus);
        EXPECT_FALSE(log_.Calls("\"saburo\"").empty()) << log_.Text();
        EXPECT_EQ(uidriver::DefaultButtons(dialog), std::vector<int>{IDOK});
        ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
        ASSERT_TRUE(ui::WaitGone(dialog)) << ui::LastError();
        EXPECT_TRUE(manager_->WaitMainStatus(c.mainStatus)) << manager_->MainStatus().size();
    }
}

// With only the certificate present, the box reports the missing key. The partial result stays on
// the status with OK enabled, and ending with Escape still leaves that result on the main window.
TEST_F(Keyboard, ACertificateDeletedWithoutItsKeyIsNotReportedCanceled) {
    const std::wstring profile = std::wstring(credtest::kStandInKey) + L"\\Profiles\\saburo";
    ASSERT_TRUE(credtest::SetDword(profile, L"Certificate", 1));
    HWND dialog = manager_->Open(1010, Text(L"Delete Certificate & Private Key", L"証明書と秘密鍵の削除"));
    ASSERT_TRUE(dialog) << ui::LastError();
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kUser));
    ASSERT_TRUE(uidriver::TypeText(dialog, L"saburo"));
    ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
    manager_->AnswerBox(IDOK);  // no private key
    const std::wstring partial = Text(L"Can't delete private key", L"秘密鍵を削除できません");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, partial)) << ui::ItemText(dialog, kStatus).size();
    EXPECT_TRUE(ui::IsItemEnabled(dialog, IDOK));
    ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_ESCAPE}));
    ASSERT_TRUE(ui::WaitGone(dialog)) << ui::LastError();
    EXPECT_TRUE(manager_->WaitMainStatus(partial));
}

// Delete All answered by Enter: No is the default, nothing is emptied, and a
// removal made before the question can still be stored with OK.
TEST_F(Keyboard, EnterAtDeleteAllKeepsTheListAndAnEarlierRemoval) {
    // Three administrators and three well-known users are stored, so entry 1 of each list is a
    // middle entry.
    ASSERT_TRUE(admin_testkit::SetAdministrators({admin_testkit::kTestAdministrator, L"Jiro", L"Saburo"}));
    ASSERT_TRUE(credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Guest;IUSR_;krbtgt;"));
    struct Case {
        const char* what;
        int command;
        std::wstring caption;
    };
    const Case cases[] = {
        {"Unregister Admin", 1022, Text(L"Unregister Admin", L"管理者の登録解除")},
        {"Unregister Well Known User", 1024, Text(L"Unregister Well Known User", L"WellKnownUser の登録解除")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dialog = manager_->Open(c.command, c.caption);
        ASSERT_TRUE(dialog) << ui::LastError();
        ASSERT_TRUE(credtest::SelectCombo(dialog, kList, 1, true));
        ASSERT_TRUE(ui::Click(dialog, kDelete)) << ui::LastError();
        // OK becomes enabled once the removal is made, so the test waits for it before the second
        // click asks Delete All.
        ASSERT_TRUE(WaitFor([&] { return ui::IsItemEnabled(dialog, IDOK); }));
        ASSERT_TRUE(ui::Click(dialog, kDelete)) << ui::LastError();  // now Delete All
        HWND box = ui::WaitMessageBox(manager_->Pid(), credtest::kCaption);
        ASSERT_TRUE(box) << ui::LastError();
        // Enter takes the box's default, No, so the list keeps its two remaining entries.
        ASSERT_TRUE(uidriver::PressKeys(box, {VK_RETURN}));
        ASSERT_TRUE(ui::WaitGone(box)) << ui::LastError();
        EXPECT_EQ(credtest::ComboCount(dialog, kList), 2);
        EXPECT_TRUE(WaitFor([&] { return ui::IsItemEnabled(dialog, IDOK); })) << "OK as before the question";
        ASSERT_TRUE(ui::Click(dialog, IDOK)) << ui::LastError();
        ASSERT_TRUE(ui::WaitGone(dialog)) << ui::LastError();
    }
    // Only entry 1 of each list is gone, stored by OK after the declined Delete All.
    EXPECT_EQ(admin_testkit::Administrators(), (std::vector<std::wstring>{admin_testkit::kTestAdministrator, L"Saburo"}));
    std::wstring list;
    ASSERT_TRUE(credtest::GetText(credtest::kGinaKey, L"WellknownUserList", list));
    EXPECT_EQ(list, L"Guest;krbtgt;");
}

} // namespace
