/*
 * Edits a copy of the administrator list in a combo box and stores it only on OK. Delete changes
 * nothing but the box: it removes the selected name, or, with no selection since the last delete,
 * offers to empty the box. OK reads the box back in its shown order and has the list rewrite
 * itself to match. before_ keeps the list as loaded so the audit event can name what went. OK
 * stays disabled until something has been removed.
 */
#include "AdminDlgs.h"

#include "AdminIds.h"
#include "AdminUserAccess.h"
#include "audit/Audit.h"

#include <vector>

using namespace admin;

namespace {

// An item whose length cannot be read is skipped, and one whose text cannot be copied becomes an
// empty name.
std::vector<std::u16string> ShownNames(HWND list) {
    std::vector<std::u16string> names;
    const int count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, i, 0);
        if (length == CB_ERR) continue;
        // length + 1 leaves room for the terminator that CB_GETLBTEXT writes; the resize then
        // trims to the copied count, which excludes it.
        std::u16string name(static_cast<std::size_t>(length) + 1, u'\0');
        const LRESULT copied = SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name.data()));
        name.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

CUnregistDlg::CUnregistDlg(HWND parent) : fw::Dialog(IDD_UNREGIST, parent) {
    // Picking a name switches Delete from emptying the box to removing that name.
    OnCommand(IDC_ADMIN_LIST, CBN_SELCHANGE, [this] { OnSelectionChanged(); });
    OnClicked(IDC_DELETE, [this] { OnDelete(); });
}

BOOL CUnregistDlg::OnInitDialog() {
    deleteMode_ = kDeleteAll;
    // Appended, not sorted in: the shown order is the stored order, which OK keeps.
    before_ = CAdminUserAccess().List().Names();
    for (const std::u16string& name : before_)
        SendMessageW(Item(IDC_ADMIN_LIST), CB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(name.c_str()));
    fw::FitDroppedWidth(Item(IDC_ADMIN_LIST));
    SetStatus(IDC_STATUS_LINE, IDS_SELECT_ADMIN);
    // Nothing has been removed yet, so there is nothing for OK to store.
    EnableItem(IDOK, false);
    return TRUE;
}

void CUnregistDlg::OnSelectionChanged() {
    SetItemText(IDC_DELETE, fw::LoadStr(IDS_DELETE));
    SetStatus(IDC_STATUS_LINE, IDS_CLICK_DELETE);
    deleteMode_ = kDeleteSelected;
}

void CUnregistDlg::OnDelete() {
    HWND list = Item(IDC_ADMIN_LIST);
    // After one removal, or a click with nothing selected, the mode returns to delete-all, so the
    // next Delete without a new selection asks to empty the box.
    if (deleteMode_ == kDeleteSelected) {
        const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (selected != CB_ERR) {
            fw::WaitCursor wait;
            SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
            SetStatus(IDC_STATUS_LINE, IDS_DELETED_FROM_LIST);
            FocusItem(IDC_ADMIN_LIST);
            EnableItem(IDOK, true);
        }
        SetDeleteMode(kDeleteAll);
        return;
    }
    // OK stays off while the question is open; No gives back a removal made
    // before it. No is the default, so a stray Enter empties nothing.
    const bool removedBefore = IsItemEnabled(IDOK);
    EnableItem(IDOK, false);
    if (Message(IDS_CONFIRM_DELETE_ALL, MB_YESNO | MB_DEFBUTTON2) != IDYES) return EnableItem(IDOK, removedBefore);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    SetStatus(IDC_STATUS_LINE, IDS_ALL_DELETED);
    EnableItem(IDOK, true);
}

void CUnregistDlg::SetDeleteMode(DeleteMode mode) {
    SetItemText(IDC_DELETE, fw::LoadStr(mode == kDeleteAll ? IDS_DELETE_ALL : IDS_DELETE));
    // The status line is repainted at once rather than at the next paint.
    RedrawWindow(Item(IDC_STATUS_LINE), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    deleteMode_ = mode;
}

void CUnregistDlg::OnOK() {
    // Enter reaches here even while OK is disabled: nothing has been removed yet.
    if (!IsItemEnabled(IDOK)) return;
    SetStatus(IDC_STATUS_LINE, fw::String());
    bool stored;
    // Read before the rewrite. This is the box's order, which is the stored order with names
    // removed, as Rewrite requires.
    const std::vector<std::u16string> kept = ShownNames(Item(IDC_ADMIN_LIST));
    {
        fw::WaitCursor wait;
        stored = CAdminUserAccess().List().Rewrite(kept);
    }
    // The list still holds every remaining administrator; OK again finishes the work.
    if (!stored) {
        audit::Record(audit::AdminUnregisterFailed(audit::Who(), audit::TextOnly(IDS_CANT_DELETE)));
        return SetStatus(IDC_STATUS_LINE, IDS_CANT_DELETE);
    }
    // Removed pairs names one for one, so duplicates count. An empty kept list gives the
    // everything-removed event.
    audit::Record(audit::AdminsUnregistered(audit::Who(), audit::Removed(before_, kept), kept.size()));
    SetStatus(IDC_STATUS_LINE, IDS_ADMIN_DELETED);
    End(IDOK);
}
