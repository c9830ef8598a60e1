// End-to-end: the real ParvionManager.exe, driven from outside like a user would.
// The same program runs with an English and with a Japanese user interface.
#include "ManagerSession.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace shelltest;
namespace ui = uidriver;

namespace {

constexpr int kStatus = 1009;
// Controls that are hidden in the main dialog; one test fills them with text and expects them to
// be empty again afterwards.
constexpr int kHiddenEdits[] = {1012, 1013, 1016};
// The system-menu command that SysCommand sends to open the version information.
constexpr WPARAM kAboutCommand = 0x0010;
// The registry value under the settings key that OK offers to raise.
const wchar_t* const kVersionValue = L"ADMTemplateVersion";

// The main dialog of a started session; the test stops when there is none.
#define ASSERT_MAIN_DIALOG(session, hwnd)                          \
    ASSERT_TRUE((session).Started()) << (session).Failure();       \
    HWND hwnd = (session).WaitMainDialog();                        \
    ASSERT_TRUE(hwnd) << (session).Failure()

// Strict comparisons, so rectangles that only touch share no pixel: a.right equal to b.left gives
// false.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every child's text in brackets, joined together, so a failure can show what the dialog really
// holds.
std::wstring ControlTexts(HWND window) {
    std::wstring all;
    for (const ui::Child& c : ui::Children(window)) all += L"[" + c.text + L"]";
    return all;
}

} // namespace

TEST(MainDialog, ShowsItsCommandsGroupsAndAnEmptyStatusLine) {
    ManagerSession manager;
    ASSERT_MAIN_DIALOG(manager, main);
    EXPECT_EQ(ui::Text(main), L"Parvion Manager");

    // Expected() supplies the texts of the language the process runs in, so this test covers both
    // the English and the Japanese interface.
    for (const auto& [id, caption] : Expected().commands) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ui::ItemText(main, id), caption);
        EXPECT_TRUE(ui::IsItemVisible(main, id));
        // Wine counts every user as an administrator, so no command is disabled.
        EXPECT_TRUE(ui::IsItemEnabled(main, id));
    }
    EXPECT_TRUE(ui::IsItemVisible(main, kStatus));
    EXPECT_EQ(ui::ItemText(main, kStatus), L"");

    const std::vector<ui::Child> children = ui::Children(main);
    for (const std::wstring& group : Expected().groups) {
        const bool found = std::any_of(children.begin(), children.end(), [&](const ui::Child& c) {
            return c.visible && c.className == L"Button" && c.text == group;
        });
        EXPECT_TRUE(found) << L"no group box \"" << group << L"\" among " << ControlTexts(main);
    }

    // Each of these controls must exist in the template but stay hidden and disabled.
    for (int id : {1004, 1005, 1006, 1008, 1030, 1012, 1013, 1016, 1028, 1029, 1032}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ui::ItemExists(main, id));
        EXPECT_FALSE(ui::IsItemVisible(main, id));
        EXPECT_FALSE(ui::IsItemEnabled(main, id));
    }

    // Every visible control lies inside the dialog, and no two visible buttons share pixels.
    RECT client{};
    GetClientRect(main, &client);
    // The client rectangle is mapped to the screen because that is how the children's rectangles
    // are compared against it.
    MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&client), 2);
    std::vector<ui::Child> buttons;
    for (const ui::Child& c : children) {
        if (!c.visible) continue;
        EXPECT_TRUE(c.rect.left >= client.left && c.rect.top >= client.top && c.rect.right <= client.right &&
                    c.rect.bottom <= client.bottom)
            << "control " << c.id << " reaches outside the dialog";
        // Buttons with id 0xFFFF are left out of the overlap check; a group box is also a Button
        // and would overlap every button it encloses.
        if (c.id != 0xFFFF && c.className == L"Button") buttons.push_back(c);
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(buttons[i].rect, buttons[j].rect)) << buttons[i].id << " overlaps " << buttons[j].id;

    ASSERT_TRUE(ui::Click(main, IDCANCEL));
    EXPECT_TRUE(manager.WaitExit()) << ui::LastError();
}

