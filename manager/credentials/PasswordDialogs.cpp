/*
 * Runs the three single-user credential dialogs: setting a user's stored password, deleting it,
 * and deleting a user's certificate and private key. Each action checks the typed name (and
 * passwords) against the rules, calls the logon or client interface under a wait cursor, shows the
 * result, and records one audit event per item acted on. The two delete dialogs share
 * CDeleteDialog, whose Retry and Done set the status line, the default button and what End or
 * Cancel reports. With UserPreCheck on, set and delete first read the stored password, so a wrong
 * name stops before anything changes.
 */
#include "PasswordDialogs.h"

#include "OVCliIF.h"
#include "OVGinaIF.h"
#include "PWValidateFunc.h"
#include "ResultCodes.h"
#include "Rules.h"
#include "WinLogonEnv.h"
#include "admin/AdminUserAccess.h"
#include "audit/Audit.h"
#include "shell/ProcessValues.h"

namespace {

// Buffer size for GetUserNameW; a longer name makes the call fail, and the field then starts
// empty.
constexpr int kWindowsUserChars = 256;
// The same code, read as no password stored when it comes from the read, and as no certificate or
// key when it comes from a profile deletion.
constexpr int kNotStoredYet = -20;
constexpr int kNoProfile = -20;

audit::Target Target(const std::wstring& user, const std::wstring& domain, int local) {
    return {audit::U16(user), audit::U16(domain), local};
}

// A step's result: its code, with the logon interface's text for a failure and `done` for success.
audit::Result AuditOutcome(int code, UINT done) { return code == 0 ? audit::CodeAndText(0, done) : audit::PasswordCode(code); }

// Status text for a profile deletion: 0 gives none, -20 gives the missing text, and any other code
// gives the failure text; e.g. code 5 with the certificate texts gives
// IDS_CANT_DELETE_CERTIFICATE.
audit::Result ProfileOutcome(int code, UINT missing, UINT failed) {
    return audit::CodeAndText(code, code == 0 ? 0 : code == kNoProfile ? missing : failed);
}

} // namespace

bool UserPreCheckEnabled() { return CAdminUserAccess().IsUserPreCheck() == 1; }

bool SyncPasswordEnabled() { return CAdminUserAccess().IsSyncPassword() == 1; }

int PreCheckStoredPassword(HWND owner, const std::wstring& user, int local) {
    // Only the result matters; the password read into scratch is wiped at once.
    wchar_t scratch[kPasswordChars] = {};
    int result = COVGinaIF().GetWinLogonPassword(owner, user.c_str(), g_targetName, local, scratch);
    SecureZeroMemory(scratch, sizeof scratch);
    // A wrong password for a pre-check means the name itself is wrong.
    if (result == -100) result = -200;
    return result;
}

// ---------------------------------------------------------------- Set Password

CSetPasswordDlg::CSetPasswordDlg(HWND parent) : CCredentialDialog(IDD_SET_PASSWORD, parent) {
    // Each field's check names the prompt for the field that follows and then its own prompt, so
    // the status line leads through name, password and retype.
    OnFieldChange(IDC_CRED_USER, [this] {
        ShowRule(UserNameRule(IDC_CRED_USER), IDS_ENTER_PASSWORD, IDS_ENTER_USER_NAME);
    });
    OnFieldChange(IDC_CRED_PASSWORD, [this] {
        ShowRule(PasswordRule(IDC_CRED_PASSWORD), IDS_REENTER_PASSWORD, IDS_ENTER_PASSWORD);
    });
    OnFieldChange(IDC_CRED_PASSWORD2, [this] {
        ShowRule(PasswordRule(IDC_CRED_PASSWORD2), IDS_CLICK_SET, IDS_REENTER_PASSWORD);
    });
    OnClicked(IDC_CRED_SET, [this] { OnSet(); });
}

