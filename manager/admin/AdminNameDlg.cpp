#include "AdminDlgs.h"

#include "AdminIds.h"
#include "OVCliIF.h"
#include "OVGinaIF.h"
#include "bindings/core/ResultTable.h"
#include "credentials/SystemText.h"
#include "shell/Settings.h"

using namespace admin;

CAdminNameDlg::CAdminNameDlg(UINT templateId, HWND parent) : fw::Dialog(templateId, parent) {
    OnClicked(IDC_SELECT_DEVICE, [this] { OnSelectDevice(); });
    OnCommand(IDC_USER_NAME, EN_CHANGE, [this] { OnNameChanged(); });
}

std::wstring CAdminNameDlg::TypedName() const {
    const std::wstring text = ItemText(IDC_USER_NAME);
    const std::u16string_view name = credentials::TrimBlanks(credentials::View(text));
    return credentials::Wide(name.substr(0, credentials::kMaxUserNameChars));
}

void CAdminNameDlg::Status(UINT stringId) { SetStatus(IDC_STATUS_LINE, stringId); }

void CAdminNameDlg::ClearStatus() { SetStatus(IDC_STATUS_LINE, fw::String()); }

void CAdminNameDlg::FetchCurrentDevice() {
    device_ = 0;
    const int result = COVCliIF().GetCurrentDevice(owner_, &device_);
    Status(results::CurrentDeviceStatusId(result));
}

bool CAdminNameDlg::IsWellknown(const std::wstring& name) {
    return COVCliIF().IsWellknownUser(name.c_str()) != 0;
}

UINT CAdminNameDlg::AuthenticateWithDevice(const std::wstring& name) {
    if (COVCliIF().DetectDevice(owner_, device_) != 0) return IDS_CANT_DETECT_DEVICE;
    int value = 0;
    if (COVGinaIF().IsUserAuthorized(owner_, name.c_str(), AppName(), device_, &value) != 0) return IDS_AUTH_FAILED;
    return 0;
}

void CAdminNameDlg::OnSelectDevice() {
    // A cancelled selection keeps the device, whatever the library left behind.
    int chosen = device_;
    const int result = COVCliIF().SelectDevice(owner_, &chosen);
    if (result == 0) device_ = chosen;
    Status(results::SelectDeviceStatusId(result, !TypedName().empty()));
}

void CAdminNameDlg::OnNameChanged() {
    if (emptyingField_) return;
    const std::wstring text = ItemText(IDC_USER_NAME);
    switch (credentials::CheckUserName(credentials::View(text), credentials::SystemText())) {
    case credentials::kRuleOk: Status(IDS_CLICK_OK); break;
    case credentials::kRuleEmpty: Status(IDS_ENTER_USER_NAME); break;
    case credentials::kRuleTooLong: RejectName(IDS_TOO_LONG); break;
    case credentials::kRuleForbidden: RejectName(IDS_ILLEGAL_CHARACTER); break;
    default: ClearStatus(); break;
    }
}

void CAdminNameDlg::RejectName(UINT stringId) {
    // Emptying the field notifies a change again; that one must not replace
    // the reason with "Please enter User Name".
    emptyingField_ = true;
    SetItemText(IDC_USER_NAME, fw::String());
    emptyingField_ = false;
    Status(stringId);
    FocusItem(IDC_USER_NAME);
}
