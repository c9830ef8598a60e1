#pragma once
// The batch password registration: the dialog that walks through the rows of
// a user data file, and the command that starts a run.
#include "Framework.h"
#include "audit/AuditEvents.h"

#include <windows.h>

class CEnrollIDDlg : public fw::Dialog {
public:
    explicit CEnrollIDDlg(HWND parent);

    static constexpr INT_PTR kEnded = 0;  // the run was ended with "End"

private:
    BOOL OnInitDialog() override;
    // Enter: the focused button when it is one of the run's, else the default one.
    void OnOK() override;
    void OnSetPassword();
    void OnSkip();
    // Stores the current row; 0 when done, else the string id of the box that says why not.
    // Records the row's event too.
    UINT RegisterRow();
    UINT RegisterRow(audit::PasswordOutcome& outcome);
    void NextRow(UINT statusText);
    void ShowRow();
    void EnableRowButtons(bool enable);
    void FinishRun();
    // Focus and default button together, so that Enter presses what has the focus.
    void FocusButton(int id);
    void Status(UINT stringId) { SetStatus(1008, stringId); }
};

// Starts a run for the main dialog: returns the status text id.
UINT StartBatchRun(HWND owner);
