// The single-user dialogs driven from outside the real program, against the
// stand-in libraries and their call log.
#include "CredentialFixture.h"

#include "AdminFixture.h"

#include <gtest/gtest.h>

namespace {

using credtest::CallLog;
using credtest::Manager;
using credtest::SavedTree;

// Command identifiers passed to Manager::Open, each paired in these tests with one dialog title:
// 1008 with Set Password, 1007 with Delete Password, 1010 with Delete Certificate & Private Key.
constexpr int kSetCommand = 1008, kDeletePasswordCommand = 1007, kDeleteProfileCommand = 1010;
// Control identifiers inside those dialogs: the status line, the user field, the two password
// fields, and the Set and Delete buttons; the tests read and drive the dialogs only through these
// and IDOK/IDCANCEL.
constexpr int kStatus = 1009, kUser = 1012, kPassword = 1013, kPassword2 = 1016, kSet = 1031, kDelete = 1024;

class PasswordDialogs : public ::testing::Test {
protected:
    // Both checks are fatal, so a failed setup stops the test before its body runs against an
    // unprepared registry.
    void SetUp() override {
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(credtest::CreateKey(credtest::kManagerKey));
    }
    SavedTree oravel_{L"Software\\Oravel"};
    SavedTree standIn_{credtest::kStandInKey};
    CallLog log_;
};

// Fills all three fields, with the same text in both password fields, which brings the dialog to
// its "Click Set button" prompt; an ASSERT failing here returns only from this helper, so the
// calling test keeps going.
void Type(HWND dialog, const std::wstring& user, const std::wstring& password) {
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, user)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::SetItemText(dialog, kPassword, password)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::SetItemText(dialog, kPassword2, password)) << uidriver::LastError();
}

