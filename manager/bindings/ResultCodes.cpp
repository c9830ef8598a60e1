#include "ResultCodes.h"

namespace {

void ShowResultBox(HWND owner, int code, bool verifyStep) {
    if (code == 0) return;
    const unsigned id = results::PasswordResultId(code, verifyStep);
    // An unlisted code still gets its box: the caller's status line tells what failed.
    fw::ShowMessage(owner, id ? fw::LoadStr(id) : fw::String(), MB_ICONEXCLAMATION | MB_OK);
}

} // namespace

void ReportPasswordResult(HWND owner, int code) { ShowResultBox(owner, code, false); }

void ReportVerifyResult(HWND owner, int code) { ShowResultBox(owner, code, true); }

fw::String PasswordResultText(int code) {
    const unsigned id = results::PasswordResultId(code);
    return id ? fw::LoadStr(id) : fw::String();
}
