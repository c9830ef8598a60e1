#pragma once
// The texts that the dialogs show for the bindings' results: the password
// result box and the device status texts. Every dialog goes through here so
// that a code reads the same everywhere.
#include <windows.h>

#include "Framework.h"
#include "core/ResultTable.h"

// The password result box: nothing for 0; otherwise a warning box with the
// code's text, or "Error code <code> of the logon product." for a code the
// table does not list.
// owner: the application's main window (the calling dialog's owner).
void ReportPasswordResult(HWND owner, int code);
// Same after the batch verify step, whose table lacks "Invalid User." (-200).
void ReportVerifyResult(HWND owner, int code);

// The password result text ("" for 0 and unlisted codes).
fw::String PasswordResultText(int code);
