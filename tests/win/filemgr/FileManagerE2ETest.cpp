// The journal file manager driven end to end: the real ParvionManager.exe
// opens it through its "Quillet File Manage..." button, with the stand-in
// client library reporting a flash disk that is an extra Wine drive.
#include "AdminFixture.h"
#include "FileHandler.h"
#include "Harness.h"
#include "JournalText.h"
#include "Keyboard.h"
#include "Win32Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <commctrl.h>
#include <memory>
#include <optional>

using namespace fmtest;
namespace ui = uidriver;

namespace {

// Control identifiers for the file manager dialog and its contents editor. Each one is passed to
// the ui helpers together with the handle of the window that owns the control; the editor
// identifiers are only ever looked up on the editor window.
constexpr int kLocalList = 28002, kLocalRefresh = 28003, kLocalDeleteAll = 28004, kLocalStatus = 28005;
constexpr int kFlashList = 28006, kFlashDeleteAll = 28007, kFlashRefresh = 28008, kLocalCopyAll = 28009;
constexpr int kFlashCopyAll = 28010, kFlashStatus = 28011, kCopyToFlash = 28012, kCopyToLocal = 28013;
constexpr int kEditorText = 28013, kConvert = 28015;
// The drive that the FlashDisk fixture turns into a flash disk. SetUp writes this letter into the
// FlashDrive value, so the client library reports this drive to the manager.
constexpr wchar_t kFlashLetter = L'X';

// Editor() finds the contents editor by this caption together with the dialog class, searching
// only the manager process's windows.
const std::wstring kEditorCaption = L"Quillet Contents Editor";
const std::wstring kQuillet = L"Software\\Oravel\\Quillet";
const std::wstring kQuilletConfig = L"Software\\Oravel\\Quillet\\QuilletConfig";
// SetUp deletes PosX and PosY under this key, so every test opens the dialog at its default place
// unless the test itself saves a position.
const std::wstring kPositionKey = L"Software\\Oravel\\Quillet\\QuilletAdminFileMgr";
// Registry key read by the client library. SetUp sets FlashDrive and LogFile under it, and each
// test can set Force\...\GetDriveLetter to change what the drive query returns.
const std::wstring kStandIn = L"Software\\ParvionStandIn";
// The client library logs its calls to this file. CountCalls searches it for export names, and
// SetUp and TearDown delete it so each test starts with an empty count.
const std::wstring kCallLog = L"C:\\pvfm\\calls.log";

// The buffer is sized one wide character per byte, which is always enough because every ANSI
// character takes at least one byte. It is then cut to the count actually written; if the
// conversion fails that count is 0 and the result is an empty string.
std::wstring Wide(const std::string& ansi) {
    std::wstring wide(ansi.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(),
                                    static_cast<int>(wide.size())));
    return wide;
}

// Two bytes per wide character covers double-byte code pages such as 932. The result is cut to the
// bytes written, so a failed conversion returns an empty string.
std::string Ansi(const std::wstring& wide) {
    std::string ansi(wide.size() * 2, '\0');
    ansi.resize(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(),
                                    static_cast<int>(ansi.size()), nullptr, nullptr));
    return ansi;
}

// The text the ui helper reports for each row, read by index from 0 to ListCount-1. Tests compare
// this to the order the file system lists the files in.
std::vector<std::wstring> Rows(HWND dialog, int list) {
    std::vector<std::wstring> rows;
    const int count = ui::ListCount(dialog, list);
    for (int i = 0; i < count; ++i) rows.push_back(ui::ListItemText(dialog, list, i));
    return rows;
}

// Journal names of the files of one kind, in the order the file system lists them.
std::vector<std::wstring> NamesOnDisk(const std::wstring& dir, const wchar_t* extension,
                                      const std::vector<std::string>& names) {
    // Goes through the files in the order FilesIn returns them and, for each one, adds every
    // journal name that maps to it. A name whose file is missing adds nothing, so comparing this
    // list to the rows also checks which rows appear.
    std::vector<std::wstring> order;
    for (const std::wstring& file : FilesIn(dir, std::wstring(L"*") + extension))
        for (const std::string& name : names)
            if (JournalFile(name, extension) == file) order.push_back(Wide(name));
    return order;
}

// Every match is counted, overlapping ones too, because each search restarts one byte past the
// previous match. A longer export name that contains exportName would also be counted.
int CountCalls(const std::string& exportName) {
    const std::string log = ReadBytes(kCallLog);
    int count = 0;
    for (size_t at = log.find(exportName); at != std::string::npos; at = log.find(exportName, at + 1)) ++count;
    return count;
}

// The names under which files arrive in a folder (created, or renamed into
// place), in the order the file system reports them.
class Arrivals {
public:
    // Directory handles need FILE_FLAG_BACKUP_SEMANTICS, and FILE_FLAG_OVERLAPPED lets Wait time
    // out instead of blocking. Watching starts here, so only changes made after construction are
    // seen: build the watcher before the action that creates the files.
    explicit Arrivals(const std::wstring& folder) {
        dir_ = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        // A manual-reset event that starts unsignalled. Arm resets it before each read is queued.
        event_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        Arm();
    }
    // Pending I/O is cancelled before the handle is closed, so no read is left in flight writing
    // into buffer_ after the object is gone.
    ~Arrivals() {
        if (dir_ != INVALID_HANDLE_VALUE) {
            CancelIo(dir_);
            CloseHandle(dir_);
        }
        if (event_) CloseHandle(event_);
    }
    // False when the directory could not be opened or the first ReadDirectoryChangesW call failed.
    // In that case Wait returns at once with no names.
    bool Watching() const { return armed_; }