// End stays disabled until a password has been set; the user field starts with the signed-in
// Windows user name.
BOOL CSetPasswordDlg::OnInitDialog() {
    Status(IDS_ENTER_USER_NAME);
    FocusItem(IDC_CRED_USER);
    EnableItem(IDOK, false);
    FillDomainChoices(Handle());
    wchar_t user[kWindowsUserChars] = L"";
    DWORD size = kWindowsUserChars;
    if (!GetUserNameW(user, &size)) user[0] = L'\0';
    SetItemText(IDC_CRED_USER, user);  // checked as if typed
    return FALSE;
}

void CSetPasswordDlg::OnOK() {
    // Enter reaches here even while "End" is disabled; nothing is set yet then.
    if (IsItemEnabled(IDOK)) End(IDOK);
}

// With the pre-check on, storing goes ahead only when a password is already stored (0) or none is
// stored yet (-20); e.g. a read giving -100 returns -200, and nothing is stored.
int CSetPasswordDlg::StorePassword(const std::wstring& user, int local, const std::wstring& password) {
    if (UserPreCheckEnabled()) {
        const int known = PreCheckStoredPassword(Handle(), user, local);
        if (known != 0 && known != kNotStoredYet) return known;
    }
    return COVGinaIF().SetWinLogonPasswordEx(Handle(), user.c_str(), g_targetName, local, password.c_str());
}

void CSetPasswordDlg::OnSet() {
    Status(IDS_SETTING_PASSWORD);
    const std::wstring user = TrimmedItem(IDC_CRED_USER);
    std::wstring password = SecretItem(IDC_CRED_PASSWORD);
    std::wstring again = SecretItem(IDC_CRED_PASSWORD2);
    // Both copies are wiped on every return below, including the refusals.
    credentials::WipeOnExit wipePassword(password), wipeAgain(again);

    // Too long and forbidden texts are refused first, with the field selected; emptiness is
    // checked after that, in field order, so the first empty field gets the focus.
    if (Refuse(IDC_CRED_USER, UserNameRule(IDC_CRED_USER)) || Refuse(IDC_CRED_PASSWORD, PasswordRule(IDC_CRED_PASSWORD)) ||
        Refuse(IDC_CRED_PASSWORD2, PasswordRule(IDC_CRED_PASSWORD2)))
        return;
    if (user.empty()) {
        Status(IDS_ENTER_USER_NAME);
        FocusItem(IDC_CRED_USER);
        return;
    }
    if (password.empty()) {
        Status(IDS_ENTER_PASSWORD);
        FocusItem(IDC_CRED_PASSWORD);
        return;
    }
    if (again.empty()) {
        Status(IDS_REENTER_PASSWORD);
        FocusItem(IDC_CRED_PASSWORD2);
        return;
    }
    // A mismatch empties both password fields quietly, so their change handlers do not overwrite
    // the mismatch status.
    if (password != again) {
        ClearItem(IDC_CRED_PASSWORD);
        ClearItem(IDC_CRED_PASSWORD2);
        Status(IDS_PASSWORD_MISMATCH);
        FocusItem(IDC_CRED_PASSWORD);
        return;
    }

    const std::wstring domain = ItemText(IDC_CRED_DOMAIN);
    const int local = LocalFlag(domain.c_str());
    int result;
    {
        fw::WaitCursor wait;
        result = StorePassword(user, local, password);
    }
    ReportPasswordResult(Handle(), result);

    audit::PasswordOutcome outcome;
    outcome.origin = audit::Origin::HiddenCommand;
    // All three fields are emptied quietly whatever the result, so no password stays on screen
    // after an attempt.
    for (int id : {IDC_CRED_USER, IDC_CRED_PASSWORD, IDC_CRED_PASSWORD2}) ClearItem(id);
    FocusItem(IDC_CRED_SET);
    // A failed store never tries the Windows password, so the audit event marks that step as not
    // reached.
    if (result != 0) {
        outcome.failed = audit::Step::Store;
        outcome.windows = audit::WindowsPassword::NotReached;
        outcome.result = audit::PasswordCode(result);
        audit::Record(audit::PasswordStored(audit::Who(), Target(user, domain, local), outcome));
        Status(IDS_CANT_SET_DEVICE_PASSWORD);
        FocusItem(IDC_CRED_USER);
        return;
    }
    // The Windows password is set only after the store succeeded; if it fails, the stored password
    // stays in place and the event records a Windows step failure.
    if (SyncPasswordEnabled()) {
        fw::WaitCursor wait;
        if (const auto status = SetWindowsPassword(domain.c_str(), user.c_str(), password.c_str())) {
            outcome.failed = audit::Step::Windows;
            outcome.windows = audit::WindowsPassword::Failed;
            outcome.result = audit::CodeAndText(static_cast<int>(status), IDS_CANT_SET_WINDOWS_PASSWORD);
            audit::Record(audit::PasswordStored(audit::Who(), Target(user, domain, local), outcome));
            Status(IDS_CANT_SET_WINDOWS_PASSWORD);
            FocusItem(IDC_CRED_USER);
            return;
        }
        outcome.windows = audit::WindowsPassword::Set;
    }
    outcome.result = audit::CodeAndText(0, IDS_PASSWORD_SET);
    audit::Record(audit::PasswordStored(audit::Who(), Target(user, domain, local), outcome));
    Status(IDS_PASSWORD_SET);
    // Only a full success enables End, which OnOK requires.
    EnableItem(IDOK, true);
    FocusItem(IDOK);
}

