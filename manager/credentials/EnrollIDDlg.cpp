/*
 * Runs the interactive batch registration of passwords from a user data file, one row at a time.
 * StartBatchRun creates the CPWValidateFunc run and publishes it in g_pPWValidateFunc while it
 * lives. It lets the user pick a file, counts the rows and reads the first one before the modal
 * CEnrollIDDlg opens. The dialog shows the current row. Set stores its password, checks it by
 * read-back and, when sync is on, sets the Windows password, writing one audit entry per attempt;
 * Skip only moves on. When no row follows, FinishRun leaves End as the only row button and names
 * any read problem.
 */
#include "EnrollIDDlg.h"

#include "CredentialIds.h"
#include "OVGinaIF.h"
#include "PWValidateFunc.h"
#include "PasswordDialogs.h"
#include "Rules.h"
#include "SystemText.h"
#include "WinLogonEnv.h"
#include "audit/Audit.h"

#include <cwchar>
#include <new>
#include <string>

namespace {

// The row's domain is cut to this many characters before it goes to SetWindowsPassword. A
// 300-character domain passes only its first 255.
constexpr std::size_t kWindowsDomainChars = 255;  // and the terminator: 256

// On Windows wchar_t and char16_t are both 16-bit units, so the record's strings reach Win32 as
// they are. The pointer lives only as long as the string.
const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

} // namespace

// Only End closes the dialog with kEnded, which StartBatchRun reports as finished; any other way
// of closing counts as canceled.
CEnrollIDDlg::CEnrollIDDlg(HWND parent) : fw::Dialog(IDD_ENROLL_ID, parent) {
    OnClicked(IDC_BATCH_SET, [this] { OnSetPassword(); });
    OnClicked(IDC_BATCH_SKIP, [this] { OnSkip(); });
    OnClicked(IDC_BATCH_END, [this] { End(kEnded); });
}

// Returns FALSE because FocusButton has already placed the focus. TRUE would let the dialog
// manager move it to the first tab stop.
BOOL CEnrollIDDlg::OnInitDialog() {
    ShowRow();
    Status(IDS_REGISTER_PASSWORD);
    FocusButton(IDC_BATCH_SET);
    return FALSE;
}

void CEnrollIDDlg::FocusButton(int id) {
    // Sets the default id first, so that the button that takes the focus also shows as the one
    // Enter presses.
    SendMessageW(Handle(), DM_SETDEFID, static_cast<WPARAM>(id), 0);
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE);
}

void CEnrollIDDlg::OnOK() {
    const HWND focus = GetFocus();
    // Only a focused button that is a direct child of this dialog counts. Any other focus picks
    // Set when it is enabled, else End, and a disabled choice does nothing.
    int id = focus && GetParent(focus) == Handle() ? GetDlgCtrlID(focus) : 0;
    if (id != IDC_BATCH_SET && id != IDC_BATCH_SKIP && id != IDC_BATCH_END)
        id = IsItemEnabled(IDC_BATCH_SET) ? IDC_BATCH_SET : IDC_BATCH_END;
    if (!IsItemEnabled(id)) return;
    if (id == IDC_BATCH_SET) OnSetPassword();
    else if (id == IDC_BATCH_SKIP) OnSkip();
    else End(kEnded);
}

void CEnrollIDDlg::ShowRow() {
    const auto& row = g_pPWValidateFunc->Record();
    SetItemText(IDC_BATCH_INDEX, W(row.Index()));
    SetItemText(IDC_BATCH_INFO, W(row.UserInfo()));
    SetItemText(IDC_BATCH_USER, W(row.UserName()));
    SetItemText(IDC_BATCH_DOMAIN, W(row.Domain()));
}

// The buttons stay disabled while a row registers. NextRow enables them again, and FinishRun
// leaves only End enabled.
void CEnrollIDDlg::EnableRowButtons(bool enable) {
    for (int id : {IDC_BATCH_SET, IDC_BATCH_END, IDC_BATCH_SKIP}) EnableItem(id, enable);
}

UINT CEnrollIDDlg::RegisterRow() {
    audit::PasswordOutcome outcome;
    outcome.origin = audit::Origin::BatchDialog;
    outcome.line = g_pPWValidateFunc->Record().CurrentRecord();
    outcome.readBack = audit::ReadBack::NotReached;
    outcome.windows = audit::WindowsPassword::NotReached;
    // Every attempt writes one audit entry, refusals included. Both later steps start as
    // NotReached, so an entry shows how far the row got.
    const UINT failure = RegisterRow(outcome);
    // Refused before anything was stored: the row's own fields may hold its password.
    if (failure && outcome.failed == audit::Step::None) {
        outcome.failed = audit::Step::Rules;
        outcome.result = audit::TextOnly(failure);
    }
    const auto& row = g_pPWValidateFunc->Record();
    const audit::Target target{row.UserName(), row.Domain(), LocalFlag(W(row.Domain()))};
    audit::Record(audit::PasswordStored(audit::Who(), target, outcome));
    return failure;
}