    // The journal files (not the pending ones) that arrived, until `count` did.
    std::vector<std::wstring> Wait(size_t count) {
        // Each batch waits at most 20 s. The loop stops early on a timeout, a failed result or a
        // failed re-arm, and returns whatever it has collected, so a shortfall shows up as a
        // mismatch in the caller's comparison instead of a hang.
        while (armed_ && names_.size() < count) {
            if (WaitForSingleObject(event_, 20000) != WAIT_OBJECT_0) break;
            DWORD size = 0;
            if (!GetOverlappedResult(dir_, &overlapped_, &size, FALSE)) break;
            // Walks the chain of FILE_NOTIFY_INFORMATION records in the buffer. A size of 0 means
            // the system dropped the batch, and the loop body does not run.
            for (auto* info = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(buffer_); size;) {
                // FileNameLength is in bytes and the name is not null-terminated, so the length is
                // divided by the size of a wide character.
                const std::wstring name(info->FileName, info->FileNameLength / sizeof(wchar_t));
                const bool arrived = info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_NEW_NAME;
                // Only names ending in .iof count, so temporary names are skipped. A name is kept
                // once, at its first arrival; for example, a file created and later renamed back
                // into place is listed only once.
                if (arrived && name.size() > 4 && name.compare(name.size() - 4, 4, L".iof") == 0 &&
                    std::find(names_.begin(), names_.end(), name) == names_.end())
                    names_.push_back(name);
                // A NextEntryOffset of 0 marks the last record in the batch.
                if (!info->NextEntryOffset) break;
                info = reinterpret_cast<FILE_NOTIFY_INFORMATION*>(reinterpret_cast<BYTE*>(info) + info->NextEntryOffset);
            }
            // Queues the next read so later arrivals are seen. Only after this does the loop check
            // the count again.
            Arm();
        }
        return names_;
    }

private:
    // Each ReadDirectoryChangesW call needs a fresh OVERLAPPED with the event attached. It watches
    // only this directory, not subdirectories, and only file-name changes (create, delete,
    // rename).
    void Arm() {
        ResetEvent(event_);
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = event_;
        armed_ = dir_ != INVALID_HANDLE_VALUE &&
                 ReadDirectoryChangesW(dir_, buffer_, sizeof buffer_, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr,
                                       &overlapped_, nullptr);
    }

    HANDLE dir_ = INVALID_HANDLE_VALUE;
    HANDLE event_ = nullptr;
    OVERLAPPED overlapped_{};
    // ReadDirectoryChangesW requires a DWORD-aligned buffer. 16 KiB holds many notification
    // records per batch.
    alignas(DWORD) BYTE buffer_[16384];
    bool armed_ = false;
    std::vector<std::wstring> names_;
};

class FileManagerTest : public ::testing::Test {
protected:
    // Every value the tests touch is saved before it changes, and TearDown restores it. The
    // defaults set here list the .iof kind, with record protection on and no forced drive query.
    void SetUp() override {
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        // Parents before children: they are put back in the reverse order.
        Save(HKEY_LOCAL_MACHINE, kQuillet, L"");
        recMode_ = Save(HKEY_LOCAL_MACHINE, kQuillet, L"RecMode");
        enableConfig_ = Save(HKEY_LOCAL_MACHINE, kQuillet, L"EnableConfig");
        Save(HKEY_LOCAL_MACHINE, kQuilletConfig, L"");
        machineMode_ = Save(HKEY_LOCAL_MACHINE, kQuilletConfig, L"CompatibleMode");
        Save(HKEY_CURRENT_USER, L"Software\\Oravel", L"");
        Save(HKEY_CURRENT_USER, kQuillet, L"");
        Save(HKEY_CURRENT_USER, kQuilletConfig, L"");
        userMode_ = Save(HKEY_CURRENT_USER, kQuilletConfig, L"CompatibleMode");
        Save(HKEY_CURRENT_USER, kPositionKey, L"");
        // Deleting the saved position makes the dialog open at its default place, which the test
        // that expects 20,20 relies on.
        Save(HKEY_CURRENT_USER, kPositionKey, L"PosX")->Delete();
        Save(HKEY_CURRENT_USER, kPositionKey, L"PosY")->Delete();
        Save(HKEY_LOCAL_MACHINE, kStandIn, L"");
        Save(HKEY_LOCAL_MACHINE, kStandIn, L"FlashDrive")->SetText(std::wstring(1, kFlashLetter));
        Save(HKEY_LOCAL_MACHINE, kStandIn, L"LogFile")->SetText(kCallLog);
        Save(HKEY_LOCAL_MACHINE, kStandIn + L"\\Force", L"");
        Save(HKEY_LOCAL_MACHINE, kStandIn + L"\\Force\\ovcliif", L"");
        // The forced value is removed by default, so the drive query reports kFlashLetter. Tests
        // that set it to 0 make the manager see no flash disk, even in the middle of a test.
        forcedDrive_ = Save(HKEY_LOCAL_MACHINE, kStandIn + L"\\Force\\ovcliif", L"GetDriveLetter");
        forcedDrive_->Delete();

        // RecMode 1 and the machine's CompatibleMode 0, with no user CompatibleMode, are the
        // settings under which the tests expect .iof journals to be listed.
        recMode_->SetDword(1);
        enableConfig_->SetDword(1);
        machineMode_->SetDword(0);
        userMode_->Delete();

        // The flash disk must exist before the manager starts, since the fixture asserts that it
        // is ready and FlashDir() depends on it.
        flash_ = std::make_unique<FlashDisk>(kFlashLetter);
        ASSERT_TRUE(flash_->Ready()) << "cannot make drive X: a flash disk";
        local_ = LocalJournalDir();
        // The local journal directory is emptied and rebuilt with all its parents, so each test
        // sees only the journals it puts there.
        RemoveTree(local_);
        MakeLocalDir();
        // The three libraries are copied into a fresh application directory under the file names
        // the manager loads them by.
        appDir_ = MakeAppDir(L"app", {{FileManagerDll(), L"QuilletAdminFileMgr.dll"},
                                      {ClientDll(), L"ovcliif.dll"},
                                      {LogonDll(), L"ovginaif.dll"}});
        DeleteFileW(kCallLog.c_str());
    }

    // The manager process goes first, so nothing holds the journal files or the drive while they
    // are removed. saved_ is then unwound from the back, which restores children before their
    // parents, as SetUp's order requires.
    void TearDown() override {
        manager_.reset();
        RemoveTree(local_);
        flash_.reset();
        DeleteFileW(kCallLog.c_str());
        while (!saved_.empty()) saved_.pop_back();
    }

    // The fixture owns each SavedRegistry. The returned pointer stays valid until TearDown empties
    // saved_.
    SavedRegistry* Save(HKEY root, const std::wstring& key, const std::wstring& name) {
        saved_.push_back(std::make_unique<SavedRegistry>(root, key, name));
        return saved_.back().get();
    }

    // Creates each prefix that ends just before a backslash. Requiring i > 2 skips the drive root.
    // For example, "C:\a\b\" creates "C:\a" and then "C:\a\b"; the final level is made because
    // local_ ends with a backslash. Creating a level that already exists simply fails and is
    // ignored.
    void MakeLocalDir() {
        for (size_t i = 0; i < local_.size(); ++i) {
            if (local_[i] == L'\\' && i > 2) CreateDirectoryW(local_.substr(0, i).c_str(), nullptr);
        }
    }

    std::wstring FlashDir() const { return flash_->JournalDir(); }

