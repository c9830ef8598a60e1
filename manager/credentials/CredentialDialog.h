#pragma once
// What the credential dialogs share: the rule feedback of their name and
// password fields, trimmed names, and fields emptied without the change
// handlers answering the emptying as if it were typed.
#include "CredentialIds.h"
#include "Framework.h"

#include <string>

class CCredentialDialog : public fw::Dialog {
public:
    using fw::Dialog::Dialog;

protected:
    // Runs `check` whenever field `id` changes (typed or set).
    void OnFieldChange(int id, std::function<void()> check);

    // Shows a rule result for field `id`: `okText` for 0, `emptyText` for -1;
    // too long and forbidden characters empty the field and take the focus back.
    void ShowRule(int id, int result, UINT okText, UINT emptyText);

    // The field's text without leading and trailing blanks.
    std::wstring TrimmedItem(int id) const;
    // A field that held a password, read into a string the caller wipes.
    std::wstring SecretItem(int id) const;
    // Empties a field quietly: its change handler does not run.
    void ClearItem(int id);

    void Status(UINT stringId) { SetStatus(IDC_CRED_STATUS, stringId); }

private:
    bool quiet_ = false;
};
