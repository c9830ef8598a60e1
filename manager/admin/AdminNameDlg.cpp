/*
 * The shared part of the administrator authentication and registration dialogs: a name field
 * checked against the user-name rule as it is typed, and the device calls. The constructor adds
 * the device button and name-change handlers to the Dialog table. The device and name checks go
 * through COVCliIF and COVGinaIF. device_ and lastDeviceResult_ carry what those calls returned,
 * for the derived dialogs to read.
 */
#include "AdminDlgs.h"

#include "AdminIds.h"
#include "OVCliIF.h"
#include "OVGinaIF.h"
#include "bindings/core/ResultTable.h"
#include "credentials/SystemText.h"
#include "shell/Settings.h"

using namespace admin;

CAdminNameDlg::CAdminNameDlg(UINT templateId, HWND parent) : CRuleFieldDialog(templateId, parent) {
    // Registered in the constructor because Dialog routes only through table entries that exist
    // before DoModal runs.
    OnClicked(IDC_SELECT_DEVICE, [this] { OnSelectDevice(); });
    OnFieldChange(IDC_USER_NAME, [this] { OnNameChanged(); });
}

std::wstring CAdminNameDlg::TypedName() const {
    const std::wstring text = ItemText(IDC_USER_NAME);
    const std::u16string_view name = credentials::TrimBlanks(credentials::View(text));
    // Blanks are trimmed before the cut, so leading blanks never use up the length limit.
    return credentials::Wide(name.substr(0, credentials::kMaxUserNameChars));
}

void CAdminNameDlg::Status(UINT stringId) { SetStatus(IDC_STATUS_LINE, stringId); }

void CAdminNameDlg::ClearStatus() { SetStatus(IDC_STATUS_LINE, fw::String()); }

void CAdminNameDlg::FetchCurrentDevice() {
    // Cleared first, so a call that writes nothing leaves 0 rather than the earlier device.
    device_ = 0;
    const int result = COVCliIF().GetCurrentDevice(owner_, &device_);
    Status(results::CurrentDeviceStatusId(result));
}

bool CAdminNameDlg::IsWellknown(const std::wstring& name) {
    return COVCliIF().IsWellknownUser(name.c_str()) != 0;
}

UINT CAdminNameDlg::AuthenticateWithDevice(const std::wstring& name) {
    // Authorisation is asked only after detection returned 0; lastDeviceResult_ keeps the result
    // of whichever call failed.
    lastDeviceResult_ = COVCliIF().DetectDevice(owner_, device_);
    if (lastDeviceResult_ != 0) return IDS_CANT_DETECT_DEVICE;
    int value = 0;
    lastDeviceResult_ = COVGinaIF().IsUserAuthorized(owner_, name.c_str(), AppName(), device_, &value);
    if (lastDeviceResult_ != 0) return IDS_AUTH_FAILED;
    return 0;
}

void CAdminNameDlg::OnSelectDevice() {
    // A cancelled selection keeps the device, whatever the library left behind.
    int chosen = device_;
    const int result = COVCliIF().SelectDevice(owner_, &chosen);
    if (result == 0) device_ = chosen;
    // The status text differs depending on whether a name has been typed.
    Status(results::SelectDeviceStatusId(result, !TypedName().empty()));
}

int CAdminNameDlg::NameRule() const {
    // The field as typed, blanks and all: blanks only still read as a name here
    // and become empty when OK takes the name.
    const std::wstring text = ItemText(IDC_USER_NAME);
    return credentials::CheckUserName(credentials::View(text), credentials::SystemText());
}

const CRuleFieldDialog::RuleTexts& CAdminNameDlg::NameTexts() {
    static const RuleTexts texts{IDS_CLICK_OK, IDS_ENTER_USER_NAME, IDS_TOO_LONG, IDS_ILLEGAL_CHARACTER};
    return texts;
}

void CAdminNameDlg::OnNameChanged() { ShowRule(IDC_STATUS_LINE, NameRule(), NameTexts()); }

bool CAdminNameDlg::RefuseName() { return Refuse(IDC_STATUS_LINE, IDC_USER_NAME, NameRule(), NameTexts()); }