    // A journal file with arbitrary content, at rest (read-only, hidden, system).
    void PutJournal(const std::wstring& dir, const std::string& name, const wchar_t* extension,
                    const std::string& content = std::string(28, 'j')) {
        // Only the last level is created. For the flash directory this is enough, because its
        // parent is the drive root.
        CreateDirectoryW(dir.c_str(), nullptr);
        ASSERT_TRUE(WriteBytes(dir + JournalFile(name, extension), content));
    }

    // A journal written by the engine from its text form, with record protection on.
    std::string PutJournalText(const std::wstring& dir, const std::string& name, int kind, const std::string& text) {
        CreateDirectoryW(dir.c_str(), nullptr);
        Win32FileSystem files;
        CHookHandler hook;
        hook.journalKind = kind;
        CFileHandler handler(files, hook);
        // The handler takes narrow strings, so the directory and the extension-less journal file
        // name are converted to ANSI first.
        handler.SetCurrentJournal(Ansi(dir), Ansi(JournalFile(name, L"")));
        EXPECT_TRUE(WriteJournalText(handler, text, Win32KeyboardLayout()).ok());
        return ReadBytes(dir + JournalFile(name, kind == 1 ? L".rif" : L".iof"));
    }

    // Replaces any earlier manager, which destroys it. Returns nullptr if the process could not be
    // started or the file manager did not open; ui::LastError holds the reason.
    HWND Open(const std::vector<std::wstring>& env = {}) {
        manager_ = std::make_unique<Manager>();
        if (!manager_->Start(appDir_, env)) return nullptr;
        return manager_->OpenFileManager();
    }

    void CloseFileManager(HWND fm) {
        // IDOK is the dialog's End button. Pressing it is the normal way to close, as opposed to
        // the close box used by the position test.
        ASSERT_TRUE(ui::Click(fm, IDOK)) << ui::LastError();
        EXPECT_TRUE(ui::WaitGone(fm));
    }

    // The file manager, and the contents editor on the first row of `list`, opened by a right-click.
    void OpenWithEditor(int list, HWND& fm, HWND& editor) {
        // ASSERT macros only return from this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        fm = Open();
        ASSERT_NE(fm, nullptr) << ui::LastError();
        ASSERT_TRUE(RightClickRow(fm, list, 0));
        editor = Editor();
        ASSERT_NE(editor, nullptr) << ui::LastError();
    }

    // Puts `text` into the editor (when given), presses `button` and waits for the editor to close.
    static void EndEditor(HWND editor, int button, const std::optional<std::wstring>& text = std::nullopt) {
        // The text is only replaced when given. Without it the editor's loaded text is written
        // back unchanged.
        if (text) {
            ASSERT_TRUE(ui::SetItemText(editor, kEditorText, *text)) << ui::LastError();
        }
        ASSERT_TRUE(ui::Click(editor, button)) << ui::LastError();
        ASSERT_TRUE(ui::WaitGone(editor));
    }

    // Message boxes are searched only among the manager process's windows, waiting 10 s by
    // default.
    HWND Box(const std::wstring& caption, DWORD ms = 10000) { return FindBox(manager_->Pid(), caption, ms); }
    HWND Editor() { return ui::WaitWindow(manager_->Pid(), kEditorCaption, L"#32770"); }

    std::vector<std::unique_ptr<SavedRegistry>> saved_;
    SavedRegistry* recMode_ = nullptr;
    SavedRegistry* enableConfig_ = nullptr;
    SavedRegistry* machineMode_ = nullptr;
    SavedRegistry* userMode_ = nullptr;
    SavedRegistry* forcedDrive_ = nullptr;
    std::unique_ptr<FlashDisk> flash_;
    std::wstring local_;
    std::wstring appDir_;
    std::unique_ptr<Manager> manager_;
};

// ---------------------------------------------------------------- listing

TEST_F(FileManagerTest, ListsDecodedNamesOfTheCurrentKindInFileSystemOrder) {
    // A '/' and a byte above 0x7F cannot stand as they are in a file name, so the rows must show
    // names decoded from the file names.
    const std::vector<std::string> localNames = {"Payroll logon", "Caf\xE9", "mail", "a/b+c"};
    for (const std::string& name : localNames) PutJournal(local_, name, L".iof");
    // The .rif journals are of the kind not currently selected, on both drives, and must not be
    // listed.
    PutJournal(local_, "recorded long ago", L".rif");
    PutJournal(FlashDir(), "Bank", L".iof");
    PutJournal(FlashDir(), "Legacy", L".rif");

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    // The expected order comes from FilesIn, not from localNames. The size check makes sure none
    // of the four names was left out of both lists.
    EXPECT_EQ(Rows(fm, kLocalList), NamesOnDisk(local_, L".iof", localNames));
    EXPECT_EQ(Rows(fm, kLocalList).size(), localNames.size());
    EXPECT_EQ(Rows(fm, kFlashList), std::vector<std::wstring>{L"Bank"});
    EXPECT_EQ(ui::ItemText(fm, kLocalStatus), L"Select Journal Name you want to copy.");
    EXPECT_EQ(ui::ItemText(fm, kFlashStatus), L"Double click Journal Name you want to delete.");

    for (int id : {kLocalList, kFlashList}) {
        HWND list = GetDlgItem(fm, id);
        // The lists must be in report view and activate items with two clicks, so a single click
        // only selects.
        EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
        EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_TWOCLICKACTIVATE);
    }
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, WithoutFlashDiskTheRightPaneSaysSoAndCopyingOnlyWarns) {
    // With the drive query forced to 0 the manager finds no flash disk when it opens.
    forcedDrive_->SetDword(0);
    PutJournal(local_, "mail", L".iof");

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    EXPECT_EQ(ui::ItemText(fm, kFlashStatus), L"Can't recognize Flash Disk");
    EXPECT_EQ(ui::ListCount(fm, kFlashList), 0);
    ASSERT_TRUE(ui::ListSelect(fm, kLocalList, {0}));

    // All three copy commands, including copying from the empty flash pane, warn about the missing
    // disk first, before asking to confirm or to make a selection.
    for (int command : {kCopyToFlash, kLocalCopyAll, kCopyToLocal}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(ui::Click(fm, command)) << ui::LastError();
        HWND box = Box(L"Warning");
        ASSERT_NE(box, nullptr) << ui::LastError();
        EXPECT_EQ(ui::MessageBoxText(box), L"Can't recognize Flash Disk");
        ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
        ASSERT_TRUE(ui::WaitGone(box));
    }
    // No copy confirmation followed the warnings, and the flash journal directory was never
    // created.
    EXPECT_EQ(FindBox(manager_->Pid(), L"Copy Confirmation", 500), nullptr);
    EXPECT_FALSE(Exists(FlashDir()));
    EXPECT_EQ(ui::ListCount(fm, kLocalList), 1);
    CloseFileManager(fm);
}

