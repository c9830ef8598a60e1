/*
 * Runs the administrator gate. On opening, it offers to register a first administrator when the
 * list is empty. It then takes a typed name, which must be on the list and, unless it is a
 * well-known user, must authenticate with the current device. Refusals and the first-registration
 * choice go to the audit trail. passed_ keeps the name that got through, and declined_ marks a
 * refused first registration.
 */
#include "AdminDlgs.h"

#include "AdminIds.h"
#include "AdminUserAccess.h"
#include "audit/Audit.h"
#include "credentials/SystemText.h"

using namespace admin;

CAuthDlg::CAuthDlg(HWND parent) : CAdminNameDlg(IDD_AUTH, parent) {}

BOOL CAuthDlg::OnInitDialog() {
    owner_ = Handle();
    ClearStatus();
    // Declined, the gate ends unused; the start-up steps below run all the same.
    if (!OfferRegistration()) End(IDCANCEL);
    // The main dialog is still hidden: this is the first window the user sees.
    CenterOnPrimaryScreen();
    SetForegroundWindow(Handle());
    SetItemText(IDC_USER_NAME, fw::String());
    FetchCurrentDevice();
    FocusItem(IDC_USER_NAME);
    // FALSE tells Windows that focus was already set here, so it must not move focus to the first
    // control.
    return FALSE;
}

bool CAuthDlg::OfferRegistration() {
    // AnyRegistered reads only entry 0, so an unreadable entry 0 counts as an empty list and the
    // offer appears.
    if (CAdminUserAccess().List().AnyRegistered()) return true;
    CRegistDlg registration(Handle());
    // The registration dialog opens only after Yes; answering No and cancelling registration both
    // count as declined.
    if (Message(IDS_REGISTER_NOW, MB_YESNO | MB_ICONEXCLAMATION) != IDYES || registration.DoModal() != IDOK) {
        declined_ = true;
        audit::Record(audit::FirstAdminDeclined(audit::Who()));
        return false;
    }
    audit::Record(audit::FirstAdminAccepted(audit::Who(), audit::U16(registration.Registered())));
    Message(IDS_ADMIN_REGISTERED, MB_OK | MB_ICONINFORMATION);
    return true;
}

void CAuthDlg::CenterOnPrimaryScreen() {
    RECT r{};
    GetWindowRect(Handle(), &r);
    // The window is centred on the primary screen: a 400-pixel-wide window on a 1920-pixel screen
    // gets x = (1920 - 400) / 2 = 760.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CAuthDlg::OnOK() {
    Status(IDS_AUTHENTICATING);
    if (RefuseName()) return;
    const std::wstring name = TypedName();
    if (name.empty()) return Status(IDS_ENTER_USER_NAME);
    // This check comes before the well-known shortcut, so a well-known user must be on the
    // administrator list too.
    if (!CAdminUserAccess().List().IsRegistered(credentials::View(name))) return Status(IDS_NOT_ADMIN);
    // A well-known user logs on without a device, so needs none here either.
    if (IsWellknown(name)) {
        Status(IDS_WELL_KNOWN_USER);
        passed_ = name;
        End(IDOK);
        return;
    }
    // A nonzero result is the string id of the failure text, shown as status and audited with the
    // device's own result code.
    if (const UINT failure = AuthenticateWithDevice(name)) {
        audit::Record(audit::GateRefused(audit::Who(), audit::U16(name), audit::CodeAndText(LastDeviceResult(), failure)));
        return Status(failure);
    }
    passed_ = name;
    End(IDOK);
}
