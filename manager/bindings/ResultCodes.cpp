#include "ResultCodes.h"

#include <cwchar>

namespace {

// A code the table does not list still says which code it was, so that a
// failure never shows as an empty box.
constexpr unsigned kUnlistedCodeId = 880;  // "Error code %d of the logon product."

void ShowResultBox(HWND owner, int code, bool verifyStep) {
    if (code == 0) return;
    const unsigned id = results::PasswordResultId(code, verifyStep);
    fw::String text;
    if (id) {
        text = fw::LoadStr(id);
    } else {
        wchar_t formatted[256];
        _snwprintf(formatted, 255, fw::LoadStr(kUnlistedCodeId).c_str(), code);
        formatted[255] = L'\0';
        text = formatted;
    }
    fw::ShowMessage(owner, text, MB_ICONEXCLAMATION | MB_OK);
}

} // namespace

void ReportPasswordResult(HWND owner, int code) { ShowResultBox(owner, code, false); }

void ReportVerifyResult(HWND owner, int code) { ShowResultBox(owner, code, true); }

fw::String PasswordResultText(int code) {
    const unsigned id = results::PasswordResultId(code);
    return id ? fw::LoadStr(id) : fw::String();
}
