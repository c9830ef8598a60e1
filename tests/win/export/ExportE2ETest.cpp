// End-to-end: the main dialog's Export command in the real ParvionManager.exe,
// through the save dialog, as an administrator uses it.
#include "ManagerSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace shelltest;
namespace ui = uidriver;

namespace {

constexpr int kExportCommand = 1038;
constexpr int kStatus = 1009;

std::wstring TempPath(const std::wstring& name) {
    wchar_t dir[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + name;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Contents(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Presses Export and answers the save dialog with `path` (empty: cancels it).
bool ExportTo(ManagerSession& manager, HWND main, const std::wstring& path) {
    if (!ui::Click(main, kExportCommand)) return false;
    HWND save = ui::WaitWindow(manager.Pid(), L"Save As", L"#32770");
    if (!save) return false;
    if (path.empty()) return ui::Answer(save, IDCANCEL);
    return ui::FillFileDialog(save, path);
}

class ExportCommand : public ::testing::Test {
protected:
    void TearDown() override {
        for (const wchar_t* name : {L"pv-e2e.ADM", L"pv-e2e.qvx", L"pv-e2e-missing.qvx"})
            DeleteFileW(TempPath(name).c_str());
    }
};

} // namespace

TEST_F(ExportCommand, CancelledFileChoiceSaysSoInTheStatusLine) {
    ManagerSession manager;
    ASSERT_TRUE(manager.Started()) << manager.Failure();
    HWND main = manager.WaitMainDialog();
    ASSERT_TRUE(main) << manager.Failure();

    ASSERT_TRUE(ExportTo(manager, main, L""));
    for (int i = 0; i < 100 && ui::ItemText(main, kStatus).empty(); ++i) Sleep(50);
    EXPECT_EQ(ui::ItemText(main, kStatus), L"Assign correct file name.");
}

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
    EXPECT_EQ(ui::ItemText(main, kStatus), L"");
}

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
