#pragma once
// Result codes of the product libraries and the string ids that name them.
// Portable: the dialogs load the ids in the resource language.

namespace results {

// String ids of the device status texts.
constexpr unsigned kUnknownError = 141;          // "Unknown error"
constexpr unsigned kEnterUserName = 142;         // "Please enter User Name"
constexpr unsigned kClickOkToAuthenticate = 143; // "Click OK button to start authentication"
constexpr unsigned kCantDetectDevice = 144;      // "Can't detect device"
constexpr unsigned kParameterError = 145;        // "Parameter error"
constexpr unsigned kSelectDeviceCanceled = 183;  // "Select Device is canceled."

// String id of a password operation's result, 0 for success and unlisted codes.
// verifyStep: the batch verify step's table, which has no text for -200.
unsigned PasswordResultId(int code, bool verifyStep = false);

// Status text after GetCurrentDevice.
unsigned CurrentDeviceStatusId(int result);
// Status text after SelectDevice in the authentication and registration dialogs.
unsigned SelectDeviceStatusId(int result, bool userNameTyped);
// Status text after the main dialog's hidden SelectDevice command (0: nothing).
unsigned MainSelectDeviceStatusId(int result);

} // namespace results
