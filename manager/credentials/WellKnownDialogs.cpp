#include "WellKnownDialogs.h"

#include "OVGinaIF.h"
#include "PWValidateFunc.h"
#include "Rules.h"
#include "SystemText.h"
#include "WellKnownList.h"
#include "WellKnownStore.h"
#include "audit/Audit.h"

#include <vector>

namespace {

// The register dialog's name buffer holds 63 characters and a terminator; a
// longer name is refused rather than registered cut.
constexpr std::size_t kRegisterNameChars = 63;

} // namespace

std::wstring ListWithName(const std::wstring& stored, const std::wstring& name) {
    auto names = wellknown::SplitList(credentials::View(stored));
    names.emplace_back(credentials::View(name));
    return credentials::Wide(wellknown::JoinList(names));
}

// ---------------------------------------------------------------- Register

CRegWellKnownUser::CRegWellKnownUser(HWND parent) : CCredentialDialog(IDD_REG_WELLKNOWN, parent) {
    OnFieldChange(IDC_WK_USER, [this] { ShowRule(UserNameRule(IDC_WK_USER), IDS_CLICK_OK, IDS_ENTER_USER_NAME); });
}

BOOL CRegWellKnownUser::OnInitDialog() {
    ClearItem(IDC_WK_USER);
    Status(IDS_ENTER_USER_NAME);
    FocusItem(IDC_WK_USER);
    return FALSE;
}

void CRegWellKnownUser::OnOK() {
    if (Refuse(IDC_WK_USER, UserNameRule(IDC_WK_USER))) return;
    const std::wstring name = TrimmedItem(IDC_WK_USER);
    if (name.empty()) {
        Status(IDS_ENTER_USER_NAME);
        return;
    }
    if (name.size() > kRegisterNameChars) {
        Refuse(IDC_WK_USER, credentials::kRuleTooLong);
        return;
    }
    if (COVGinaIF().IsWellknownUser(name.c_str()) != 0) {
        Refused(name, IDS_ALREADY_REGISTERED);
        Status(IDS_ALREADY_REGISTERED);
        return;
    }
    Status(IDS_REGISTERING);
    std::wstring stored;
    if (ReadWellKnownUsersWhole(stored) == StoredList::kUnreadable) {
        Refused(name, IDS_CANT_READ_LIST);
        Message(IDS_CANT_READ_LIST, MB_ICONEXCLAMATION | MB_OK);
        Status(IDS_CANT_REGISTER);
        return;
    }
    const std::wstring text = ListWithName(stored, name);
    if (text.size() > wellknown::kMaxListChars || !WriteWellKnownUsers(text)) {
        Refused(name, IDS_CANT_REGISTER);
        Status(IDS_CANT_REGISTER);
        return;
    }
    audit::Record(audit::WellKnownRegistered(audit::Who(), audit::U16(name)));
    Status(IDS_REGISTERED);
    End(IDOK);
}

void CRegWellKnownUser::Refused(const std::wstring& name, UINT text) {
    audit::Record(audit::WellKnownRegisterFailed(audit::Who(), audit::U16(name), audit::TextOnly(text)));
}

// ---------------------------------------------------------------- Unregister

CUnregWellKnownUser::CUnregWellKnownUser(HWND parent) : CCredentialDialog(IDD_UNREG_WELLKNOWN, parent) {
    OnCommand(IDC_WK_LIST, CBN_SELCHANGE, [this] {
        SetDeleteAllMode(false);
        Status(IDS_CLICK_DELETE);
    });
    OnClicked(IDC_WK_DELETE, [this] { OnDeleteButton(); });
}

BOOL CUnregWellKnownUser::OnInitDialog() {
    std::wstring stored;
    if (ReadWellKnownUsersWhole(stored) == StoredList::kUnreadable) {
        // OK would store the shown list in place of one nobody has seen.
        Message(IDS_CANT_READ_LIST, MB_ICONEXCLAMATION | MB_OK);
        End(IDCANCEL);
        return TRUE;
    }
    HWND list = Item(IDC_WK_LIST);
    // Inserted at the end rather than added: the box sorts what is added, and
    // the list is shown in the order the logon product keeps it.
    before_ = wellknown::SplitList(credentials::View(stored));
    for (const auto& name : before_)
        SendMessageW(list, CB_INSERTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(credentials::Wide(name).c_str()));
    fw::FitDroppedWidth(list);
    Status(IDS_SELECT_USER_TO_DELETE);
    EnableItem(IDOK, false);
    SetDeleteAllMode(true);
    return TRUE;
}

void CUnregWellKnownUser::SetDeleteAllMode(bool on) {
    deleteAll_ = on;
    SetItemText(IDC_WK_DELETE, fw::LoadStr(on ? IDS_DELETE_ALL : IDS_DELETE));
}

void CUnregWellKnownUser::OnDeleteButton() {
    HWND list = Item(IDC_WK_LIST);
    if (!deleteAll_) {
        const LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (selected != CB_ERR) {
            fw::WaitCursor wait;
            SendMessageW(list, CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
            Status(IDS_USER_DELETED_FROM_LIST);
            FocusItem(IDC_WK_LIST);
            EnableItem(IDOK, true);
        }
        SetDeleteAllMode(true);
        return;
    }
    // OK stays off while the question is open; No gives back a removal made
    // before it. No is the default, so a stray Enter empties nothing.
    const bool removedBefore = IsItemEnabled(IDOK);
    EnableItem(IDOK, false);
    if (Message(IDS_CONFIRM_DELETE_ALL, MB_YESNO | MB_DEFBUTTON2) != IDYES) return EnableItem(IDOK, removedBefore);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    Status(IDS_ALL_DELETED_FROM_LIST);
    EnableItem(IDOK, true);
}

void CUnregWellKnownUser::OnOK() {
    // Enter reaches here even while "OK" is disabled: nothing was deleted then.
    if (!IsItemEnabled(IDOK)) return;
    SetStatus(IDC_WK_STATUS, std::wstring());
    HWND list = Item(IDC_WK_LIST);
    std::vector<std::u16string> names;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == CB_ERR) continue;
        std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name.data()));
        name.resize(static_cast<std::size_t>(length));
        names.emplace_back(credentials::View(name));
    }
    int written;
    {
        fw::WaitCursor wait;
        written = WriteWellKnownUsers(credentials::Wide(wellknown::JoinList(names)));
    }
    if (!written) {
        audit::Record(audit::WellKnownUnregisterFailed(audit::Who(), audit::TextOnly(IDS_CANT_WRITE_LIST)));
        // The list stays as it was: say so rather than report a deletion.
        Message(IDS_CANT_WRITE_LIST, MB_ICONEXCLAMATION | MB_OK);
        End(IDCANCEL);
        return;
    }
    audit::Record(audit::WellKnownUnregistered(audit::Who(), audit::Removed(before_, names), names.size()));
    End(IDOK);
}
