#include "AdminDlgs.h"

#include "AdminIds.h"
#include "AdminUserAccess.h"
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
    if (IsWellknown(name)) {
        Status(IDS_WELL_KNOWN_USER);
    } else if (const UINT failure = AuthenticateWithDevice(name)) {
        return Status(failure);
    }
    if (Add(name)) End(IDOK);
}

bool CRegistDlg::Add(const std::wstring& name) {
    Status(IDS_REGISTERING);
    switch (CAdminUserAccess().List().Add(credentials::View(name))) {
    case AdminList::AddResult::Added:
        return true;
    case AdminList::AddResult::AlreadyRegistered:
        Status(IDS_ALREADY_REGISTERED);
        return false;
    case AdminList::AddResult::Failed:
        break;
    }
    Status(IDS_CANT_REGISTER);
    return false;
}
