#pragma once
// Templates, controls and strings of the administrator dialogs.
#include <windows.h>

namespace admin {

// Templates.
constexpr UINT IDD_AUTH = 130;
constexpr UINT IDD_REGIST = 131;
constexpr UINT IDD_UNREGIST = 132;

// Controls.
constexpr int IDC_STATUS_LINE = 1009;     // label: the dialog's status line
constexpr int IDC_USER_NAME = 1012;       // edit (130, 131)
constexpr int IDC_SELECT_DEVICE = 1019;   // button (130, 131)
constexpr int IDC_DELETE = 1024;          // "Delete All" / "Delete" (132)
constexpr int IDC_ADMIN_LIST = 1037;      // drop-down list (132)

// Strings.
constexpr UINT IDS_TOO_LONG = 128;            // "Data is too long.  Try again."
constexpr UINT IDS_ILLEGAL_CHARACTER = 129;   // "Illegal character set.  Try again."
constexpr UINT IDS_WELL_KNOWN_USER = 140;     // "Well Known User. No authentication needed."
constexpr UINT IDS_ENTER_USER_NAME = 142;     // "Please enter User Name"
constexpr UINT IDS_CLICK_OK = 143;            // "Click OK button to start authentication"
constexpr UINT IDS_CANT_DETECT_DEVICE = 144;  // "Can't detect device"
constexpr UINT IDS_NOT_ADMIN = 147;           // "Failed to authenticate admin user"
constexpr UINT IDS_AUTHENTICATING = 148;      // "Authenticating..."
constexpr UINT IDS_AUTH_FAILED = 149;         // "Failed to authentication"
constexpr UINT IDS_REGISTER_NOW = 151;        // "Please register admin. Register now?  "
constexpr UINT IDS_ADMIN_REGISTERED = 152;    // "Admin is registered    "
constexpr UINT IDS_ADMIN_DELETED = 189;       // "Admin is deleted" (shell.rc)
constexpr UINT IDS_ALREADY_REGISTERED = 210;  // "User is already registered"
constexpr UINT IDS_REGISTERING = 212;         // "Registering..."
constexpr UINT IDS_SELECT_ADMIN = 221;        // "Select admin to delete"
constexpr UINT IDS_CANT_DELETE = 222;         // "Can't delete admin"
constexpr UINT IDS_DELETED_FROM_LIST = 223;   // "Admin on the shown list is deleted"
constexpr UINT IDS_DELETE_ALL = 224;          // "Delete All"
constexpr UINT IDS_CONFIRM_DELETE_ALL = 225;  // "Are you sure to delete all admins? "
constexpr UINT IDS_ALL_DELETED = 226;         // "All admins on the shown list are deleted"
constexpr UINT IDS_DELETE = 238;              // "Delete"
constexpr UINT IDS_CLICK_DELETE = 239;        // "Click Delete button"
constexpr UINT IDS_CANT_REGISTER = 242;       // "Can't register admin"

// The main dialog's texts after Register Admin and Unregister Admin (shell.rc).
constexpr UINT IDS_ADDITIONAL_REGISTERED = 187;
constexpr UINT IDS_REGISTRATION_CANCELED = 188;
constexpr UINT IDS_DELETE_CANCELED = 190;

} // namespace admin