UINT CEnrollIDDlg::RegisterRow(audit::PasswordOutcome& outcome) {
    CPWValidateFunc& run = *g_pPWValidateFunc;
    const auto& row = run.Record();
    // The user name goes to the rules and the library as the row holds it, without trimming.
    const std::wstring user(W(row.UserName()));
    // A quote left open swallowed the line's end: the fields after it are not the row's.
    if (row.Defect() == credentials::RowDefect::QuoteOpen) return IDS_ROW_QUOTE_OPEN;
    if (row.RowUnreadable() || CPWValidateFunc::CheckUserName(user) != 0
        || credentials::CheckPassword(row.Password(), credentials::SystemText()) != 0)
        return IDS_ROW_FORMAT_WRONG;

    EnableRowButtons(false);
    Status(IDS_REGISTERING_PASSWORD);
    fw::WaitCursor wait;
    // Records the failed step and its result, then returns the text id, so each failure ends in a
    // single return.
    const auto fail = [&outcome](audit::Step step, audit::Result result, UINT text) {
        outcome.failed = step;
        outcome.result = std::move(result);
        return text;
    };
    if (const int code = run.RegisterPassword(Handle(), user.c_str(), W(row.Password())))
        return fail(audit::Step::Store, audit::PasswordCode(code), IDS_REGISTER_FAILED);
    int read = 0;
    // Only 1 counts as a match. read receives a library code when there is one; when it stays 0,
    // the audit gets code 0 with the verify text.
    if (run.VerifyPassword(Handle(), user.c_str(), W(row.Password()), &read) != 1) {
        outcome.readBack = audit::ReadBack::Failed;
        return fail(audit::Step::ReadBack,
                    read ? audit::PasswordCode(read) : audit::CodeAndText(0, IDS_VERIFY_FAILED), IDS_VERIFY_FAILED);
    }
    // VerifyPassword can succeed with read-back switched off, so the entry tells a real match from
    // Off.
    outcome.readBack = CPWValidateFunc::IsVerifyEnabled() == 1 ? audit::ReadBack::Matched : audit::ReadBack::Off;
    outcome.windows = audit::WindowsPassword::NotAsked;
    if (SyncPasswordEnabled()) {
        const std::wstring domain(W(row.Domain()), std::min(row.Domain().size(), kWindowsDomainChars));
        // A nonzero status is a network-management code. Whether the local account or a domain
        // controller is used follows from the domain's prefix.
        if (const auto status = SetWindowsPassword(domain.c_str(), user.c_str(), W(row.Password()))) {
            outcome.windows = audit::WindowsPassword::Failed;
            return fail(audit::Step::Windows, audit::CodeAndText(static_cast<int>(status), IDS_WINDOWS_PASSWORD_FAILED),
                        IDS_WINDOWS_PASSWORD_FAILED);
        }
        outcome.windows = audit::WindowsPassword::Set;
    }
    outcome.result = audit::CodeAndText(0, IDS_REGISTRATION_COMPLETE);
    return 0;
}

void CEnrollIDDlg::OnSetPassword() {
    for (;;) {
        // Try Again repeats the whole registration of the same row, Continue moves to the next
        // row, and Cancel or any other answer ends the run.
        const UINT failure = RegisterRow();
        if (failure == 0) {
            NextRow(IDS_REGISTRATION_COMPLETE);
            return;
        }
        switch (Message(failure, MB_ICONEXCLAMATION | MB_CANCELTRYCONTINUE)) {
        case IDTRYAGAIN:
            // Puts the row's user name back and repaints every child window before the next
            // attempt.
            SetItemText(IDC_BATCH_USER, W(g_pPWValidateFunc->Record().UserName()));
            RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            continue;  // the buttons come back when the row is done
        case IDCONTINUE:
            NextRow(IDS_REGISTER_PASSWORD);
            return;
        default:
            FinishRun();
            return;
        }
    }
}

void CEnrollIDDlg::NextRow(UINT statusText) {
    // -1 means no further row. FinishRun then tells apart the end of the file, a read problem and
    // an incomplete row.
    if (g_pPWValidateFunc->ReadNextRecord() == -1) {
        FinishRun();
        return;
    }
    ShowRow();
    EnableRowButtons(true);
    Status(statusText);
    FocusButton(IDC_BATCH_SET);
}