// ---------------------------------------------------------------- Both delete dialogs

CDeleteDialog::CDeleteDialog(UINT templateId, HWND parent) : CCredentialDialog(templateId, parent) {
    // Every name change also moves the default button, so Enter deletes while a name is being
    // typed.
    OnFieldChange(IDC_CRED_USER, [this] {
        ShowRule(UserNameRule(IDC_CRED_USER), IDS_CLICK_DELETE, IDS_ENTER_USER_NAME);
        UpdateDefaultButton();
    });
}

BOOL CDeleteDialog::OnInitDialog() {
    Status(IDS_ENTER_USER_NAME);
    EnableItem(IDOK, false);
    UpdateDefaultButton();
    FocusControl(IDC_CRED_USER);
    return FALSE;
}

void CDeleteDialog::UpdateDefaultButton() {
    // Enter deletes the name being typed; with no name in hand after a
    // deletion it ends the dialog.
    const bool done = IsItemEnabled(IDOK) && TrimmedItem(IDC_CRED_USER).empty();
    SetDefaultButton(done ? IDOK : IDC_CRED_DELETE);
}

void CDeleteDialog::OnOK() {
    if (IsItemEnabled(IDOK)) End(IDOK);
}

void CDeleteDialog::OnCancel() {
    // Something was deleted: Cancel cannot take it back, so it says what was done.
    End(outcome_ ? IDOK : IDCANCEL);
}

// outcome_ is left as it was, so an earlier deletion in this opening is still reported when the
// dialog closes.
void CDeleteDialog::Retry(UINT status) {
    Status(status);
    UpdateDefaultButton();
    FocusControl(IDC_CRED_USER);
}

// A later success replaces the earlier status as what the dialog reports.
void CDeleteDialog::Done(UINT status) {
    Status(status);
    outcome_ = status;
    EnableItem(IDOK, true);
    UpdateDefaultButton();
    FocusControl(IDOK);
}

// ---------------------------------------------------------------- Delete Password

CDelPasswordDlg::CDelPasswordDlg(HWND parent) : CDeleteDialog(IDD_DEL_PASSWORD, parent) {
    OnClicked(IDC_CRED_DELETE, [this] { OnDelete(); });
}

BOOL CDelPasswordDlg::OnInitDialog() {
    CDeleteDialog::OnInitDialog();
    FillDomainChoices(Handle());
    return FALSE;
}