TEST(MainDialog, AboutItemOfTheSystemMenuOpensTheVersionInformation) {
    ManagerSession manager;
    ASSERT_MAIN_DIALOG(manager, main);

    // Twice: the dialog is modal and comes back after it has been closed.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ui::SysCommand(main, kAboutCommand));
        // The wait is limited to the manager's own process and to the standard dialog class,
        // matched by caption.
        HWND about = ui::WaitWindow(manager.Pid(), Expected().aboutCaption, L"#32770");
        ASSERT_TRUE(about) << ui::LastError();
        const std::vector<ui::Child> children = ui::Children(about);
        EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                                [](const ui::Child& c) { return c.text == Expected().aboutVersion; }));
        EXPECT_EQ(ui::ItemText(about, IDOK), L"OK");
        // The owner has to be main: the test relies on the dialog being modal over the main
        // dialog.
        EXPECT_EQ(GetWindow(about, GW_OWNER), main);

        ASSERT_TRUE(ui::Click(about, IDOK));
        ASSERT_TRUE(ui::WaitGone(about)) << ui::LastError();
        EXPECT_TRUE(IsWindowVisible(main));
    }

    ASSERT_TRUE(ui::Click(main, IDCANCEL));
    EXPECT_TRUE(manager.WaitExit()) << ui::LastError();
}

// OK asks whether to raise the policy template version, then ends the program
// whatever the answer.
struct VersionCase {
    const char* name;
    std::optional<RawValue> before;
    int answer;
    std::optional<RawValue> after;
};

TEST(MainDialog, OkOffersToRaiseThePolicyTemplateVersion) {
    // A DWORD is raised by one (3 becomes 4). An absent value, or one stored as text, becomes
    // DWORD 1 on yes. No leaves whatever was there before.
    const VersionCase cases[] = {
        {"absent, yes", std::nullopt, IDYES, Dword(1)},
        {"3, yes", Dword(3), IDYES, Dword(4)},
        {"text, yes", Text(L"3"), IDYES, Dword(1)},
        {"absent, no", std::nullopt, IDNO, std::nullopt},
        {"3, no", Dword(3), IDNO, Dword(3)},
        {"text, no", Text(L"3"), IDNO, Text(L"3")},
    };
    ScopedSettingsKey key(L"ParvionManager", {kVersionValue});
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets or clears the value itself, so it never depends on what the case before
        // it left behind.
        if (c.before) ASSERT_TRUE(WriteValue(key.Path(), kVersionValue, *c.before));
        else DeleteValue(key.Path(), kVersionValue);

        // A fresh session for each case, since answering the prompt ends the program.
        ManagerSession manager;
        ASSERT_MAIN_DIALOG(manager, main);
        ASSERT_TRUE(ui::Click(main, IDOK));
        HWND prompt = manager.WaitBox();
        ASSERT_TRUE(prompt) << ui::LastError();
        EXPECT_EQ(ui::MessageBoxText(prompt), Expected().versionPrompt);
        EXPECT_EQ(ui::MessageBoxButtons(prompt), (std::vector<int>{IDYES, IDNO}));
        ASSERT_TRUE(ui::Answer(prompt, c.answer));

        // Nothing more is shown: the program ends by itself.
        ASSERT_TRUE(manager.WaitExit()) << ui::LastError();
        // An empty optional on either side means the value is absent.
        EXPECT_EQ(ReadValue(key.Path(), kVersionValue), c.after);
    }
}

TEST(MainDialog, OkWithoutSettingsKeyWritesNothingAndSaysNothing) {
    const std::wstring name = L"PvShellNoKey";
    const std::wstring path = std::wstring(kFamilyKey) + L"\\" + name;
    // The key must not exist beforehand, so the final check shows that nothing recreated it.
    ASSERT_FALSE(KeyExists(path)) << "left over from an earlier run";

    ManagerSession manager(name);
    ASSERT_MAIN_DIALOG(manager, main);
    // The gate needs the key for its administrator list; the key goes once the
    // manager is open, as when the products are removed while it runs.
    ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str()), ERROR_SUCCESS);
    ASSERT_FALSE(KeyExists(path));
    ASSERT_TRUE(ui::Click(main, IDOK));
    HWND prompt = manager.WaitBox();
    ASSERT_TRUE(prompt) << ui::LastError();
    ASSERT_TRUE(ui::Answer(prompt, IDYES));
    ASSERT_TRUE(manager.WaitExit()) << ui::LastError();
    // Even after yes, the missing key is not created again.
    EXPECT_FALSE(KeyExists(path));
}

