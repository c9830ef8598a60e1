// The well-known user dialogs driven from outside the real program, against
// the logon product's key in Wine's registry.
#include "CredentialFixture.h"

#include "AdminFixture.h"

#include <gtest/gtest.h>

namespace {

using credtest::CallLog;
using credtest::Manager;
using credtest::SavedTree;

// kUnregisterCommand and kDelete share the value 1024 without clashing: the first is a command of
// the main dialog, and the second is a button inside the unregister dialog.
constexpr int kRegisterCommand = 1023, kUnregisterCommand = 1024;
// These are control ids inside the two well-known user dialogs: the status line, the name edit,
// the Delete / Delete All button and the combo that lists the stored names.
constexpr int kStatus = 1009, kUser = 1012, kDelete = 1024, kList = 1037;
// There are nine names, each ending in ';'. The first registration into a missing value stores
// this string ahead of the new name, and an unregister dialog opened with no key shows these nine.
constexpr const wchar_t* kDefaults =
    L"Administrator;Guest;IUSR_;IWAM_;VUSR_;SQLDebugger;krbtgt;TsInternetUser;HelpAssistant;";

// Each test starts with the test administrator registered, the key present and no
// WellknownUserList value, so any list a test sees is one it stored itself or the defaults.
class WellKnownUsers : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT failing in SetUp stops the test before its body runs, so no test runs without
        // an administrator or without the key.
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(credtest::CreateKey(credtest::kGinaKey));
        // Removing the value, not emptying it, matters: an empty value is read back as an empty
        // list, while a missing value brings in kDefaults.
        credtest::DeleteValue(credtest::kGinaKey, L"WellknownUserList");
    }
    // The text starts as "<absent>", so a missing value stays distinct from a stored empty string.
    // DeleteAllThenOkStoresAnEmptyList relies on that when it expects L"".
    static std::wstring Stored() {
        std::wstring text = L"<absent>";
        credtest::GetText(credtest::kGinaKey, L"WellknownUserList", text);
        return text;
    }
    // Names are read in the combo's display order, which the unregister tests compare with the
    // stored order.
    static std::vector<std::wstring> Shown(HWND dialog) {
        std::vector<std::wstring> names;
        for (int i = 0; i < credtest::ComboCount(dialog, kList); ++i) names.push_back(credtest::ComboText(dialog, kList, i));
        return names;
    }

    // These members are built before each test body and destroyed after it, so the trees the tests
    // change are named once for every test.
    SavedTree oravel_{L"Software\\Oravel"};
    SavedTree standIn_{credtest::kStandInKey};
    // The log holds library calls as text lines. Tests pick out one function's calls by its
    // "module!name(" prefix.
    CallLog log_;
};

// The name is typed with blanks around it. The dialog trims it, asks the library once, then writes
// kDefaults followed by "svc_backup;".
TEST_F(WellKnownUsers, FirstRegistrationStoresTheDefaultsAndTheNewName) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    HWND dialog = manager.Open(kRegisterCommand, L"Register Well Known User");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Please enter User Name");
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"  svc_backup ")) << uidriver::LastError();
    // The status prompt follows the edit's content, before any button is pressed.
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Click OK button");
    ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
    // The dialog has to be gone before the registry is read, because it writes on OK and then
    // closes.
    ASSERT_TRUE(uidriver::WaitGone(dialog));
    EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User is registered"));
    EXPECT_EQ(Stored(), std::wstring(kDefaults) + L"svc_backup;");
    const auto asked = log_.Calls("ovginaif!IsWellknownUser(");
    ASSERT_EQ(asked.size(), 1u);
    // The logged line carries both the trimmed argument and the result, here 0, meaning the name
    // is not yet well known.
    EXPECT_NE(asked[0].find("(\"svc_backup\") = 0"), std::string::npos) << asked[0];
}