void CDelPasswordDlg::OnDelete() {
    Status(IDS_DELETING_PASSWORD);
    if (Refuse(IDC_CRED_USER, UserNameRule(IDC_CRED_USER))) return;
    const std::wstring user = TrimmedItem(IDC_CRED_USER);
    if (user.empty()) {
        Status(IDS_ENTER_USER_NAME);
        FocusItem(IDC_CRED_USER);
        return;
    }
    const std::wstring domain = ItemText(IDC_CRED_DOMAIN);
    const int local = LocalFlag(domain.c_str());
    int result;
    {
        fw::WaitCursor wait;
        // With the pre-check on, deletion happens only when a password is stored; none stored
        // (-20) or an unknown name (-200) is reported without calling delete.
        result = UserPreCheckEnabled() ? PreCheckStoredPassword(Handle(), user, local) : 0;
        if (result == 0) result = COVGinaIF().DeleteWinLogonPassword(Handle(), user.c_str(), g_targetName, local);
    }
    // The name is emptied quietly, so Retry or Done sets the default button rather than the change
    // handler.
    ClearItem(IDC_CRED_USER);
    // The audit event is recorded before the result box, with the pre-check's code when that step
    // stopped the deletion.
    audit::Record(audit::PasswordDeleted(audit::Who(), Target(user, domain, local), AuditOutcome(result, IDS_PASSWORD_DELETED)));
    ReportPasswordResult(Handle(), result);
    if (result != 0) return Retry(IDS_CANT_DELETE_PASSWORD);
    Done(IDS_PASSWORD_DELETED);
}

// ---------------------------------------------------------------- Delete Certificate & Private Key

CDelProfileDlg::CDelProfileDlg(HWND parent) : CDeleteDialog(IDD_DEL_PROFILE, parent) {
    OnClicked(IDC_CRED_DELETE, [this] { OnDelete(); });
}

void CDelProfileDlg::OnDelete() {
    Status(IDS_DELETING_PROFILE);
    if (Refuse(IDC_CRED_USER, UserNameRule(IDC_CRED_USER))) return;
    const std::wstring user = TrimmedItem(IDC_CRED_USER);
    if (user.empty()) {
        Status(IDS_ENTER_USER_NAME);
        FocusItem(IDC_CRED_USER);
        return;
    }
    int certificate, key;
    {
        fw::WaitCursor wait;
        COVCliIF client;
        // The private key is deleted even when the certificate deletion failed; each gets its own
        // audit event.
        certificate = client.DeleteUserProfile(Handle(), user.c_str(), kProfileCertificate);
        key = client.DeleteUserProfile(Handle(), user.c_str(), kProfilePrivateKey);
    }
    ClearItem(IDC_CRED_USER);
    audit::Record(audit::CertificateDeleted(audit::Who(), audit::U16(user),
                                            ProfileOutcome(certificate, IDS_NO_CERTIFICATE, IDS_CANT_DELETE_CERTIFICATE)));
    audit::Record(audit::PrivateKeyDeleted(audit::Who(), audit::U16(user),
                                           ProfileOutcome(key, IDS_NO_PRIVATE_KEY, IDS_CANT_DELETE_PRIVATE_KEY)));
    // A missing item gets its own message box; other failures show only in the status line.
    if (certificate == kNoProfile) Message(IDS_NO_CERTIFICATE, MB_ICONEXCLAMATION | MB_OK);
    if (key == kNoProfile) Message(IDS_NO_PRIVATE_KEY, MB_ICONEXCLAMATION | MB_OK);
    // When both fail, nothing was deleted, so only the name field is offered again; e.g.
    // certificate -20 with key 0 shows the message box and ends in
    // Done(IDS_CANT_DELETE_CERTIFICATE).
    if (certificate != 0 && key != 0) return Retry(IDS_CANT_DELETE_BOTH);
    // One of the two is gone: leaving now must not read as if nothing had been done.
    if (certificate != 0) return Done(IDS_CANT_DELETE_CERTIFICATE);
    if (key != 0) return Done(IDS_CANT_DELETE_PRIVATE_KEY);
    Done(IDS_PROFILE_DELETED);
}
