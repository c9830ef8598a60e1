// End-to-end: the main dialog's Export command in the real ParvionManager.exe,
// through the save dialog, as an administrator uses it.
#include "ManagerSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>
#include <iterator>

using namespace shelltest;
namespace ui = uidriver;

namespace {

// This is the main dialog's Export command. kStatus is the main dialog's status line, which the
// cancel test reads.
constexpr int kExportCommand = 1038;
constexpr int kStatus = 1009;

// GetTempPathW's result ends in a backslash, so the name is appended directly.
std::wstring TempPath(const std::wstring& name) {
    wchar_t dir[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

// Any readable attributes count, so a folder also counts as existing.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string.
std::string Contents(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The title depends on the interface language; WaitWindow matches it exactly to find the save
// dialog.
const wchar_t* SaveCaption() { return JapaneseUi() ? L"\u540d\u524d\u3092\u4ed8\u3051\u3066\u4fdd\u5b58" : L"Save As"; }

// The save dialog's file type list.
std::vector<std::wstring> FilterEntries(HWND save) {
    // 0x470 is the common file dialog's file-type combo (cmb1). Its entries are read in list
    // order.
    constexpr int kFileTypes = 0x470;
    std::vector<std::wstring> entries;
    HWND combo = GetDlgItem(save, kFileTypes);
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

// Presses Export and answers the save dialog with `path` (empty: cancels it).
bool ExportTo(ManagerSession& manager, HWND main, const std::wstring& path,
              std::vector<std::wstring>* filters = nullptr) {
    // Returns false if the click fails or no save dialog appears. Otherwise it returns whether the
    // dialog accepted the answer. What the product then shows is left to the caller.
    if (!ui::Click(main, kExportCommand)) return false;
    HWND save = ui::WaitWindow(manager.Pid(), SaveCaption(), L"#32770");
    // The filter list is read before answering, because the save dialog is gone once it is
    // answered.
    if (save && filters) *filters = FilterEntries(save);
    if (!save) return false;
    if (path.empty()) return ui::Answer(save, IDCANCEL);
    return ui::FillFileDialog(save, path);
}

// TearDown removes the temp-folder names these tests write, whether or not a test reached its own
// cleanup.
class ExportCommand : public ::testing::Test {
protected:
    void TearDown() override {
        for (const wchar_t* name : {L"pv-e2e.ADM", L"pv-e2e.qvx", L"pv-e2e-missing.qvx"})
            DeleteFileW(TempPath(name).c_str());
    }
};

} // namespace

// Deletes files, recurses into subfolders, then removes the folder itself. A folder that does not
// exist is quietly skipped. DeleteFileW does not remove read-only files, so callers clear that
// attribute first.
void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(dir + L"\\" + name);
            else DeleteFileW((dir + L"\\" + name).c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(dir.c_str());
}

// The definitions stay in the build tree for the structural check that runs
// after this program, one folder per interface language.
TEST_F(ExportCommand, AdmxNameWritesPolicyDefinitionsInBothLanguages) {
    // Every key is created empty, and no Sorbic key is made; the admx check below relies on that
    // absence.
    ScopedSettingsKey parvion(L"Parvion", {});
    ScopedSettingsKey gina(L"Parvion\\Gina", {});
    ScopedSettingsKey quillet(L"Quillet", {});
    ScopedSettingsKey player(L"Quillet\\QuilletPlayer", {});
    // The product name holds XML special characters, so the adml must show them escaped.
    ASSERT_TRUE(WriteValue(gina.Path(), L"ProductName", Text(L"E2E <product> & \"more\"")));
    ASSERT_TRUE(WriteValue(player.Path(), L"MaxDelay", Dword(33)));
    // Each interface language gets its own folder. Forward slashes from the build path are turned
    // into backslashes before the path is typed into the save dialog.
    std::wstring dir = std::wstring(PV_E2E_DEFINITIONS) + (JapaneseUi() ? L"\\ja" : L"\\en");
    for (wchar_t& c : dir)
        if (c == L'/') c = L'\\';
    // The folder is emptied and recreated, so every file checked afterwards comes from this
    // export.
    RemoveTree(dir);
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));

    ManagerSession manager;
    ASSERT_TRUE(manager.Started()) << manager.Failure();
    HWND main = manager.WaitMainDialog();
    ASSERT_TRUE(main) << manager.Failure();

    std::vector<std::wstring> filters;
    // An .admx name selects the policy definitions. ExportTo also collects the save dialog's
    // filter list before it fills in the name.
    ASSERT_TRUE(ExportTo(manager, main, dir + L"\\Parvion.admx", &filters));
    const std::vector<std::wstring> expected = JapaneseUi()
        ? std::vector<std::wstring>{L"\u30dd\u30ea\u30b7\u30fc \u30c6\u30f3\u30d7\u30ec\u30fc\u30c8 (*.adm)",
                                    L"\u30ec\u30b8\u30b9\u30c8\u30ea\u30d5\u30a1\u30a4\u30eb (*.reg)",
                                    L"\u30dd\u30ea\u30b7\u30fc\u5b9a\u7fa9 (*.admx)",
                                    L"\u3059\u3079\u3066\u306e\u30d5\u30a1\u30a4\u30eb (*.*)"}
        : std::vector<std::wstring>{L"Policy Template (*.adm)", L"Registry File (*.reg)",
                                    L"Policy Definitions (*.admx)", L"All Files (*.*)"};
    EXPECT_EQ(filters, expected);
    HWND box = manager.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(ui::MessageBoxText(box), JapaneseUi()
        ? L"\u30dd\u30ea\u30b7\u30fc \u30c6\u30f3\u30d7\u30ec\u30fc\u30c8\u3092\u30a8\u30af\u30b9\u30dd"
          L"\u30fc\u30c8\u3057\u307e\u3057\u305f\u3000\u3000"
        : L"Succeeded to export policy template    ");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();

    // The definitions sit at the chosen path, with en-US and ja-JP folders beside them each
    // holding a .adml of the same base name.
    const std::string admx = Contents(dir + L"\\Parvion.admx");
    EXPECT_NE(admx.find("<policy name=\"QuilletPlayer\""), std::string::npos);
    EXPECT_EQ(admx.find("<policy name=\"OVCert\""), std::string::npos) << "no Sorbic keys: no Sorbic policies";
    const std::string english = Contents(dir + L"\\en-US\\Parvion.adml");
    EXPECT_NE(english.find("<defaultValue>E2E &lt;product&gt; &amp; &quot;more&quot;</defaultValue>"), std::string::npos);
    EXPECT_NE(english.find("refId=\"MaxDelay\" defaultValue=\"33\""), std::string::npos);
    // The Japanese resources whatever the interface language.
    EXPECT_NE(Contents(dir + L"\\ja-JP\\Parvion.adml").find("\xE3\x83\x9D\xE3\x83\xAA\xE3\x82\xB7\xE3\x83\xBC"),
              std::string::npos);

    // An older set whose Japanese file is read-only stays whole, and the box says why.
    const std::wstring held = TempPath(L"pv-e2e-held");
    RemoveTree(held);
    ASSERT_TRUE(CreateDirectoryW(held.c_str(), nullptr));
    CreateDirectoryW((held + L"\\en-US").c_str(), nullptr);
    CreateDirectoryW((held + L"\\ja-JP").c_str(), nullptr);
    const std::vector<std::wstring> older{held + L"\\Parvion.admx", held + L"\\en-US\\Parvion.adml",
                                          held + L"\\ja-JP\\Parvion.adml"};
    for (const std::wstring& file : older) std::ofstream(file.c_str(), std::ios::binary) << "older";
    // Only the last file of the set is protected, so any earlier file replaced before the failure
    // would show up as changed.
    SetFileAttributesW(older.back().c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(ExportTo(manager, main, older.front()));
    box = manager.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(ui::MessageBoxText(box), JapaneseUi()
        ? L"\u30dd\u30ea\u30b7\u30fc\u5b9a\u7fa9\u306f\u30a8\u30af\u30b9\u30dd\u30fc\u30c8\u3055\u308c\u307e"
          L"\u305b\u3093\u3067\u3057\u305f\u3002\u540c\u3058\u540d\u524d\u306e\u30d5\u30a1\u30a4\u30eb\u304c"
          L"\u8aad\u307f\u53d6\u308a\u5c02\u7528\u304b\u4f7f\u7528\u4e2d\u3001\u307e\u305f\u306f\u30d5\u30a9"
          L"\u30eb\u30c0\u30fc\u3067\u3059\u3002\u65e2\u5b58\u306e\u30d5\u30a1\u30a4\u30eb\u306f\u5909\u66f4"
          L"\u3055\u308c\u3066\u3044\u307e\u305b\u3093\u3002"
        : L"The policy definitions were not exported: a file of that name is read-only, in use or a folder. "
          L"The files already there are unchanged.");
    ASSERT_TRUE(ui::Answer(box, IDOK));
    for (const std::wstring& file : older) EXPECT_EQ(Contents(file), "older");
    // The read-only attribute is cleared first; otherwise RemoveTree could not delete the file.
    SetFileAttributesW(older.back().c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveTree(held);

    // A folder that cannot be written leaves nothing behind.
    const std::wstring missing = dir + L"\\missing";
    // The parent folder does not exist, so writing must fail, and nothing may be created on the
    // way.
    ASSERT_TRUE(ExportTo(manager, main, missing + L"\\Parvion.admx"));
    box = manager.WaitBox();
    // When no message box appears, the save dialog is checked for. If it is still open, the
    // product never received the name and the rest cannot be tested here.
    if (!box) {
        // Wine's save dialog itself refuses a folder that does not exist.
        HWND save = ui::WaitWindow(manager.Pid(), SaveCaption(), L"#32770", 2000);
        ASSERT_TRUE(save) << "neither a message nor the save dialog";
        GTEST_SKIP() << "the save dialog refused the missing folder";
    }
    EXPECT_EQ(ui::MessageBoxText(box), JapaneseUi()
        ? L"\u6b63\u3057\u3044\u30d5\u30a1\u30a4\u30eb\u540d\u3092\u6307\u5b9a\u3057\u3066\u304f\u3060\u3055\u3044"
        : L"Assign correct file name.");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    EXPECT_FALSE(Exists(missing));
}

// Cancelling the file choice gives no box, only a status line. The line is polled for up to 100 ×
// 50 ms = 5 s.
TEST_F(ExportCommand, CancelledFileChoiceSaysSoInTheStatusLine) {
    ManagerSession manager;
    ASSERT_TRUE(manager.Started()) << manager.Failure();
    HWND main = manager.WaitMainDialog();
    ASSERT_TRUE(main) << manager.Failure();

    ASSERT_TRUE(ExportTo(manager, main, L""));
    for (int i = 0; i < 100 && ui::ItemText(main, kStatus).empty(); ++i) Sleep(50);
    EXPECT_EQ(ui::ItemText(main, kStatus), L"Assign correct file name.");
}

// An extension of .adm in any case writes a code-page template without a byte-order mark. Any
// other extension writes a UTF-16 registry file starting with FF FE. Neither success writes to the
// status line.
TEST_F(ExportCommand, AdmNameWritesATemplateAndOtherNamesTheRegistryExport) {
    ScopedSettingsKey parvion(L"Parvion", {});
    ScopedSettingsKey gina(L"Parvion\\Gina", {});
    ScopedSettingsKey quillet(L"Quillet", {});
    ScopedSettingsKey sorbic(L"Sorbic", {});
    ASSERT_TRUE(WriteValue(gina.Path(), L"ProductName", Text(L"E2E product")));

    ManagerSession manager;
    ASSERT_TRUE(manager.Started()) << manager.Failure();
    HWND main = manager.WaitMainDialog();
    ASSERT_TRUE(main) << manager.Failure();

    // Upper-case extension: still a template.
    const std::wstring adm = TempPath(L"pv-e2e.ADM");
    ASSERT_TRUE(ExportTo(manager, main, adm));
    HWND box = manager.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(ui::MessageBoxText(box), L"Succeeded to export policy template    ");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    const std::string templateText = Contents(adm);
    EXPECT_NE(templateText.find("E2E product"), std::string::npos);
    // Any 0xFF byte would fail this check, which covers the FF FE mark at the start.
    EXPECT_EQ(templateText.find('\xFF'), std::string::npos) << "a template has no byte-order mark";

    // Any other name: the registry export. (A name typed without extension
    // takes the selected filter's .adm in Wine's save dialog, so name it.)
    ASSERT_TRUE(ExportTo(manager, main, TempPath(L"pv-e2e.qvx")));
    box = manager.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(ui::MessageBoxText(box), L"Configuration file is exported    ");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    const std::string reg = Contents(TempPath(L"pv-e2e.qvx"));
    ASSERT_GE(reg.size(), 2u);
    EXPECT_EQ(reg.substr(0, 2), std::string("\xFF\xFE"));
    // After a successful export the status line stays empty, unlike after a cancel.
    EXPECT_EQ(ui::ItemText(main, kStatus), L"");
}

// Without a Sorbic key the registry export is incomplete: the 0004 box appears and no file is
// created at the target.
TEST_F(ExportCommand, MissingProductKeyWritesNoFile) {
    ScopedSettingsKey parvion(L"Parvion", {});
    ScopedSettingsKey quillet(L"Quillet", {});
    // No Sorbic key.
    ManagerSession manager;
    ASSERT_TRUE(manager.Started()) << manager.Failure();
    HWND main = manager.WaitMainDialog();
    ASSERT_TRUE(main) << manager.Failure();

    const std::wstring target = TempPath(L"pv-e2e-missing.qvx");
    ASSERT_TRUE(ExportTo(manager, main, target));
    HWND box = manager.WaitBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(ui::MessageBoxText(box), L"Failed to export config. file 0004    ");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    EXPECT_FALSE(Exists(target));
}