// Three refused inputs each leave the typed text in place and write nothing. A later part then
// removes the key, and OK fails without creating it.
TEST_F(WellKnownUsers, RegisterRefusals) {
    credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Guest;");
    Manager manager;
    ASSERT_TRUE(manager.Started());
    HWND dialog = manager.Open(kRegisterCommand, L"Register Well Known User");
    ASSERT_TRUE(dialog);
    struct Case { std::wstring name; std::wstring status; std::wstring left; };
    // The cases are: only blanks; a name differing only in letter case from the stored "Guest";
    // and a 64-character name, which is refused whole rather than shortened.
    const Case cases[] = {
        {L"   ", L"Please enter User Name", L"   "},
        {L"guest", L"User is already registered", L"guest"},        // the library decides, any letter case
        {std::wstring(64, L'w'), L"Data is too long.  Try again.", std::wstring(64, L'w')},  // never registered cut
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, c.name)) << uidriver::LastError();
        // Typing may already show the text that OK will show (blanks read as
        // no name): clear the line, so that the wait sees OK's own answer.
        ASSERT_TRUE(uidriver::SetItemText(dialog, kStatus, L"")) << uidriver::LastError();
        ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
        // On a timeout the message prints only the length of the status text, which makes an empty
        // line or a stray blank easy to spot.
        EXPECT_TRUE(Manager::WaitItemText(dialog, kStatus, c.status)) << uidriver::ItemText(dialog, kStatus).size();
        EXPECT_EQ(uidriver::ItemText(dialog, kUser), c.left);
    }
    // None of the three refusals touched the stored list.
    EXPECT_EQ(Stored(), L"Guest;");
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User registration is canceled"));

    // Without the key nothing can be stored, and the dialog stays open to say so.
    credtest::DeleteTree(credtest::kGinaKey);
    // The manager process is still running; only the registry key has gone, so the same dialog is
    // opened again against a missing key.
    dialog = manager.Open(kRegisterCommand, L"Register Well Known User");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"svc_backup")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
    EXPECT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Can't register"));
    EXPECT_FALSE(credtest::KeyExists(credtest::kGinaKey));  // never created
}

// The stored list has an empty piece and no final ';'. Deleting only changes the shown list;
// Cancel drops the change, and OK writes the names left in the canonical "name;" form.
TEST_F(WellKnownUsers, UnregisterWritesOnlyOnOk) {
    credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Zeta;;Alpha;Mid");
    {
        Manager manager;
        ASSERT_TRUE(manager.Started());
        HWND dialog = manager.Open(kUnregisterCommand, L"Unregister Well Known User");
        ASSERT_TRUE(dialog);
        // The empty piece between Zeta and Alpha gives no entry, and no sorting takes place.
        EXPECT_EQ(Shown(dialog), (std::vector<std::wstring>{L"Zeta", L"Alpha", L"Mid"}));  // stored order
        EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Select user to delete");
        EXPECT_EQ(uidriver::ItemText(dialog, kDelete), L"Delete All");
        // OK stays disabled until something has been removed from the shown list.
        EXPECT_FALSE(uidriver::IsItemEnabled(dialog, IDOK));

        // Index 1 is "Alpha". Once an entry is selected, the button's caption changes from "Delete
        // All" to "Delete".
        ASSERT_TRUE(credtest::SelectCombo(dialog, kList, 1, true));
        ASSERT_TRUE(Manager::WaitItemText(dialog, kDelete, L"Delete"));
        EXPECT_EQ(uidriver::ListSelected(dialog, kList), std::vector<int>{1});
        EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Click Delete button");
        ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
        ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"User on the shown list is deleted"));
        // After the delete nothing is selected, so the button offers "Delete All" again, and OK is
        // now enabled.
        EXPECT_EQ(uidriver::ItemText(dialog, kDelete), L"Delete All");
        EXPECT_TRUE(uidriver::IsItemEnabled(dialog, IDOK));
        EXPECT_EQ(Shown(dialog), (std::vector<std::wstring>{L"Zeta", L"Mid"}));
        EXPECT_EQ(Stored(), L"Zeta;;Alpha;Mid");  // nothing written before OK

        ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
        EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User deletion is canceled"));
        EXPECT_EQ(Stored(), L"Zeta;;Alpha;Mid");

        dialog = manager.Open(kUnregisterCommand, L"Unregister Well Known User");
        ASSERT_TRUE(dialog);
        // Index 0 is "Zeta", the first stored name.
        ASSERT_TRUE(credtest::SelectCombo(dialog, kList, 0, true));
        ASSERT_TRUE(Manager::WaitItemText(dialog, kDelete, L"Delete"));
        ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
        ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"User on the shown list is deleted"));
        ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
        EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User is deleted"));
        // The write drops the empty piece and ends every name with ';', so "Zeta;;Alpha;Mid" less
        // Zeta becomes "Alpha;Mid;".
        EXPECT_EQ(Stored(), L"Alpha;Mid;");
    }
}

