#pragma once
// What the credential dialogs share: the rule feedback of their name and
// password fields in their own texts, trimmed names, and secrets read for wiping.
#include "CredentialIds.h"
#include "RuleFieldDialog.h"

#include <string>

class CCredentialDialog : public CRuleFieldDialog {
public:
    using CRuleFieldDialog::CRuleFieldDialog;

protected:
    // Shows the rule result of a field as it is typed: `okText` for 0,
    // `emptyText` for -1, the rule's own text while the field breaks it.
    void ShowRule(int result, UINT okText, UINT emptyText) {
        CRuleFieldDialog::ShowRule(IDC_CRED_STATUS, result, Texts(okText, emptyText));
    }
    // Before an action: true when field `id` breaks its rule (`result`); the
    // action then does nothing but say so.
    bool Refuse(int id, int result) { return CRuleFieldDialog::Refuse(IDC_CRED_STATUS, id, result, Texts(0, 0)); }

    // The rule results of a name field (trimmed) and of a password field (as typed).
    int UserNameRule(int id) const;
    int PasswordRule(int id) const;

    // The field's text without leading and trailing blanks.
    std::wstring TrimmedItem(int id) const;
    // A field that held a password, read into a string the caller wipes.
    std::wstring SecretItem(int id) const;

    void Status(UINT stringId) { SetStatus(IDC_CRED_STATUS, stringId); }
    // Moves the focus as the Tab key would, so that a button that takes it
    // shows as the default while it has it.
    void FocusControl(int id);
    // The button that Enter presses while the focus is in a field.
    void SetDefaultButton(int id);

private:
    static RuleTexts Texts(UINT okText, UINT emptyText) {
        return {okText, emptyText, IDS_DATA_TOO_LONG, IDS_ILLEGAL_CHARACTER};
    }
};