// A skipped row writes no audit entry and leaves the buttons as they are.
void CEnrollIDDlg::OnSkip() {
    if (g_pPWValidateFunc->ReadNextRecord() == -1) {
        FinishRun();
        return;
    }
    ShowRow();
    Status(IDS_REGISTER_PASSWORD);
    FocusButton(IDC_BATCH_SET);
}

void CEnrollIDDlg::FinishRun() {
    EnableItem(IDC_BATCH_SET, false);
    EnableItem(IDC_BATCH_SKIP, false);
    EnableItem(IDC_BATCH_END, true);
    Status(IDS_RUN_FINISHED);
    // A run that ends because the file went away or a line is no user entry
    // must not look like one that reached the end of the file.
    const auto& row = g_pPWValidateFunc->Record();
    switch (row.Problem()) {
    case credentials::ReadProblem::CannotOpen:
    case credentials::ReadProblem::ReadError:
        Message(IDS_FILE_UNREADABLE, MB_ICONEXCLAMATION | MB_OK);
        break;
    case credentials::ReadProblem::UnreadableLine: {
        wchar_t text[512];
        // _snwprintf leaves the buffer without a terminator when the text fills the count, so the
        // last character is set by hand.
        _snwprintf(text, 511, fw::LoadStr(IDS_LINE_UNREADABLE).c_str(), static_cast<int>(row.CurrentRecord()));
        text[511] = L'\0';
        Message(text, MB_ICONEXCLAMATION | MB_OK);
        break;
    }
    case credentials::ReadProblem::None:
        // A row without a user name or a password ends the run; when lines
        // follow it, the administrator must learn that they were never read.
        if (row.RowIncomplete() && row.CurrentRecord() < row.RecordCount()) {
            wchar_t text[512];
            _snwprintf(text, 511, fw::LoadStr(IDS_RUN_ENDS_AT_INCOMPLETE_ROW).c_str(),
                       static_cast<int>(row.CurrentRecord()), static_cast<int>(row.RecordCount() - row.CurrentRecord()));
            text[511] = L'\0';
            Message(text, MB_ICONEXCLAMATION | MB_OK);
        }
        break;
    }
    FocusButton(IDC_BATCH_END);
}

UINT StartBatchRun(HWND owner) {
    // An allocation that fails returns null instead of throwing, so it can be audited and
    // reported.
    std::unique_ptr<CPWValidateFunc> run(new (std::nothrow) CPWValidateFunc);
    if (!run) {
        audit::Record(audit::ManagerFault(audit::Who(), audit::TextOnly(IDS_BATCH_NO_MEMORY)));
        return IDS_BATCH_NO_MEMORY;
    }
    g_pPWValidateFunc = run.get();
    // Declared after run, so it is destroyed first: the global is cleared on every return before
    // the run object is deleted.
    struct Unpublish {
        ~Unpublish() { g_pPWValidateFunc = nullptr; }
    } unpublish;

    // The owner is hidden only while the file is chosen and comes back whatever the choice.
    ShowWindow(owner, SW_HIDE);
    const int chosen = run->SelectUserDataFile();
    ShowWindow(owner, SW_SHOW);
    if (!chosen) return IDS_BATCH_NO_FILE;

    int first;
    {
        fw::WaitCursor wait;
        const int count = run->CountRecords();
        const auto problem = run->Record().Problem();
        // A problem found while counting stops the run before the dialog opens. A failed read
        // shows the read-failed text, and any other problem shows the can't-open text.
        if (problem != credentials::ReadProblem::None) {
            // The file opened but a read failed on the way: not "can't open",
            // and no run on a count that stopped short.
            const UINT text = problem == credentials::ReadProblem::ReadError ? IDS_FILE_READ_FAILED : IDS_CANT_OPEN_FILE;
            fw::ShowMessage(owner, fw::LoadStr(text) + L"\n\n" + run->FilePath(), MB_ICONEXCLAMATION | MB_OK);
            return IDS_BATCH_NO_FILE;
        }
        if (count == 0) return IDS_BATCH_BAD_FILE;
        first = run->ReadNextRecord();
    }
    // A file with records whose first row can't be read is reported as a bad file too.
    if (first == -1) return IDS_BATCH_BAD_FILE;

    CEnrollIDDlg dialog(owner);
    return dialog.DoModal() == CEnrollIDDlg::kEnded ? IDS_BATCH_FINISHED : IDS_BATCH_CANCELED;
}