// Each case sets the forced answer of GetWinLogonPassword and the UserPreCheck value, then runs
// one Set and checks the box, the status, and how many pre-check and set calls were logged.
TEST_F(PasswordDialogs, SetPasswordPreCheckDecidesWhetherTheSetCallIsMade) {
    struct Case {
        const char* what;
        int forcedPreCheck;  // 0: the stand-in answers itself (no password stored: -20)
        DWORD userPreCheck;  // 2: the value is absent
        std::wstring box;    // empty: no box
        bool setCalled;
    };
    const Case cases[] = {
        {"unknown user", -10, 2, L"Designated User isn't registered.", false},
        {"a wrong password reads as a wrong user", -100, 2, L"Invalid User.", false},
        {"no password stored yet", 0, 2, L"", true},
        {"pre-check off", -10, 0, L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        credtest::DeleteTree(std::wstring(credtest::kStandInKey) + L"\\Force");
        if (c.forcedPreCheck) credtest::Force(L"ovginaif", L"GetWinLogonPassword", c.forcedPreCheck);
        // A userPreCheck of 2 removes the value, so the manager runs on its default; the first
        // three rows show that the default makes exactly one pre-check call.
        if (c.userPreCheck == 2) credtest::DeleteValue(credtest::kManagerKey, L"UserPreCheck");
        else credtest::SetDword(credtest::kManagerKey, L"UserPreCheck", c.userPreCheck);
        // The log is cleared after the registry is prepared and before the Manager is created, so
        // only this case's calls are counted.
        log_.Clear();

        Manager manager;
        // Error() is wide and is narrowed one character at a time for the message, which keeps
        // only ASCII text intact.
        ASSERT_TRUE(manager.Started()) << std::string(manager.Error().begin(), manager.Error().end());
        HWND dialog = manager.Open(kSetCommand, L"Set Password");
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(uidriver::IsItemEnabled(dialog, IDOK));
        Type(dialog, L"  taro  ", L"Pa,ss=w\\rd");
        EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Click Set button");
        ASSERT_TRUE(uidriver::Click(dialog, kSet)) << uidriver::LastError();
        // A non-empty box means the pre-check refused: the box is answered with OK, the status
        // reports that the device password was not set, and OK stays disabled.
        if (!c.box.empty()) {
            EXPECT_EQ(manager.AnswerBox(IDOK), c.box);
            ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Can't set device password"));
            EXPECT_FALSE(uidriver::IsItemEnabled(dialog, IDOK));
        } else {
            ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Password is set"));
            EXPECT_TRUE(uidriver::IsItemEnabled(dialog, IDOK));
        }
        // Success or refusal, all three fields end up empty.
        for (int id : {kUser, kPassword, kPassword2}) EXPECT_EQ(uidriver::ItemText(dialog, id), L"") << id;

        EXPECT_EQ(log_.Calls("GetWinLogonPassword(").size(), c.userPreCheck == 0 ? 0u : 1u);
        const auto sets = log_.Calls("SetWinLogonPasswordEx(");
        // ASSERT, so sets[0] is never read when no set was logged.
        ASSERT_EQ(sets.size(), c.setCalled ? 1u : 0u);
        if (c.setCalled) {
            // Trimmed name, empty reserved text, the target, the password as typed.
            EXPECT_NE(sets[0].find("\"taro\", \"\", \"Windows Logon\""), std::string::npos) << sets[0];
            EXPECT_NE(sets[0].find("\"Pa,ss=w\\rd\") = 0"), std::string::npos) << sets[0];
            // After a success the dialog is left with OK and its status reaches the main window;
            // after a refusal it is left with Cancel, which reports that the set was canceled.
            ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
            EXPECT_TRUE(manager.WaitMainStatus(L"Password is set"));
        } else {
            ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
            EXPECT_TRUE(manager.WaitMainStatus(L"Set password is canceled"));
        }
    }
}

// Changes one field at a time and checks, after each change, both the status prompt and what stays
// in the field.
TEST_F(PasswordDialogs, SetPasswordFieldsFollowTheRules) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    HWND dialog = manager.Open(kSetCommand, L"Set Password");
    ASSERT_TRUE(dialog);
    // field is the control written, text is the whole text put into it, status is the prompt
    // expected afterward, and left is the field's content afterward.
    struct Step { int field; std::wstring text; std::wstring status; std::wstring left; };
    const Step steps[] = {
        {kUser, L"", L"Please enter User Name", L""},
        // Refused texts stay as typed (the keys that follow add to them).
        {kUser, L"a,b", L"Illegal character set.  Try again.", L"a,b"},
        {kUser, std::wstring(65, L'a'), L"Data is too long.  Try again.", std::wstring(65, L'a')},
        {kUser, L"taro", L"Please enter Password", L"taro"},
        {kPassword, L"pass\tword", L"Illegal character set.  Try again.", L"pass\tword"},
        {kPassword, std::wstring(128, L'x'), L"Data is too long.  Try again.", std::wstring(128, L'x')},
        {kPassword, L"one", L"Re-enter password", L"one"},
        {kPassword2, L"", L"Re-enter password", L""},
        {kPassword2, L"two", L"Click Set button", L"two"},
    };
    // SetItemText replaces the whole field at once, so each check sees the state after the full
    // text and not after single keys.
    for (const auto& s : steps) {
        ASSERT_TRUE(uidriver::SetItemText(dialog, s.field, s.text)) << uidriver::LastError();
        EXPECT_EQ(uidriver::ItemText(dialog, kStatus), s.status) << s.field;
        EXPECT_EQ(uidriver::ItemText(dialog, s.field), s.left) << s.field;
    }
    // The password fields hold "one" and "two", so Set reports a mismatch and clears the first
    // password field but keeps the user name.
    ASSERT_TRUE(uidriver::Click(dialog, kSet)) << uidriver::LastError();
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Password doesn't match.  Enter again"));
    EXPECT_EQ(uidriver::ItemText(dialog, kPassword), L"");
    EXPECT_EQ(uidriver::ItemText(dialog, kUser), L"taro");
    // A name made only of spaces is refused once Set is clicked, with the status going back to
    // asking for a name.
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"   ")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::SetItemText(dialog, kPassword, L"p")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::SetItemText(dialog, kPassword2, L"p")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::Click(dialog, kSet)) << uidriver::LastError();
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Please enter User Name"));
    // No call at all was logged under the "ovginaif!" prefix: neither the refused fields nor the
    // mismatch reached the library.
    EXPECT_TRUE(log_.Calls("ovginaif!").empty());
}

// With the default pre-check, a user with nothing stored stops after GetWinLogonPassword; a box is
// shown and DeleteWinLogonPassword is never called.
TEST_F(PasswordDialogs, DeleteWithNothingStoredMakesNoDeleteCall) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    HWND dialog = manager.Open(kDeletePasswordCommand, L"Delete Password");
    ASSERT_TRUE(dialog);
    // The delete dialog needs only the user field, so its status goes straight from asking for a
    // name to the Delete prompt.
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Please enter User Name");
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"hanako")) << uidriver::LastError();
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Click Delete button");
    ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
    EXPECT_EQ(manager.AnswerBox(IDOK), L"Designated User's Password isn't registered.");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Can't delete password"));
    // The user field is cleared even on failure and OK stays disabled, so the dialog is left with
    // Cancel.
    EXPECT_EQ(uidriver::ItemText(dialog, kUser), L"");
    EXPECT_FALSE(uidriver::IsItemEnabled(dialog, IDOK));
    EXPECT_EQ(log_.Calls("GetWinLogonPassword(").size(), 1u);
    EXPECT_TRUE(log_.Calls("DeleteWinLogonPassword(").empty());
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Delete Password is canceled"));
}

