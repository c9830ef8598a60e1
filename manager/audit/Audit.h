#pragma once
// The audit trail as the dialogs use it: each action records one event when
// its result is known. A write that fails never stops the action.
#include "AuditTrail.h"

#include <windows.h>

#include <string>

namespace audit {

constexpr UINT IDS_AUDIT_NOT_WRITTEN = 920;  // "The audit record could not be written to the event log."

// Opens the event source and learns the Windows account; once, at start.
void StartTrail();

// Records `event` on the process's trail.
void Record(const Event& event);
// Who acts now: the Windows account and the administrator who passed the gate.
const Actor& Who();
void SetAdministrator(const std::wstring& name);

// A result code with the text of string `textId` in the program's language.
Result CodeAndText(int code, UINT textId);
// The text of string `textId` where no library call gave a code.
Result TextOnly(UINT textId);
// A result code with the logon interface's text for it.
Result PasswordCode(int code);
// The UTF-16 text of Windows strings.
std::u16string U16(const std::wstring& text);

// The once-only notice for the status line, "" when there is nothing to say.
std::wstring FailureNotice();

} // namespace audit

// The unattended run's events, kept apart from the run itself: its start, each
// row as its result is known, and its end (nothing when it never started).
namespace credentials {
struct ReportRow;
}

namespace audit {

void BatchStarted(const std::wstring& file, const RunOptions& options, int lines, const std::wstring& report);
void BatchRow(const credentials::ReportRow& row, const std::wstring& message);
void BatchEnded(int exitCode);
void BatchNotStarted(const std::wstring& file, const std::wstring& why, int exitCode);

} // namespace audit
