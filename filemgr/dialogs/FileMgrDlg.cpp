/*
 * Runs the two-pane journal manager dialog. Each Pane bundles a list view, its journal directory
 * and the file title behind each row, and each click, button and key handler takes the pane it
 * acts on, with Other giving the opposite one. OnInitDialog creates the global hook and file
 * handlers, applies the stored record protection and journal kind, and then lists both panes.
 * ListPane rebuilds a pane from its directory, and copies relist the destination pane. Deleting,
 * copying and editing go through g_fileHandler by directory and file title, not by the row's shown
 * text.
 */
#include "FileMgrDlg.h"

#include <direct.h>

#include "JournalLocations.h"
#include "JurnalEditorDlg.h"
#include "Locations.h"
#include "ModuleState.h"
#include "Registry.h"
#include "resource.h"

namespace {

// Loads an icon at the system's small-icon size for a copy button. It is loaded without LR_SHARED,
// so the dialog destroys it itself at WM_DESTROY.
HICON LoadSmallIcon(int id) {
    return static_cast<HICON>(LoadImageA(fw::Module::Current().Instance(), MAKEINTRESOURCEA(id), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
}

// Enter in a list means the list's row, not "End": the list asks for the key
// itself, so the dialog manager does not press the default button with it.
LRESULT CALLBACK KeepReturnInList(HWND list, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    // The subclass is removed on WM_NCDESTROY, the last message the list receives, before the
    // default processing runs.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(list, KeepReturnInList, 0);
    LRESULT code = DefSubclassProc(list, message, wparam, lparam);
    // For WM_GETDLGCODE the lparam is the pending MSG or null, hence the null check. Only an Enter
    // key-down gets DLGC_WANTMESSAGE, so Tab and Escape still reach the dialog manager.
    const MSG* key = reinterpret_cast<const MSG*>(lparam);
    if (message == WM_GETDLGCODE && key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
        code |= DLGC_WANTMESSAGE;
    return code;
}

// Fills the resource string's single %s with argument; snprintf cuts the result at 1023
// characters.
std::string FormatText(UINT id, const std::string& argument) {
    const std::string format = fw::LoadStr(id);
    char text[1024];
    snprintf(text, sizeof text, format.c_str(), argument.c_str());
    return text;
}

} // namespace

// Each Pane is built in member order: the local flag, the list and status ids, then the ready,
// failure, delete-all and copy-all strings. The list wrapper stays empty until OnInitDialog. Each
// handler below captures this and passes its own pane, so local and flash share one
// implementation.
CQuilletAdminFileMgrDlg::CQuilletAdminFileMgrDlg(HWND owner)
    : fw::Dialog(IDD_FILEMGR, owner),
      local_{true, IDC_LOCAL_LIST, IDC_LOCAL_STATUS, IDS_SELECT_TO_COPY, IDS_NO_LOCAL_SETTINGS,
             IDS_ASK_DELETE_ALL_LOCAL, IDS_ASK_COPY_ALL_TO_FLASH, ListView(), {}, {}},
      flash_{false, IDC_FLASH_LIST, IDC_FLASH_STATUS, IDS_DOUBLE_CLICK_TO_DELETE, IDS_NO_FLASH_DISK,
             IDS_ASK_DELETE_ALL_FLASH, IDS_ASK_COPY_ALL_TO_LOCAL, ListView(), {}, {}} {
    OnNotify(IDC_LOCAL_LIST, NM_DBLCLK, [this](NMHDR* header) { return OnDoubleClick(local_, header); });
    OnClicked(IDC_LOCAL_REFRESH, [this] { ListPane(local_); });
    OnClicked(IDC_LOCAL_DELETE_ALL, [this] { DeleteAll(local_); });
    OnClicked(IDC_FLASH_REFRESH, [this] { ListPane(flash_); });
    OnNotify(IDC_FLASH_LIST, NM_DBLCLK, [this](NMHDR* header) { return OnDoubleClick(flash_, header); });
    OnClicked(IDC_FLASH_DELETE_ALL, [this] { DeleteAll(flash_); });
    OnClicked(IDC_LOCAL_COPY_ALL, [this] { CopyAll(local_); });
    OnClicked(IDC_FLASH_COPY_ALL, [this] { CopyAll(flash_); });
    OnClicked(IDC_COPY_TO_FLASH, [this] { CopySelected(local_); });
    OnClicked(IDC_COPY_TO_LOCAL, [this] { CopySelected(flash_); });
    OnNotify(IDC_LOCAL_LIST, NM_RCLICK, [this](NMHDR* header) { return OnRightClick(local_, header); });
    OnNotify(IDC_FLASH_LIST, NM_RCLICK, [this](NMHDR* header) { return OnRightClick(flash_, header); });
    OnNotify(IDC_LOCAL_LIST, LVN_KEYDOWN, [this](NMHDR* header) { return OnListKey(local_, header); });
    OnNotify(IDC_FLASH_LIST, LVN_KEYDOWN, [this](NMHDR* header) { return OnListKey(flash_, header); });
}

BOOL CQuilletAdminFileMgrDlg::OnInitDialog() {
    // The wrappers need the control handles, which exist only once the dialog window does; the
    // Enter subclass is then set on those handles.
    local_.list = ListView(Item(IDC_LOCAL_LIST));
    flash_.list = ListView(Item(IDC_FLASH_LIST));
    for (const Pane* pane : {&local_, &flash_}) SetWindowSubclass(pane->list.Handle(), KeepReturnInList, 0, 0);

    // Created before any listing, because ListPane reads g_hookHandler->journalKind and the row
    // actions use g_fileHandler. FM_Start deletes both after the dialog ends.
    g_hookHandler = new CHookHandler();
    g_fileHandler = new CFileHandler(JournalFiles(), *g_hookHandler);

    copyToFlashIcon_ = LoadSmallIcon(IDI_COPY_TO_FLASH);
    copyToLocalIcon_ = LoadSmallIcon(IDI_COPY_TO_LOCAL);
    SendDlgItemMessageA(Handle(), IDC_COPY_TO_FLASH, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(copyToFlashIcon_));
    SendDlgItemMessageA(Handle(), IDC_COPY_TO_LOCAL, BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(copyToLocalIcon_));

    const std::string column = fw::LoadStr(IDS_JOURNAL_NAME);
    // One column, as wide as the list's client area.
    local_.list.InsertColumn(0, column, local_.list.ClientWidth());
    flash_.list.InsertColumn(0, column, flash_.list.ClientWidth());

    // Sets both directory members now; ListPane fills them again on each refresh.
    FillDirectory(flash_);
    FillDirectory(local_);

    Win32SettingsStore store;
    const JournalSettings settings = ReadJournalSettings(store);
    // Applied before the first ListPane so that the search pattern matches the configured journal
    // kind.
    g_fileHandler->recordProtection = settings.recordProtection;
    g_hookHandler->journalKind = settings.journalKind;

    PlaceFromSettings();

    ListPane(local_);
    ListPane(flash_);
    return TRUE;
}

INT_PTR CQuilletAdminFileMgrDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
    // wparam is the window the menu is for, and only the two lists are handled here.
    if (message == WM_CONTEXTMENU && lparam == -1) {
        // Shift+F10 or the context-menu key: the keyboard's right-click.
        if (Pane* pane = PaneOf(reinterpret_cast<HWND>(wparam))) {
            OpenEditorOnSelected(*pane);
            handled = true;
            return TRUE;
        }
    }
    if (message == WM_DESTROY) {
        // The close box ends the dialog as "End" does, and both pass here.
        SavePlacement();
        // Icons set with BM_SETIMAGE are not freed by the buttons. Nulling the handles keeps them
        // from being destroyed twice.
        if (copyToFlashIcon_) DestroyIcon(copyToFlashIcon_);
        if (copyToLocalIcon_) DestroyIcon(copyToLocalIcon_);
        copyToFlashIcon_ = copyToLocalIcon_ = nullptr;
    }
    // Every other message, and a context menu outside the lists, goes on to the default handling.
    handled = false;
    return 0;
}

void CQuilletAdminFileMgrDlg::PlaceFromSettings() {
    Win32SettingsStore store;
    // Read from the per-user key named after the module. Missing values fall back to 20,20, and a
    // key that cannot be opened leaves the dialog where it was created.
    const auto position = ReadWindowPosition(store, fw::Module::Current().Name());
    if (!position) return;
    // Only the position changes (SWP_NOSIZE); HWND_TOPMOST also keeps the dialog above ordinary
    // windows.
    SetWindowPos(Handle(), HWND_TOPMOST, position->x, position->y, 0, 0, SWP_NOSIZE);
}

void CQuilletAdminFileMgrDlg::SavePlacement() {
    RECT r{};
    // Only the top-left corner is stored; if the rectangle cannot be read, nothing is saved.
    if (!GetWindowRect(Handle(), &r)) return;
    Win32SettingsStore store;
    SaveWindowPosition(store, fw::Module::Current().Name(), WindowPosition{r.left, r.top});
}

int CQuilletAdminFileMgrDlg::FillDirectory(Pane& pane) {
    // A return of 1 means the directory was found and stored in pane.directory; the flash side
    // returns the client library's code unchanged.
    return pane.local ? SetUserDirectory(pane.directory) : QueryFlashDirectory(pane.directory);
}

void CQuilletAdminFileMgrDlg::ListPane(Pane& pane) {
    fw::WaitCursor wait;
    // The list and titles are cleared together so that row n and titles[n] keep naming the same
    // journal.
    pane.list.DeleteAll();
    pane.titles.clear();
    pane.list.SwitchToReport();

    // Without a directory, the status shows the pane's failure text and the list stays empty.
    if (FillDirectory(pane) != 1) {
        SetStatus(pane.statusId, pane.failureText);
        return;
    }

    const int kind = g_hookHandler->journalKind;
    // The search pattern is relative, so the pane's directory is made current for the search, and
    // the drive saved first is restored afterwards.
    const int drive = _getdrive();
    if (_chdir(pane.directory.c_str()) == 0) {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA(JournalPattern(kind).c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            int row = 0;
            do {
                // Directories that match the pattern are skipped. row advances only for files
                // JournalNameOfFile accepts, so the rows stay dense.
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
                const std::string file = found.cFileName;
                if (const auto name = JournalNameOfFile(file, kind)) {
                    pane.list.InsertRow(row++, *name);
                    pane.titles.push_back(file.substr(0, file.size() - 4));  // without the extension
                }
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        // Rows activate on two clicks; this style is set only when the directory could be made
        // current.
        pane.list.SetExtendedStyle(LVS_EX_TWOCLICKACTIVATE);
        _chdrive(drive);
    }
    // The ready text shows even when the directory could not be entered or holds no journals.
    SetStatus(pane.statusId, pane.readyText);
}

bool CQuilletAdminFileMgrDlg::DeleteRow(Pane& pane, int row) {
    // A row outside titles counts as done, so DeleteAll's loop does not stop on it.
    if (row < 0 || row >= static_cast<int>(pane.titles.size())) return true;
    const std::string& title = pane.titles[row];
    // The file is deleted only when a directory is known and the journal exists there; otherwise
    // only the row is removed. Only an existing file that fails to delete keeps its row and
    // returns false, and the warning names the row's shown text.
    if (!pane.directory.empty() && g_fileHandler->JournalExists(pane.directory, title) &&
        !g_fileHandler->DeleteJournal(pane.directory, title)) {
        Message(FormatText(IDS_JOURNAL_NOT_DELETED, pane.list.Text(row)), MB_OK | MB_ICONWARNING);
        return false;
    }
    // The list row and the title are erased at the same index, which keeps them aligned.
    pane.list.DeleteRow(row);
    pane.titles.erase(pane.titles.begin() + row);
    return true;
}

void CQuilletAdminFileMgrDlg::DeleteAll(Pane& pane) {
    fw::WaitCursor wait;
    // Row 0 is deleted count times because each removal moves the rest up, and the first failure
    // stops the loop. Example: with three rows and the second undeletable, the first row goes, the
    // new row 0 then fails, and two rows remain.
    const int count = pane.list.Count();
    // MB_DEFBUTTON2 makes No the default, so pressing Enter does not confirm.
    if (Ask(pane.deleteAllQuestion, IDS_DELETE_CONFIRMATION, MB_YESNO | MB_DEFBUTTON2) == IDYES) {
        for (int i = 0; i < count; ++i)
            if (!DeleteRow(pane, 0)) break;
    }
    pane.list.SwitchToReport();
}

void CQuilletAdminFileMgrDlg::CopyRow(Pane& from, int row) {
    const Pane& to = Other(from);
    if (row < 0 || row >= static_cast<int>(from.titles.size())) return;
    // Without a directory the file would land in whatever directory is current.
    if (from.directory.empty() || to.directory.empty()) return;
    // Copies by file title, so the journal keeps the same file name in the other directory.
    g_fileHandler->CopyJournal(from.directory, to.directory, from.titles[row]);
}

void CQuilletAdminFileMgrDlg::CopySelected(Pane& from) {
    fw::WaitCursor wait;
    // Both copy directions need the flash disk, and this check also refreshes flash_.directory.
    if (NoFlashDisk()) return;
    // NextSelected(-1) gives the first selected row; each later call gives the next one after it,
    // and -1 at the end.
    int row = from.list.NextSelected(-1);
    if (row < 0) {
        Ask(IDS_SELECT_TO_COPY, IDS_INFORMATION, MB_OK | MB_ICONINFORMATION);
        return;
    }
    while (row >= 0) {
        const int next = from.list.NextSelected(row);
        CopyRow(from, row);
        row = next;
    }
    // The destination is relisted to show what arrived.
    ListPane(Other(from));
}

void CQuilletAdminFileMgrDlg::CopyAll(Pane& from) {
    fw::WaitCursor wait;
    // The count is taken before the question; CopyRow skips any row past titles.
    const int count = from.list.Count();
    if (NoFlashDisk()) return;
    if (Ask(from.copyAllQuestion, IDS_COPY_CONFIRMATION, MB_YESNO | MB_DEFBUTTON2) == IDYES) {
        for (int row = 0; row < count; ++row) CopyRow(from, row);
    }
    // The destination is relisted even when the user answers No.
    ListPane(Other(from));
}

bool CQuilletAdminFileMgrDlg::NoFlashDisk() {
    // On success this also stores the current flash directory. Otherwise the user sees a warning,
    // and true stops the caller's action.
    if (QueryFlashDirectory(flash_.directory) == 1) return false;
    Ask(IDS_NO_FLASH_DISK, IDS_WARNING, MB_OK | MB_ICONWARNING);
    return true;
}

int CQuilletAdminFileMgrDlg::Ask(UINT text, UINT caption, UINT type) {
    // Text and caption are resource string ids; the result is the button pressed, such as IDYES.
    return MessageBoxA(Handle(), fw::LoadStr(text).c_str(), fw::LoadStr(caption).c_str(), type);
}

int CQuilletAdminFileMgrDlg::ClickedRow(const Pane& pane, NMHDR* header) {
    // The click's own point: the hot item follows the pointer only while it
    // moves, which a click under some window systems never reports.
    return pane.list.RowAt(reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction);
}

LRESULT CQuilletAdminFileMgrDlg::OnDoubleClick(Pane& pane, NMHDR* header) {
    const int row = ClickedRow(pane, header);
    if (row >= 0) {
        fw::WaitCursor wait;
        // Deletes at once, with no confirmation, and then sets the list back to report view.
        DeleteRow(pane, row);
        pane.list.SwitchToReport();
    }
    return 0;
}

LRESULT CQuilletAdminFileMgrDlg::OnRightClick(Pane& pane, NMHDR* header) {
    const int row = ClickedRow(pane, header);
    // A click on empty space gives row -1, which opens nothing.
    if (row >= 0) OpenEditor(pane, row);
    return 0;
}

CQuilletAdminFileMgrDlg::Pane* CQuilletAdminFileMgrDlg::PaneOf(HWND window) {
    // A null window never matches, even while the lists' handles are still unset.
    if (window && window == local_.list.Handle()) return &local_;
    if (window && window == flash_.list.Handle()) return &flash_;
    return nullptr;
}

LRESULT CQuilletAdminFileMgrDlg::OnListKey(Pane& pane, NMHDR* header) {
    // Only Delete is acted on; other keys pass through untouched.
    const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
    if (key == VK_DELETE) {
        // The keyboard's double-click: the selected journal goes, without a question.
        const int row = pane.list.NextSelected(-1);
        if (row >= 0) {
            fw::WaitCursor wait;
            DeleteRow(pane, row);
            pane.list.SwitchToReport();
        }
    }
    return 0;
}

void CQuilletAdminFileMgrDlg::OpenEditorOnSelected(Pane& pane) {
    const int row = pane.list.NextSelected(-1);
    if (row >= 0) OpenEditor(pane, row);
}

void CQuilletAdminFileMgrDlg::OpenEditor(Pane& pane, int row) {
    // Callers pass row >= 0; a row past titles opens nothing.
    if (row >= static_cast<int>(pane.titles.size())) return;
    // The editor works on the file handler's current journal, so that journal is first set to this
    // pane's directory and title.
    g_fileHandler->SetCurrentJournal(pane.directory, pane.titles[row]);
    CJurnalEditorDlg::Edit(Handle());
}