// Delete All asks first. No changes nothing; Yes empties the shown list; OK then stores an empty
// value, which later reads back as an empty list rather than the defaults.
TEST_F(WellKnownUsers, DeleteAllThenOkStoresAnEmptyList) {
    credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Guest;krbtgt;");
    Manager manager;
    ASSERT_TRUE(manager.Started());
    HWND dialog = manager.Open(kUnregisterCommand, L"Unregister Well Known User");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
    // The question box is found through the manager's process id and the product caption.
    HWND box = uidriver::WaitMessageBox(manager.Pid(), credtest::kCaption);
    ASSERT_TRUE(box) << uidriver::LastError();
    EXPECT_EQ(uidriver::MessageBoxButtons(box), (std::vector<int>{IDYES, IDNO}));
    EXPECT_FALSE(uidriver::MessageBoxHasIcon(box));  // as the administrators' own question
    // AnswerBox returns the box text as it was before pressing the button; the trailing blank is
    // part of the product's text.
    EXPECT_EQ(manager.AnswerBox(IDNO), L"Are you sure to delete all Well Known Users? ");
    EXPECT_EQ(Shown(dialog).size(), 2u);
    // Answering No left nothing deleted, so OK is still disabled.
    EXPECT_FALSE(uidriver::IsItemEnabled(dialog, IDOK));
    ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
    EXPECT_EQ(manager.AnswerBox(IDYES), L"Are you sure to delete all Well Known Users? ");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"All Well Known Users on the shown list are deleted"));
    EXPECT_TRUE(Shown(dialog).empty());
    ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User is deleted"));
    // The value is empty, not "<absent>": the value exists but holds no names.
    EXPECT_EQ(Stored(), L"");

    // The next reading is an empty list, not the defaults.
    dialog = manager.Open(kUnregisterCommand, L"Unregister Well Known User");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Shown(dialog).empty());
    ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
}

// "user0001;user0002;..." of exactly `chars` characters, ending in ";".
std::wstring NamesOfLength(std::size_t chars) {
    // Appends 9-character "userNNNN;" pieces while another one fits, then pads the rest with 'x'
    // and a final ';'. For chars = 20: two pieces give 18, 18 + 9 > 20 stops the loop, and 20 - 18
    // - 1 = 1 'x' plus ';' makes 20. The remainder is 0 to 8, so the padding length never goes
    // negative.
    std::wstring text;
    for (int i = 1; text.size() + 9 <= chars; ++i) {
        wchar_t name[16];
        swprintf(name, 16, L"user%04d;", i);
        text += name;
    }
    if (text.size() < chars) text += std::wstring(chars - text.size() - 1, L'x') + L";";
    return text;
}

