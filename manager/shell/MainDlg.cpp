/*
 * Implements the main dialog, which binds most buttons to a command function through Run or
 * RunCompanion; both pass the dialog's CommandContext in ctx_. OnInitDialog fills ctx_ and the
 * process-wide values, then requires the administrator gate to pass before the dialog stays open.
 * After every command, the audit trail's failure notice is appended to the status line. OnOK can
 * raise the template version stored in the manager's settings key before closing.
 */
#include "MainDlg.h"

#include "Rights.h"
#include "Settings.h"
#include "audit/Audit.h"
#include "resource.h"

#include <shlobj.h>

namespace {

constexpr UINT IDS_AUTH_FAILED = 179;     // "Can't continue due to admin authentication failure    "
constexpr UINT IDS_RAISE_VERSION = 182;   // "Is it OK to increment policy template version number?    "

} // namespace

CManagementToolDlg::CManagementToolDlg()
    : fw::Dialog(IDD_MAIN),
      icon_(LoadIconW(fw::Module::Current().Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {

    // The second argument says whether the status line is emptied before the command; with false,
    // the old text stays unless the command returns a nonzero string id.
    OnClicked(IDC_DELETE_PASSWORD, [this] { Run(RunDeletePassword, false); });
    OnClicked(IDC_BATCH_SET_PASSWORD, [this] { Run(RunBatchSetPassword, true); });
    OnClicked(IDC_DELETE_PROFILE, [this] { Run(RunDeleteProfile, false); });
    OnClicked(IDC_REGISTER_ADMIN, [this] { Run(RunRegisterAdmin, true); });
    OnClicked(IDC_UNREGISTER_ADMIN, [this] { Run(RunUnregisterAdmin, true); });
    OnClicked(IDC_REG_WELLKNOWN, [this] { Run(RunRegisterWellKnownUser, true); });
    OnClicked(IDC_UNREG_WELLKNOWN, [this] { Run(RunUnregisterWellKnownUser, true); });
    OnClicked(IDC_QUILLET_CONFIG, [this] { RunCompanion(RunQuilletConfig); });
    OnClicked(IDC_FILE_MANAGE, [this] { RunCompanion(RunFileManager); });
    OnClicked(IDC_EXPORT, [this] { Run(RunExport, false); });

    // Hidden commands: reached only by a command message sent to the dialog.
    OnClicked(IDC_SELECT_DEVICE, [this] { Run(RunSelectDevice, true); });
    OnClicked(IDC_DEVICE_DETECT_CONFIG, [this] { Run(RunDeviceDetectConfig, true); });
    OnClicked(IDC_WINLOGON_CONFIG, [this] { Run(RunWinlogonConfig, true); });
    OnClicked(IDC_SET_PASSWORD, [this] { Run(RunSetPassword, false); });
    // These overwrite the process-wide flag that OnInitDialog derived from IsDomainMember.
    OnClicked(IDC_DOMAIN_RADIO, [] { g_domainMember = 1; });
    OnClicked(IDC_WORKGROUP_RADIO, [] { g_domainMember = 0; });
    OnClicked(IDC_AUTH_TEST, [this] { OnAuthenticationTest(); });
    OnCommand(IDC_HIDDEN_EDIT1, EN_CHANGE, [] {});
}

BOOL CManagementToolDlg::OnInitDialog() {
    const fw::String about = fw::LoadStr(IDS_ABOUTBOX);
    if (HMENU menu = GetSystemMenu(Handle(), FALSE); menu && !about.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
    }
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));

    ctx_.owner = Handle();
    ctx_.currentDevice = 0;
    ctx_.currentDevice = FetchCurrentDevice(ctx_.owner);
    wcscpy(g_targetName, L"Windows Logon");
    g_domainMember = IsDomainMember() ? 1 : 0;

    ClearHiddenEdits();
    SetRadioIndex(IDC_DOMAIN_RADIO, IDC_WORKGROUP_RADIO, radioSelection_);

    // The gate still runs for non-administrators, but the listed commands stay disabled; the file
    // manager and the hidden commands stay enabled.
    if (!UserIsWindowsAdministrator()) DisableAdministrativeCommands();

    // The gate works on a copy, so a failure leaves ctx_ untouched; only a pass copies its device
    // back.
    CommandContext gate = ctx_;
    if (RunAdminGate(gate)) {
        ctx_.currentDevice = gate.currentDevice;
        ShowAuditNotice();
    } else {
        Message(IDS_AUTH_FAILED, MB_ICONEXCLAMATION | MB_OK);
        // Closing here ends the program, because InitInstance returns as soon as DoModal does.
        End(IDCANCEL);
    }
    return TRUE;
}