// ---------------------------------------------------------------- deleting

TEST_F(FileManagerTest, DoubleClickDeletesAtOnceAndOnlyThatJournal) {
    PutJournal(local_, "keep", L".iof");
    PutJournal(local_, "drop", L".iof");
    // "drop" exists in both kinds, and only its .iof file may go, since only that kind is listed.
    PutJournal(local_, "drop", L".rif");

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    const auto rows = Rows(fm, kLocalList);
    const int drop = static_cast<int>(std::find(rows.begin(), rows.end(), L"drop") - rows.begin());
    // The index equals the row count when "drop" is not found, so this checks that the row exists.
    ASSERT_LT(drop, 2);

    // Empty space first: it deletes nothing, so once the row's own double-click
    // has taken effect exactly one row is gone.
    ASSERT_TRUE(DoubleClickRow(fm, kLocalList, -1));
    ASSERT_TRUE(DoubleClickRow(fm, kLocalList, drop));
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kLocalList) < 2; }));
    EXPECT_EQ(ui::ListCount(fm, kLocalList), 1);
    // A single-row delete runs without a confirmation box.
    EXPECT_EQ(FindBox(manager_->Pid(), L"Delete Confirmation", 300), nullptr);
    EXPECT_EQ(Rows(fm, kLocalList), std::vector<std::wstring>{L"keep"});
    EXPECT_FALSE(Exists(local_ + JournalFile("drop", L".iof")));
    EXPECT_TRUE(Exists(local_ + JournalFile("drop", L".rif")));
    EXPECT_TRUE(Exists(local_ + JournalFile("keep", L".iof")));
    CloseFileManager(fm);
}

// Everything the mouse does on a list, by keys alone; Enter in a list never
// ends the dialog, and a stray Enter at a "... all" question answers No.
// Runs in both languages.
TEST_F(FileManagerTest, KeyboardAloneReachesEveryRowActionAndKeepsTheDialog) {
    // The expected box captions switch between English and Japanese depending on this check of the
    // user's UI language.
    const bool japanese = GetUserDefaultUILanguage() == 0x0411;
    PutJournal(local_, "keep", L".iof");
    PutJournal(local_, "drop", L".iof");
    PutJournal(FlashDir(), "bank", L".iof");

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    const auto rows = Rows(fm, kLocalList);
    const int drop = static_cast<int>(std::find(rows.begin(), rows.end(), L"drop") - rows.begin());
    ASSERT_LT(drop, 2);
    POINT point{};
    ASSERT_TRUE(ui::ListItemPoint(fm, kLocalList, drop, &point)) << ui::LastError();
    // A real mouse click gives the list keyboard focus, which the key presses below need, and it
    // selects the "drop" row.
    ASSERT_TRUE(ui::MouseClick(point, ui::MouseButton::Left)) << ui::LastError();
    ASSERT_TRUE(ui::WaitFocus(fm, kLocalList));
    ASSERT_TRUE(Eventually([&] { return ui::ListSelected(fm, kLocalList) == std::vector<int>{drop}; }));

    // Enter and Ctrl+Enter in the focused list must not end the dialog. The check waits a full
    // second for the dialog to disappear and expects it not to.
    ASSERT_TRUE(ui::PressKeys(fm, {VK_RETURN}));
    ASSERT_TRUE(ui::PressChord(fm, VK_CONTROL, VK_RETURN));
    EXPECT_FALSE(ui::WaitGone(fm, 1000)) << "Enter in a list closed the file manager";

    // Delete removes the selected row and its file without asking, just as a double-click does.
    ASSERT_TRUE(ui::PressKeys(fm, {VK_DELETE}));
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kLocalList) == 1; }));
    EXPECT_EQ(Rows(fm, kLocalList), std::vector<std::wstring>{L"keep"});
    EXPECT_FALSE(Exists(local_ + JournalFile("drop", L".iof")));
    EXPECT_EQ(FindBox(manager_->Pid(), japanese ? L"削除の確認" : L"Delete Confirmation", 300), nullptr);

    // Row 0 is now "keep", the only row left. Both keyboard ways of opening the context action
    // must open the editor, and Escape must return focus to the list.
    ASSERT_TRUE(ui::ListSelect(fm, kLocalList, {0})) << ui::LastError();
    for (bool shiftF10 : {true, false}) {
        SCOPED_TRACE(shiftF10 ? "Shift+F10" : "context-menu key");
        ASSERT_TRUE(shiftF10 ? ui::PressChord(fm, VK_SHIFT, VK_F10) : ui::PressKeys(fm, {VK_APPS}));
        HWND editor = Editor();
        ASSERT_NE(editor, nullptr) << ui::LastError();
        ASSERT_TRUE(ui::PressKeys(editor, {VK_ESCAPE}));
        ASSERT_TRUE(ui::WaitGone(editor)) << ui::LastError();
        ASSERT_TRUE(ui::WaitFocus(fm, kLocalList));
    }

    for (int command : {kLocalDeleteAll, kLocalCopyAll}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(ui::Click(fm, command)) << ui::LastError();
        const bool del = command == kLocalDeleteAll;
        HWND box = Box(japanese ? (del ? L"削除の確認" : L"コピーの確認") : (del ? L"Delete Confirmation" : L"Copy Confirmation"));
        ASSERT_NE(box, nullptr) << ui::LastError();
        // Enter answers each "... all" box with No. The checks below show that nothing was deleted
        // or copied: "keep" remains and the flash pane still lists only "bank".
        ASSERT_TRUE(ui::PressKeys(box, {VK_RETURN}));
        ASSERT_TRUE(ui::WaitGone(box)) << ui::LastError();
    }
    EXPECT_EQ(Rows(fm, kLocalList), std::vector<std::wstring>{L"keep"});
    EXPECT_TRUE(Exists(local_ + JournalFile("keep", L".iof")));
    EXPECT_TRUE(Eventually([&] { return Rows(fm, kFlashList) == std::vector<std::wstring>{L"bank"}; }));

    // "End" still ends it, from the keyboard too.
    for (int tabs = 0; tabs < 16 && ui::FocusedId(fm) != IDOK; ++tabs) {
        ASSERT_TRUE(ui::PressKeys(fm, {VK_TAB}));
        Sleep(200);
    }
    ASSERT_EQ(ui::FocusedId(fm), IDOK);
    ASSERT_TRUE(ui::PressKeys(fm, {VK_RETURN}));
    EXPECT_TRUE(ui::WaitGone(fm)) << ui::LastError();
}