// Lists at or over the 2047-character limit make a registration fail without changing the value. A
// list long only through empty pieces compacts and registers. A long list can still be
// unregistered name by name.
TEST_F(WellKnownUsers, ALongStoredListLosesNoName) {
    Manager manager;
    ASSERT_TRUE(manager.Started()) << manager.Error();
    // Value sizes in bytes with the terminator; 4098 is what the product's own reading takes.
    for (std::size_t bytes : {4096u, 4098u, 5000u}) {
        SCOPED_TRACE(bytes);
        // The sizes include a two-byte terminator, so 4096 bytes becomes 4096 / 2 - 1 = 2047
        // characters, 4098 becomes 2048 and 5000 becomes 2499.
        const std::wstring stored = NamesOfLength(bytes / 2 - 1);
        ASSERT_TRUE(credtest::SetText(credtest::kGinaKey, L"WellknownUserList", stored));
        HWND dialog = manager.Open(kRegisterCommand, L"Register Well Known User");
        ASSERT_TRUE(dialog) << uidriver::LastError();
        ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"svc_new")) << uidriver::LastError();
        ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
        // Adding a name would pass the 2047 characters the product takes.
        EXPECT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Can't register")) << uidriver::ItemText(dialog, kStatus);
        // The refusal leaves the over-long value exactly as stored, and no name is cut from it.
        EXPECT_EQ(Stored(), stored);
        ASSERT_TRUE(uidriver::Click(dialog, IDCANCEL)) << uidriver::LastError();
        // Waiting for the dialog to close keeps the next round's Open from finding this dialog
        // instead of a fresh one.
        ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();
    }

    // Long only by its empty pieces: the names fit, and none is lost.
    ASSERT_TRUE(credtest::SetText(credtest::kGinaKey, L"WellknownUserList", L"Alice;" + std::wstring(2500, L';') + L"Bob;"));
    HWND dialog = manager.Open(kRegisterCommand, L"Register Well Known User");
    ASSERT_TRUE(dialog) << uidriver::LastError();
    ASSERT_TRUE(uidriver::SetItemText(dialog, kUser, L"svc_new")) << uidriver::LastError();
    ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
    ASSERT_TRUE(uidriver::WaitGone(dialog)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User is registered"));
    // The 2500 empty pieces vanish on write; only the real names and the new one remain.
    EXPECT_EQ(Stored(), L"Alice;Bob;svc_new;");

    // Unregister shows the whole stored list and stores it less the one removed.
    const std::wstring stored = NamesOfLength(2499);
    ASSERT_TRUE(credtest::SetText(credtest::kGinaKey, L"WellknownUserList", stored));
    dialog = manager.Open(kUnregisterCommand, L"Unregister Well Known User");
    ASSERT_TRUE(dialog) << uidriver::LastError();
    const std::vector<std::wstring> shown = Shown(dialog);
    // 277 full pieces make 2493 characters; the remaining 6 become "xxxxx;". That gives 278 names.
    ASSERT_EQ(shown.size(), 2499u / 9 + 1);
    EXPECT_EQ(shown.front(), L"user0001");
    ASSERT_TRUE(credtest::SelectCombo(dialog, kList, 0, true));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kDelete, L"Delete"));
    ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"User on the shown list is deleted"));
    ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
    EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User is deleted"));
    // Removing the first name drops exactly its 9 characters "user0001;". The rest already ends
    // with ';', so the rewrite matches the substring byte for byte.
    EXPECT_EQ(Stored(), stored.substr(9));
}

// With no key, the dialog shows the nine defaults. A delete followed by OK cannot be written, so a
// warning appears and the main status reports a cancel, not a deletion.
TEST_F(WellKnownUsers, AListThatCannotBeWrittenIsNotReportedDeleted) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    credtest::DeleteTree(credtest::kGinaKey);
    HWND dialog = manager.Open(kUnregisterCommand, L"Unregister Well Known User");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Shown(dialog).size(), 9u);  // the defaults stand in for a missing key
    ASSERT_TRUE(credtest::SelectCombo(dialog, kList, 0, true));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kDelete, L"Delete"));
    ASSERT_TRUE(uidriver::Click(dialog, kDelete)) << uidriver::LastError();
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"User on the shown list is deleted"));
    ASSERT_TRUE(uidriver::Click(dialog, IDOK)) << uidriver::LastError();
    HWND box = uidriver::WaitMessageBox(manager.Pid(), credtest::kCaption);
    ASSERT_TRUE(box) << uidriver::LastError();
    EXPECT_TRUE(uidriver::MessageBoxHasIcon(box));  // a warning
    EXPECT_EQ(manager.AnswerBox(IDOK), L"Can't write the Well Known User list. It stays as it was.");
    EXPECT_TRUE(manager.WaitMainStatus(L"Well Known User deletion is canceled"));
}

} // namespace