void CManagementToolDlg::OnOK() {
    if (Message(IDS_RAISE_VERSION, MB_YESNO) == IDYES) {
        RegKey key(OpenSettingsKeyForWrite(AppName()));
        // Adds one to the stored version; a missing value counts as 0, so the first raise writes
        // 1. If the key cannot be opened for writing, nothing is written and the dialog still
        // closes.
        if (key) WriteTemplateVersion(ReadDword(key.get(), L"ADMTemplateVersion", 0) + 1, key.get());
    }
    End(IDOK);
}

INT_PTR CManagementToolDlg::OnMessage(UINT message, WPARAM wparam, LPARAM, bool& handled) {
    switch (message) {
    case WM_SYSCOMMAND:
        // The system uses the low four bits of a system command's wparam, so they are masked off
        // before comparing.
        if ((wparam & 0xFFF0) == IDM_ABOUTBOX) {
            CAboutDlg(Handle()).DoModal();
            return TRUE;
        }
        break;
    case WM_PAINT:
        if (IsIconic(Handle())) {
            PaintMinimized();
            return TRUE;
        }
        break;
    case WM_QUERYDRAGICON:
        return reinterpret_cast<INT_PTR>(icon_);
    default:
        break;
    }
    // Every case that has not returned by now reports the message as not handled.
    handled = false;
    return 0;
}

void CManagementToolDlg::Run(UINT (*command)(CommandContext&), bool clearFirst) {
    if (clearFirst) SetStatus(IDC_STATUS, fw::String());
    const UINT text = command(ctx_);
    if (text) SetStatus(IDC_STATUS, text);
    ShowAuditNotice();
}

void CManagementToolDlg::ShowAuditNotice() {
    // Said once, after the command's own outcome: the administrator's work went on.
    const std::wstring notice = audit::FailureNotice();
    if (notice.empty()) return;
    // The notice follows the command's own text, two spaces apart, or stands alone when the status
    // line is empty.
    const std::wstring outcome = ItemText(IDC_STATUS);
    SetStatus(IDC_STATUS, outcome.empty() ? notice : outcome + L"  " + notice);
}

void CManagementToolDlg::RunCompanion(void (*launch)(CommandContext&)) {
    SetStatus(IDC_STATUS, fw::String());
    ClearHiddenEdits();
    launch(ctx_);
    ShowAuditNotice();
}

void CManagementToolDlg::ClearHiddenEdits() {
    for (int id : {IDC_HIDDEN_EDIT1, IDC_HIDDEN_EDIT2, IDC_HIDDEN_EDIT3}) SetItemText(id, fw::String());
}

void CManagementToolDlg::DisableAdministrativeCommands() {
    for (int id : {IDC_DELETE_PASSWORD, IDC_BATCH_SET_PASSWORD, IDC_DELETE_PROFILE, IDC_REGISTER_ADMIN,
                   IDC_UNREGISTER_ADMIN, IDC_REG_WELLKNOWN, IDC_UNREG_WELLKNOWN, IDC_QUILLET_CONFIG, IDC_EXPORT})
        EnableItem(id, false);
}

void CManagementToolDlg::OnAuthenticationTest() {
    CommandContext gate = ctx_;  // passing again does not change the current device
    if (!RunAdminGate(gate)) {
        Message(IDS_AUTH_FAILED, MB_ICONEXCLAMATION | MB_OK);
        End(IDCANCEL);
    }
}

void CManagementToolDlg::PaintMinimized() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(Handle(), &client);
    const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
    // Centres the icon in the client area; the +1 rounds the halving up, so a 33-pixel gap puts
    // the icon 17 pixels in.
    DrawIcon(dc, (client.right - client.left - cx + 1) / 2, (client.bottom - client.top - cy + 1) / 2, icon_);
    EndPaint(Handle(), &ps);
}