TEST_F(FileManagerTest, DeleteAllAsksEvenOnAnEmptyPaneAndSparesTheOtherKind) {
    PutJournal(local_, "one", L".iof");
    PutJournal(local_, "two", L".iof");
    PutJournal(local_, "old", L".rif");

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();

    // The flash pane is empty, yet Delete All still asks and accepts Yes without error.
    ASSERT_TRUE(ui::Click(fm, kFlashDeleteAll)) << ui::LastError();
    HWND box = Box(L"Delete Confirmation");
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(box), L"Are you sure to delete all journal files in Flash Disk?");
    EXPECT_EQ(ui::MessageBoxButtons(box), (std::vector<int>{IDYES, IDNO}));
    ASSERT_TRUE(ui::Answer(box, IDYES)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));

    ASSERT_TRUE(ui::Click(fm, kLocalDeleteAll)) << ui::LastError();
    box = Box(L"Delete Confirmation");
    ASSERT_NE(box, nullptr) << ui::LastError();
    // The trailing space is part of the dialog's message and must match exactly.
    EXPECT_EQ(ui::MessageBoxText(box), L"Are you sure to delete all journal files in Local Settings? ");
    ASSERT_TRUE(ui::Answer(box, IDNO)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));
    EXPECT_EQ(ui::ListCount(fm, kLocalList), 2);
    EXPECT_TRUE(Exists(local_ + JournalFile("one", L".iof")));

    ASSERT_TRUE(ui::Click(fm, kLocalDeleteAll)) << ui::LastError();
    box = Box(L"Delete Confirmation");
    ASSERT_NE(box, nullptr) << ui::LastError();
    ASSERT_TRUE(ui::Answer(box, IDYES)) << ui::LastError();
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kLocalList) == 0; }));
    // Only the listed kind is deleted; the .rif journal is spared.
    EXPECT_EQ(FilesIn(local_, L"*.iof"), std::vector<std::wstring>{});
    EXPECT_TRUE(Exists(local_ + JournalFile("old", L".rif")));
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, AJournalThatCannotBeRemovedKeepsItsRowAndStopsDeleteAll) {
    PutJournal(local_, "busy", L".iof");
    PutJournal(local_, "free", L".iof");
    // Held open without delete sharing, as another program reading it would.
    HANDLE busy = CreateFileW((local_ + JournalFile("busy", L".iof")).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(busy, INVALID_HANDLE_VALUE);

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    // The list order decides whether Delete All reaches "free" before it stops at "busy", so the
    // expected outcome depends on this row.
    const bool busyFirst = ui::ListItemText(fm, kLocalList, 0) == L"busy";
    ASSERT_TRUE(ui::Click(fm, kLocalDeleteAll)) << ui::LastError();
    HWND box = Box(L"Delete Confirmation");
    ASSERT_NE(box, nullptr) << ui::LastError();
    ASSERT_TRUE(ui::Answer(box, IDYES)) << ui::LastError();
    HWND failure = Box(L"QuilletAdminFileMgr");
    ASSERT_NE(failure, nullptr) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(failure), L"The journal file of \"busy\" could not be deleted.");
    ASSERT_TRUE(ui::Answer(failure, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(failure));
    CloseHandle(busy);

    EXPECT_EQ(Rows(fm, kLocalList)[0], L"busy");
    // After the failed attempt the journal keeps its at-rest attributes, read-only, hidden and
    // system (1|2|4 = 7).
    EXPECT_EQ(FileAttributes(local_ + JournalFile("busy", L".iof")), 7u);
    // Delete All stops at the journal it could not remove.
    EXPECT_EQ(Exists(local_ + JournalFile("free", L".iof")), busyFirst);
    CloseFileManager(fm);
}

// ---------------------------------------------------------------- copying

TEST_F(FileManagerTest, CopyAllAsksEvenOnAnEmptyPaneAndReplacesJournalsOfTheSameName) {
    PutJournal(local_, "same", L".iof", "local copy, 28 bytes long...");
    // The contents have different lengths, so the bytes read back show which copy arrived. The
    // .rif file checks that the other kind is not copied.
    PutJournal(local_, "only local", L".iof", std::string(56, 'L'));
    PutJournal(local_, "other kind", L".rif", std::string(20, 'R'));

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();

    // Copy All from an empty flash pane still asks, and the local pane keeps its two rows.
    ASSERT_TRUE(ui::Click(fm, kFlashCopyAll)) << ui::LastError();
    HWND box = Box(L"Copy Confirmation");
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(box), L"Are you sure to copy all journal files from Flash Disk to Local Settings?");
    ASSERT_TRUE(ui::Answer(box, IDYES)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));
    EXPECT_EQ(ui::ListCount(fm, kLocalList), 2);

    // Both strings are 28 bytes long, so only the content, not the size, tells the two "same"
    // journals apart.
    PutJournal(FlashDir(), "same", L".iof", "flash copy, to be replaced..");
    // The journal was added behind the manager's back, so the pane only shows it after Refresh.
    ASSERT_TRUE(ui::Click(fm, kFlashRefresh)) << ui::LastError();
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kFlashList) == 1; }));

    ASSERT_TRUE(ui::Click(fm, kLocalCopyAll)) << ui::LastError();
    box = Box(L"Copy Confirmation");
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(box), L"Are you sure to copy all journal files from Local Settings to Flash Disk?");
    ASSERT_TRUE(ui::Answer(box, IDYES)) << ui::LastError();
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kFlashList) == 2; }));

    EXPECT_EQ(ReadBytes(FlashDir() + JournalFile("same", L".iof")), "local copy, 28 bytes long...");
    EXPECT_EQ(ReadBytes(FlashDir() + JournalFile("only local", L".iof")), std::string(56, 'L'));
    // Copies arrive with the read-only, hidden and system attributes whatever their source had.
    EXPECT_EQ(FileAttributes(FlashDir() + JournalFile("same", L".iof")), 7u);
    EXPECT_EQ(FileAttributes(FlashDir() + JournalFile("only local", L".iof")), 7u);
    EXPECT_FALSE(Exists(FlashDir() + JournalFile("other kind", L".rif")));
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, CopiesTheSelectedRowsInAscendingOrderAndListsTheDestinationOnce) {
    const std::vector<std::string> names = {"alpha", "beta", "gamma", "delta"};
    // Each content is the name padded to 28 bytes with dots; for example, "alpha" gets 23 dots.
    for (const std::string& name : names) PutJournal(local_, name, L".iof", name + std::string(28 - name.size(), '.'));

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    const auto rows = Rows(fm, kLocalList);
    ASSERT_EQ(rows.size(), 4u);

    // Nothing is selected on the flash pane, so the copy only informs and does nothing else.
    ASSERT_TRUE(ui::Click(fm, kCopyToLocal)) << ui::LastError();  // nothing selected on the flash pane
    HWND box = Box(L"Information");
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(box), L"Select Journal Name you want to copy.");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));

    // The rows are selected out of order. The copy must still process them by ascending index: 0,
    // 2, 3.
    ASSERT_TRUE(ui::ListSelect(fm, kLocalList, {3, 0, 2}));
    // The watcher must exist before the click, since it only reports changes made after it was
    // constructed.
    Arrivals changes(FlashDir());
    ASSERT_TRUE(changes.Watching());
    // The count is taken here because opening the file manager already queried the drive.
    const int queriesBefore = CountCalls("GetDriveLetter");
    ASSERT_TRUE(ui::Click(fm, kCopyToFlash)) << ui::LastError();
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kFlashList) == 3; }));
    // One query when the copy starts, one for listing the flash pane once.
    EXPECT_EQ(CountCalls("GetDriveLetter") - queriesBefore, 2);

    std::vector<std::wstring> copied;
    // The expected order is built from rows 0, 2 and 3, the ascending order the copies must arrive
    // in.
    for (int row : {0, 2, 3}) copied.push_back(JournalFile(Ansi(rows[row]), L".iof"));
    for (const std::wstring& file : copied) EXPECT_EQ(FileAttributes(FlashDir() + file), 7u);
    EXPECT_FALSE(Exists(FlashDir() + JournalFile(Ansi(rows[1]), L".iof")));
    // The order in which the copies were put in place, as the file system saw it.
    EXPECT_EQ(changes.Wait(3), copied);
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, ANewFlashJournalDirectoryIsHiddenAndAnExistingOneKeepsItsAttributes) {
    // Wine keeps no read-only bit on directories, so only hidden and system show here.
    const DWORD hidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // The journal directory on the flash root. The first Open creates it, since SetUp left the
    // drive empty.
    const std::wstring dir = flash_->Root() + L"Quillet";
    {
        HWND fm = Open();
        ASSERT_NE(fm, nullptr) << ui::LastError();
        // The directory and read-only bits are masked out, so only hidden and system are compared.
        EXPECT_EQ(Attributes(dir) & ~DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY), hidden);
        CloseFileManager(fm);
        // Quitting makes the next Open start a new manager, which finds the directory already
        // there.
        manager_->Quit();
    }
    // The existing directory is reset to normal attributes, and the second Open must leave them
    // that way.
    SetFileAttributesW(dir.c_str(), FILE_ATTRIBUTE_NORMAL);
    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    EXPECT_EQ(Attributes(dir) & (hidden | FILE_ATTRIBUTE_READONLY), 0u);
    CloseFileManager(fm);
}