TEST(MainDialog, CancelAndTheCloseBoxEndWithoutThePrompt) {
    ScopedSettingsKey key(L"ParvionManager", {kVersionValue});
    ASSERT_TRUE(WriteValue(key.Path(), kVersionValue, Dword(3)));

    using Close = bool (*)(HWND);
    // Captureless lambdas convert to the plain function pointer type Close.
    const std::pair<const char*, Close> ways[] = {
        {"Cancel", [](HWND main) { return ui::Click(main, IDCANCEL); }},
        {"close box", [](HWND main) { return ui::SysCommand(main, SC_CLOSE); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        ManagerSession manager;
        ASSERT_MAIN_DIALOG(manager, main);
        ASSERT_TRUE(close(main));
        // A prompt would keep the program running.
        ASSERT_TRUE(manager.WaitExit()) << ui::LastError();
        // The value is still 3, which shows that no prompt raised it, on either way out.
        EXPECT_EQ(ReadValue(key.Path(), kVersionValue), Dword(3));
    }
}

TEST(MainDialog, AnotherFileNameUsesTheSettingsKeyOfThatName) {
    ScopedSettingsKey shipped(L"ParvionManager", {kVersionValue});
    ScopedSettingsKey renamed(L"PvShellRenamed", {kVersionValue});
    ASSERT_TRUE(WriteValue(shipped.Path(), kVersionValue, Dword(20)));
    ASSERT_TRUE(WriteValue(renamed.Path(), kVersionValue, Dword(7)));

    ManagerSession manager(L"PvShellRenamed");
    ASSERT_MAIN_DIALOG(manager, main);
    ASSERT_TRUE(ui::Click(main, IDOK));
    // Message boxes carry the application name, which is the file's base name.
    HWND prompt = ui::WaitMessageBox(manager.Pid(), L"PvShellRenamed");
    ASSERT_TRUE(prompt) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(prompt), Expected().versionPrompt);
    ASSERT_TRUE(ui::Answer(prompt, IDYES));
    ASSERT_TRUE(manager.WaitExit()) << ui::LastError();

    // The renamed program raises its own value from 7 to 8, and the value of the shipped name
    // stays at 20.
    EXPECT_EQ(ReadValue(renamed.Path(), kVersionValue), Dword(8));
    EXPECT_EQ(ReadValue(shipped.Path(), kVersionValue), Dword(20));
}

TEST(MainDialog, MissingCompanionLibrariesAreReportedInFixedEnglish) {
    const std::pair<int, std::wstring> commands[] = {
        {1025, L"Failed to load QuilletConfig"},
        {1017, L"Failed to load AdminFileManager"},
    };
    // SearchPathW returns 0 when the file is not found; found is printed only when it was.
    for (const wchar_t* library : {L"QuilletConfig.dll", L"QuilletAdminFileMgr.dll"}) {
        wchar_t found[MAX_PATH];
        ASSERT_EQ(SearchPathW(nullptr, library, nullptr, MAX_PATH, found, nullptr), 0u)
            << L"the library must be absent, but is at " << found;
    }

    ManagerSession manager;
    ASSERT_MAIN_DIALOG(manager, main);
    for (const auto& [command, message] : commands) {
        // Twice: each run loads the library anew.
        for (int round = 0; round < 2; ++round) {
            // Command and round in one number: 1025 in round 1 traces as 10251.
            SCOPED_TRACE(command * 10 + round);
            // The status line and the hidden edits are filled first, so the checks after the box
            // show that the failed load cleared them.
            ASSERT_TRUE(ui::SetItemText(main, kStatus, L"earlier outcome"));
            for (int id : kHiddenEdits) ASSERT_TRUE(ui::SetItemText(main, id, L"typed"));

            ASSERT_TRUE(ui::Click(main, command));
            HWND box = manager.WaitBox();
            ASSERT_TRUE(box) << ui::LastError();
            EXPECT_EQ(ui::MessageBoxText(box), message);
            // Only an OK button, and the box is owned by the main dialog.
            EXPECT_EQ(ui::MessageBoxButtons(box), std::vector<int>{IDOK});
            EXPECT_EQ(GetWindow(box, GW_OWNER), main);
            ASSERT_TRUE(ui::Answer(box, IDOK));
            ASSERT_TRUE(ui::WaitGone(box)) << ui::LastError();

            EXPECT_EQ(ui::ItemText(main, kStatus), L"");
            for (int id : kHiddenEdits) EXPECT_EQ(ui::ItemText(main, id), L"") << id;
        }
    }

    ASSERT_TRUE(ui::Click(main, IDCANCEL));
    EXPECT_TRUE(manager.WaitExit()) << ui::LastError();
}