// A password is first stored through the Set dialog, so the delete's pre-check finds it and the
// delete call goes ahead.
TEST_F(PasswordDialogs, DeleteAStoredPassword) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    HWND set = manager.Open(kSetCommand, L"Set Password");
    ASSERT_TRUE(set);
    const std::wstring domain = uidriver::ItemText(set, 1033);
    Type(set, L"hanako", L"secret");
    ASSERT_TRUE(uidriver::Click(set, kSet)) << uidriver::LastError();
    ASSERT_TRUE(Manager::WaitItemText(set, kStatus, L"Password is set"));
    ASSERT_TRUE(uidriver::Click(set, IDOK)) << uidriver::LastError();
    ASSERT_TRUE(manager.WaitMainStatus(L"Password is set"));

    HWND dialog = manager.Open(kDeletePasswordCommand, L"Delete Password");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(uidriver::ItemText(dialog, 1033), domain);  // the same choice, so the same store
    // Wine reports a domain membership without a domain name: that is no domain,
    // so the local entry is the only choice and local accounts are found.
    wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    // The buffer size in characters, including the terminator, as GetComputerNameW takes it.
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(computer, &size));
    EXPECT_EQ(credtest::ComboCount(dialog, 1033), 1);
    EXPECT_EQ(domain, std::wstring(computer) + L" (this computer)");
    EXPECT_FALSE(uidriver::IsItemEnabled(dialog, 1033));
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L" hanako ")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Password is deleted"));
    // A successful delete shows no box.
    EXPECT_FALSE(manager.BoxAppears(300));
    EXPECT_EQ(uidriver::ItemText(dialog, kUser), L"");
    EXPECT_TRUE(uidriver::IsItemEnabled(dialog, IDOK));
    const auto deletes = log_.Calls("DeleteWinLogonPassword(");
    ASSERT_EQ(deletes.size(), 1u);
    // Logged in order: the trimmed name, an empty text, the target, then 1; the call returns 0.
    EXPECT_NE(deletes[0].find("\"hanako\", \"\", \"Windows Logon\", 1) = 0"), std::string::npos) << deletes[0];
    ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Password is deleted"));
}

// The same user, who has neither, is tried once with ovcliif.dll in place and once after
// RemoveLibrary; with the library there are two boxes and two DeleteUserProfile calls, without it
// there are none of either, and the failure status is the same.
TEST_F(PasswordDialogs, DeleteCertificateAndKeyOfAUserWithNeither) {
    struct Case { const char* what; bool library; int boxes; };
    const Case cases[] = {{"library present", true, 2}, {"library missing", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.Clear();
        Manager manager;
        ASSERT_TRUE(manager.Started());
        if (!c.library) {
            ASSERT_TRUE(manager.RemoveLibrary(L"ovcliif.dll"));
        }
        // Cleared a second time, after any library removal, so only calls made by the dialog are
        // counted.
        log_.Clear();
        HWND dialog = manager.Open(kDeleteProfileCommand, L"Delete Certificate & Private Key");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"jiro")) << uidriver::LastError();
        EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Click Delete button");
        ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
        // When the library is present both boxes come up, the certificate box first and then the
        // key box.
        if (c.boxes) {
            EXPECT_EQ(manager.AnswerBox(IDOK), L"Designated user's certificate is not registered.");
            EXPECT_EQ(manager.AnswerBox(IDOK), L"Designated user's private key is not registered.");
        }
        ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Can't delete certificate and private key"));
        EXPECT_FALSE(manager.BoxAppears(300));
        EXPECT_EQ(uidriver::ItemText(dialog, kUser), L"");
        const auto calls = log_.Calls("DeleteUserProfile(");
        ASSERT_EQ(calls.size(), c.library ? 2u : 0u);
        if (c.library) {
            // The two calls differ only in the last argument, 0 and then 1, and both return -20.
            EXPECT_NE(calls[0].find(", 0) = -20"), std::string::npos) << calls[0];
            EXPECT_NE(calls[1].find(", 1) = -20"), std::string::npos) << calls[1];
        }
        ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
        EXPECT_TRUE(manager.WaitMainStatus(L"Delete Certificate & Private Key is canceled"));
    }
}