// ---------------------------------------------------------------- contents editor

TEST_F(FileManagerTest, TheEditorShowsAnInputRecordJournalAsTextAndOkWritesItBackByteForByte) {
    const std::string before = PutJournalText(local_, "logon", 0, "Ab1");
    // The journal written from "Ab1" takes five 28-byte records. The OK step below must reproduce
    // every byte of it.
    ASSERT_EQ(before.size(), 5u * 28u);

    HWND fm = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithEditor(kLocalList, fm, editor));
    EXPECT_EQ(ui::ItemText(editor, kEditorText), L"Ab1");
    // Convert is shown only for the other journal kind; an input record journal hides it.
    EXPECT_FALSE(ui::IsItemVisible(editor, kConvert));

    ASSERT_NO_FATAL_FAILURE(EndEditor(editor, IDOK));
    EXPECT_EQ(ReadBytes(local_ + JournalFile("logon", L".iof")), before);
    EXPECT_EQ(FileAttributes(local_ + JournalFile("logon", L".iof")), 7u);
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, ConvertThenCancelKeepsTheNewInputRecordJournalAndTheMessageRecordsAsTheyWere) {
    // The machine's CompatibleMode 1, with no user value, makes the manager list .rif journals.
    // Kind 1 writes one.
    machineMode_->SetDword(1);
    const std::string rif = PutJournalText(local_, "legacy", 1, "INPUT_MOUSE WM_LBUTTONDOWN 10 20 5 0\r\nxy");
    ASSERT_FALSE(rif.empty());

    HWND fm = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithEditor(kLocalList, fm, editor));
    EXPECT_TRUE(ui::IsItemVisible(editor, kConvert));
    const std::wstring shown = ui::ItemText(editor, kEditorText);
    EXPECT_EQ(shown, L"INPUT_MOUSE WM_LBUTTONDOWN 10 20 5 0\r\nxy");

    const std::wstring iof = local_ + JournalFile("legacy", L".iof");
    ASSERT_TRUE(ui::Click(editor, kConvert)) << ui::LastError();
    // Convert writes the .iof journal at once, so Cancel afterward does not remove it.
    ASSERT_TRUE(Eventually([&] { return Exists(iof); }));
    ASSERT_NO_FATAL_FAILURE(EndEditor(editor, IDCANCEL));

    EXPECT_EQ(ReadBytes(local_ + JournalFile("legacy", L".rif")), rif);
    // The mouse line and the key-up records of "x" and "y".
    EXPECT_EQ(ReadBytes(iof).size(), 3u * 28u);
    EXPECT_EQ(FileAttributes(iof), 7u);
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, EditingOnTheFlashPaneWritesOnTheFlashDisk) {
    const std::string local = PutJournalText(local_, "shared", 0, "local");
    PutJournalText(FlashDir(), "shared", 0, "flash");
    // The engine writes "edited" to a scratch directory only to learn its exact bytes. The file is
    // then deleted, leaving only the expected content.
    const std::string expected = PutJournalText(L"C:\\pvfm\\", "expected", 0, "edited");
    DeleteFileW((L"C:\\pvfm\\" + JournalFile("expected", L".iof")).c_str());

    HWND fm = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithEditor(kFlashList, fm, editor));
    EXPECT_EQ(ui::ItemText(editor, kEditorText), L"flash");
    ASSERT_NO_FATAL_FAILURE(EndEditor(editor, IDOK, L"edited"));

    EXPECT_EQ(ReadBytes(FlashDir() + JournalFile("shared", L".iof")), expected);
    // A local journal of the same name is not touched when its flash namesake is edited.
    EXPECT_EQ(ReadBytes(local_ + JournalFile("shared", L".iof")), local);
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, ALineTooLongIsRefusedWithItsNumberAndTheJournalIsKept) {
    const std::string before = PutJournalText(local_, "logon", 0, "Ab1");

    HWND fm = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithEditor(kLocalList, fm, editor));
    ASSERT_TRUE(ui::SetItemText(editor, kEditorText, L"short\r\n" + std::wstring(256, L'a') + L"\r\nlast")) << ui::LastError();
    ASSERT_TRUE(ui::Click(editor, IDOK)) << ui::LastError();
    HWND box = Box(L"QuilletAdminFileMgr");
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_NE(ui::MessageBoxText(box).find(L"Line 2 "), std::wstring::npos) << ui::MessageBoxText(box);
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));

    // After the refusal the editor stays open, and the journal on disk is unchanged.
    EXPECT_TRUE(IsWindow(editor));  // the edit is still there to be shortened
    EXPECT_EQ(ReadBytes(local_ + JournalFile("logon", L".iof")), before);
    ASSERT_NO_FATAL_FAILURE(EndEditor(editor, IDCANCEL));
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, RightClickOnEmptySpaceOpensNothing) {
    PutJournal(local_, "only", L".iof");
    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    // Row -1 is the list's empty space below the rows.
    ASSERT_TRUE(RightClickRow(fm, kLocalList, -1));
    // Had the empty click opened an editor, the file manager would be disabled
    // under it and this double-click would delete nothing.
    ASSERT_TRUE(DoubleClickRow(fm, kLocalList, 0));
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kLocalList) == 0; }));
    EXPECT_EQ(ui::WaitWindow(manager_->Pid(), kEditorCaption, L"#32770", 0), nullptr);
    CloseFileManager(fm);
}

