/*
 * Adds a typed name to the administrator list. The name must first authenticate with the current
 * device unless it is a well-known user, and is then appended by the list's Add. Device failures,
 * duplicates and failed writes are audited as refused registrations, and a success as a
 * registration. registered_ keeps the added name for the caller.
 */
#include "AdminDlgs.h"

#include "AdminIds.h"
#include "AdminUserAccess.h"
#include "audit/Audit.h"
#include "credentials/SystemText.h"

using namespace admin;

CRegistDlg::CRegistDlg(HWND parent) : CAdminNameDlg(IDD_REGIST, parent) {}

BOOL CRegistDlg::OnInitDialog() {
    owner_ = Handle();
    SetItemText(IDC_USER_NAME, fw::String());
    ClearStatus();
    FetchCurrentDevice();
    FocusItem(IDC_USER_NAME);
    return FALSE;
}

void CRegistDlg::OnOK() {
    Status(IDS_AUTHENTICATING);
    if (RefuseName()) return;
    const std::wstring name = TypedName();
    if (name.empty()) return Status(IDS_ENTER_USER_NAME);
    // A well-known user skips device authentication but is still added to the list below.
    if (IsWellknown(name)) {
        Status(IDS_WELL_KNOWN_USER);
    } else if (const UINT failure = AuthenticateWithDevice(name)) {
        audit::Record(audit::AdminRegisterFailed(audit::Who(), audit::U16(name),
                                                 audit::CodeAndText(LastDeviceResult(), failure)));
        return Status(failure);
    }
    if (!Add(name)) return;
    registered_ = name;
    audit::Record(audit::AdminRegistered(audit::Who(), audit::U16(name)));
    End(IDOK);
}

bool CRegistDlg::Add(const std::wstring& name) {
    Status(IDS_REGISTERING);
    // Failed covers a store write that failed, such as a missing key, and a name with no exact
    // ANSI form or too long to store.
    switch (CAdminUserAccess().List().Add(credentials::View(name))) {
    case AdminList::AddResult::Added:
        return true;
    case AdminList::AddResult::AlreadyRegistered:
        Refused(name, IDS_ALREADY_REGISTERED);
        Status(IDS_ALREADY_REGISTERED);
        return false;
    case AdminList::AddResult::Failed:
        // The failure path after the switch also catches any value outside the three results.
        break;
    }
    Refused(name, IDS_CANT_REGISTER);
    Status(IDS_CANT_REGISTER);
    return false;
}

void CRegistDlg::Refused(const std::wstring& name, UINT text) {
    audit::Record(audit::AdminRegisterFailed(audit::Who(), audit::U16(name), audit::TextOnly(text)));
}