TEST_F(PasswordDialogs, DeleteCertificateAndKeyWhenOneKindIsMissing) {
    struct Case {
        const char* what;
        bool certificate, key;      // what the user has
        std::vector<std::wstring> boxes;
        std::wstring status;  // also the main window's once the dialog is left
    };
    const Case cases[] = {
        // Once one of the two is deleted, leaving never reads as canceled.
        {"certificate only", true, false, {L"Designated user's private key is not registered."},
         L"Can't delete private key"},
        {"key only", false, true, {L"Designated user's certificate is not registered."},
         L"Can't delete certificate"},
        {"both", true, true, {}, L"Certificate and private key are deleted"},
    };
    Manager manager;
    ASSERT_TRUE(manager.Started()) << std::string(manager.Error().begin(), manager.Error().end());
    const std::wstring profile = std::wstring(credtest::kStandInKey) + L"\\Profiles\\saburo";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the whole profile key first means values from the previous case never carry
        // over.
        credtest::DeleteTree(profile);
        if (c.certificate) {
            ASSERT_TRUE(credtest::SetDword(profile, L"Certificate", 1));
        }
        if (c.key) {
            ASSERT_TRUE(credtest::SetDword(profile, L"PrivateKey", 1));
        }
        HWND dialog = manager.Open(kDeleteProfileCommand, L"Delete Certificate & Private Key");
        ASSERT_TRUE(dialog) << uidriver::LastError();
        ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"saburo")) << uidriver::LastError();
        ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
        // The boxes are answered in the order listed; the "both" case expects none.
        for (const std::wstring& box : c.boxes) EXPECT_EQ(manager.AnswerBox(IDOK), box);
        ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, c.status)) << uidriver::ItemText(dialog, kStatus);
        EXPECT_FALSE(manager.BoxAppears(300));
        EXPECT_EQ(uidriver::ItemText(dialog, kUser), L"");
        // Each case deletes at least one of the two, so OK is enabled here, unlike in the test
        // where the user has neither.
        EXPECT_TRUE(uidriver::IsItemEnabled(dialog, IDOK));
        ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
        EXPECT_TRUE(manager.WaitMainStatus(c.status));
    }
}

// With password sync switched on and NetUserSetInfo forced to fail, SetWinLogonPasswordEx still
// stores the password; the dialog reports the Windows password failure with no box and keeps OK
// disabled.
TEST_F(PasswordDialogs, WindowsPasswordThatCannotBeSetKeepsTheStoredOne) {
    ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, L"EnableSyncPassword", 1));
    ASSERT_TRUE(credtest::Force(L"netapi32", L"NetUserSetInfo", 2221));  // no such user
    credtest::Libraries libs;
    libs.netapi32 = true;
    Manager manager(libs);
    ASSERT_TRUE(manager.Started()) << std::string(manager.Error().begin(), manager.Error().end());
    HWND dialog = manager.Open(kSetCommand, L"Set Password");
    ASSERT_TRUE(dialog) << uidriver::LastError();
    Type(dialog, L"shiro", L"secret");
    ASSERT_TRUE(uidriver::Click(dialog, kSet)) << uidriver::LastError();
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Can't set Windows password"))
        << uidriver::ItemText(dialog, kStatus);
    EXPECT_FALSE(manager.BoxAppears(300));
    EXPECT_FALSE(uidriver::IsItemEnabled(dialog, IDOK));
    for (int id : {kUser, kPassword, kPassword2}) EXPECT_EQ(uidriver::ItemText(dialog, id), L"") << id;
    const auto sets = log_.Calls("SetWinLogonPasswordEx(");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find(" = 0"), std::string::npos) << sets[0];  // stored in the logon product all the same
    EXPECT_EQ(log_.Calls("netapi32!NetUserSetInfo(").size(), 1u);
    // Leaving with Cancel reports that the set was canceled, even though the password was stored.
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Set password is canceled"));
}

// With UserPreCheck 0, DeleteWinLogonPassword is called straight away and returns -20, and the
// dialog shows the same box and status as the pre-check path does.
TEST_F(PasswordDialogs, DeleteWithoutPreCheckReportsTheDeleteCallsOwnCode) {
    ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, L"UserPreCheck", 0));
    Manager manager;
    ASSERT_TRUE(manager.Started()) << std::string(manager.Error().begin(), manager.Error().end());
    HWND dialog = manager.Open(kDeletePasswordCommand, L"Delete Password");
    ASSERT_TRUE(dialog) << uidriver::LastError();
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"hanako")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
    EXPECT_EQ(manager.AnswerBox(IDOK), L"Designated User's Password isn't registered.");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Can't delete password"));
    EXPECT_TRUE(log_.Calls("GetWinLogonPassword(").empty());
    const auto deletes = log_.Calls("DeleteWinLogonPassword(");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_NE(deletes[0].find(" = -20"), std::string::npos) << deletes[0];
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Delete Password is canceled"));
}

} // namespace