// A huge file on a flash disk is not taken into the manager's memory: the
// editor refuses it with a message and the manager lives on.
TEST_F(FileManagerTest, AJournalTooLargeToEditIsRefusedAndTheManagerLivesOn) {
    // The file is 1536 MiB (1,610,612,736 bytes). The box gets up to 60 s, since the manager has
    // to look at the file before refusing it.
    const std::wstring huge = FlashDir() + JournalFile("huge", L".iof");
    CreateDirectoryW(FlashDir().c_str(), nullptr);
    HANDLE file = CreateFileW(huge.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    size.QuadPart = 1536LL << 20;  // sparse: nothing is written
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    ASSERT_TRUE(RightClickRow(fm, kFlashList, 0));
    HWND box = Box(L"QuilletAdminFileMgr", 60000);
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_NE(ui::MessageBoxText(box).find(L"too large to edit"), std::wstring::npos) << ui::MessageBoxText(box);
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));
    EXPECT_EQ(ui::WaitWindow(manager_->Pid(), kEditorCaption, L"#32770", 0), nullptr);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(huge.c_str(), GetFileExInfoStandard, &data));
    // Refusing the file must leave its size exactly as created.
    EXPECT_EQ((ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow, ULONGLONG(size.QuadPart));
    CloseFileManager(fm);
    // The manager's main window survives the refusal and the closing of the file manager.
    EXPECT_TRUE(IsWindow(manager_->Main()));
}

TEST_F(FileManagerTest, WithRecMode0JournalsAreReadAndWrittenInTheClear) {
    // With RecMode 0 the journal is stored as the bare concatenation of its input record bytes.
    // The plain lambda builds exactly that, for comparing with what is on disk.
    recMode_->SetDword(0);
    const Win32KeyboardLayout layout;
    auto plain = [&](const std::string& text) {
        std::string bytes;
        for (const InputRecord& r : TextToInputRecords(text, layout).records)
            bytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
        return bytes;
    };
    PutJournal(local_, "plain", L".iof", plain("Ab1"));

    HWND fm = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithEditor(kLocalList, fm, editor));
    EXPECT_EQ(ui::ItemText(editor, kEditorText), L"Ab1");
    ASSERT_NO_FATAL_FAILURE(EndEditor(editor, IDOK, L"xY2"));
    EXPECT_EQ(ReadBytes(local_ + JournalFile("plain", L".iof")), plain("xY2"));
    CloseFileManager(fm);
}

// ---------------------------------------------------------------- the flash disk and the local directory

TEST_F(FileManagerTest, AFlashDiskRemovedWhileOpenIsNoticedByCopyAndRefresh) {
    PutJournal(local_, "mail", L".iof");
    PutJournal(FlashDir(), "bank", L".iof");
    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    ASSERT_EQ(ui::ListCount(fm, kFlashList), 1);

    // The drive query is forced to 0 only after the dialog is open, so the copy itself must notice
    // that the disk is gone.
    forcedDrive_->SetDword(0);
    ASSERT_TRUE(ui::ListSelect(fm, kLocalList, {0}));
    ASSERT_TRUE(ui::Click(fm, kCopyToFlash)) << ui::LastError();
    HWND box = Box(L"Warning");
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(box), L"Can't recognize Flash Disk");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));
    EXPECT_FALSE(Exists(FlashDir() + JournalFile("mail", L".iof")));

    // Refresh asks again, empties the flash pane and shows the status message.
    ASSERT_TRUE(ui::Click(fm, kFlashRefresh)) << ui::LastError();
    ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, kFlashList) == 0; }));
    EXPECT_EQ(ui::ItemText(fm, kFlashStatus), L"Can't recognize Flash Disk");
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, ALocalDirectoryThatCannotBeEnteredLeavesThePaneEmpty) {
    // A file where the last level of the directory should be.
    RemoveTree(local_);
    MakeLocalDir();
    // The last level is removed and a plain file of the same name is written in its place. The
    // name is local_ without its trailing backslash.
    RemoveDirectoryW(local_.substr(0, local_.size() - 1).c_str());
    ASSERT_TRUE(WriteBytes(local_.substr(0, local_.size() - 1), "not a directory", FILE_ATTRIBUTE_NORMAL));

    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    EXPECT_EQ(ui::ListCount(fm, kLocalList), 0);
    EXPECT_EQ(ui::ItemText(fm, kLocalStatus), L"Select Journal Name you want to copy.");
    CloseFileManager(fm);
    // The file is given normal attributes when written, so it can be deleted here.
    DeleteFileW(local_.substr(0, local_.size() - 1).c_str());
}

// ---------------------------------------------------------------- placement and settings

TEST_F(FileManagerTest, OpensAt20_20TopmostAndTheCloseBoxSavesThePosition) {
    // Since SetUp deleted the saved position, the dialog opens at its default place, 20,20.
    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    RECT r{};
    GetWindowRect(fm, &r);
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.top, 20);
    EXPECT_TRUE(GetWindowLongW(fm, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowEnabled(manager_->Main()));  // modal over the manager

    // The move uses SWP_NOACTIVATE and SWP_NOZORDER so only the position changes. Closing through
    // SC_CLOSE must save the position just as End does.
    SetWindowPos(fm, nullptr, 137, 91, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(ui::SysCommand(fm, SC_CLOSE)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(fm));
    DWORD x = 0, y = 0;
    ASSERT_TRUE(ReadDword(HKEY_CURRENT_USER, kPositionKey, L"PosX", &x));
    ASSERT_TRUE(ReadDword(HKEY_CURRENT_USER, kPositionKey, L"PosY", &y));
    EXPECT_EQ(x, 137u);
    EXPECT_EQ(y, 91u);
    EXPECT_TRUE(Eventually([&] { return IsWindowEnabled(manager_->Main()) != FALSE; }));

    // Reopened from the same manager process, the dialog must come back at the saved position.
    fm = manager_->OpenFileManager();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    GetWindowRect(fm, &r);
    EXPECT_EQ(r.left, 137);
    EXPECT_EQ(r.top, 91);
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, TheJournalKindFollowsEnableConfigAndOnlyDwordValuesCount) {
    PutJournal(local_, "input records", L".iof");
    PutJournal(local_, "message records", L".rif");
    struct Case {
        DWORD enableConfig;
        bool userModeIsText;
        const wchar_t* listed;
    } cases[] = {
        {1, false, L"message records"},  // the user's CompatibleMode 1 overrides the machine's 0
        {0, false, L"input records"},    // ignored when EnableConfig is 0
        {1, true, L"input records"},     // a text value counts as missing
    };
    // Each case starts a new manager and quits it afterward, so the registry is read again for
    // every case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        enableConfig_->SetDword(c.enableConfig);
        // A REG_SZ "1" in place of a DWORD must be treated as a missing value.
        if (c.userModeIsText)
            userMode_->SetText(L"1");
        else
            userMode_->SetDword(1);
        HWND fm = Open();
        ASSERT_NE(fm, nullptr) << ui::LastError();
        EXPECT_EQ(Rows(fm, kLocalList), std::vector<std::wstring>{c.listed});
        CloseFileManager(fm);
        manager_->Quit();
    }
}

// In code page 932 the list view does not give "Caf\xE9" back byte for byte:
// every operation must still reach the journal's own file.
TEST_F(FileManagerTest, JapaneseCodePageNamesReachTheirOwnFiles) {
    // A single byte above 0x7F in the name. The same name is written on both drives, so each
    // operation must reach the right one.
    const std::string name = "Caf\xE9";
    PutJournalText(local_, name, 0, "local");
    PutJournalText(FlashDir(), name, 0, "flash");
    const std::string localBytes = ReadBytes(local_ + JournalFile(name, L".iof"));

    // The editor shows the journal itself, and OK writes it rather than a second one.
    HWND fm = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithEditor(kFlashList, fm, editor));
    ASSERT_EQ(ui::ListCount(fm, kLocalList), 1);
    EXPECT_EQ(ui::ItemText(editor, kEditorText), L"flash");
    ASSERT_NO_FATAL_FAILURE(EndEditor(editor, IDOK));
    // Exactly one .iof file remains on the flash disk, which shows OK rewrote the existing journal
    // instead of creating a new one.
    EXPECT_EQ(FilesIn(FlashDir(), L"*.iof"), std::vector<std::wstring>{JournalFile(name, L".iof")});

    // Copying replaces the flash disk's journal of that name.
    ASSERT_TRUE(ui::ListSelect(fm, kLocalList, {0}));
    ASSERT_TRUE(ui::Click(fm, kCopyToFlash)) << ui::LastError();
    // The copy is finished when the flash file's bytes equal the local journal's bytes.
    ASSERT_TRUE(Eventually([&] { return ReadBytes(FlashDir() + JournalFile(name, L".iof")) == localBytes; }));

    // A double-click removes the file with its row, in both panes.
    for (const auto& [list, dir] : {std::pair{kFlashList, FlashDir()}, std::pair{kLocalList, local_}}) {
        ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, list) == 1; }));
        ASSERT_TRUE(DoubleClickRow(fm, list, 0));
        ASSERT_TRUE(Eventually([&] { return ui::ListCount(fm, list) == 0; }));
        EXPECT_EQ(FilesIn(dir, L"*.iof"), std::vector<std::wstring>{});
    }
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, JapaneseEditorHasJapaneseCaptions) {
    // Machine mode 1 lists the .rif journal, so the editor also shows its Convert button, whose
    // caption is checked below.
    machineMode_->SetDword(1);
    PutJournalText(local_, "legacy", 1, "abc");
    HWND fm = nullptr, editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenWithEditor(kLocalList, fm, editor));
    EXPECT_EQ(ui::ItemText(editor, IDOK), L"OK");
    EXPECT_EQ(ui::ItemText(editor, IDCANCEL), L"キャンセル");
    EXPECT_EQ(ui::ItemText(editor, kConvert), L"変換");
    EXPECT_EQ(ui::ItemText(editor, kEditorText), L"abc");
    ASSERT_NO_FATAL_FAILURE(EndEditor(editor, IDCANCEL));
    CloseFileManager(fm);
}

TEST_F(FileManagerTest, JapaneseUserInterfaceShowsJapaneseTexts) {
    // With no flash disk the flash status and the copy warning both show their Japanese texts.
    forcedDrive_->SetDword(0);
    HWND fm = Open();
    ASSERT_NE(fm, nullptr) << ui::LastError();
    EXPECT_EQ(ui::ItemText(fm, IDOK), L"終了");
    // The Japanese template's layout: 165 dialog units high with lists of 100,
    // measured in the height of its 14-unit buttons.
    RECT client{}, end{}, list{};
    GetClientRect(fm, &client);
    GetWindowRect(GetDlgItem(fm, IDOK), &end);
    GetWindowRect(GetDlgItem(fm, kLocalList), &list);
    // Pixels per dialog unit, taken from the 14-unit End button. For example, a 28-pixel button
    // gives 2 pixels per unit, so a 330-pixel client area measures 165 units.
    const double unit = (end.bottom - end.top) / 14.0;
    EXPECT_NEAR((client.bottom - client.top) / unit, 165, 6);
    EXPECT_NEAR((list.bottom - list.top) / unit, 100, 4);
    EXPECT_EQ(ui::ItemText(fm, kLocalStatus), L"コピーするジャーナル名を選択してください");
    EXPECT_EQ(ui::ItemText(fm, kFlashStatus), L"Flash Disk が認識できません");
    // Copying to the missing disk must raise the warning with a Japanese caption and text.
    ASSERT_TRUE(ui::Click(fm, kCopyToFlash)) << ui::LastError();
    HWND box = Box(L"警告");
    ASSERT_NE(box, nullptr) << ui::LastError();
    EXPECT_EQ(ui::MessageBoxText(box), L"Flash Disk が認識できません");
    ASSERT_TRUE(ui::Answer(box, IDOK)) << ui::LastError();
    ASSERT_TRUE(ui::WaitGone(box));
    CloseFileManager(fm);
}

} // namespace
