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
    // Shows a rule result for field `id`: `okText` for 0, `emptyText` for -1;
    // too long and forbidden characters empty the field and take the focus back.
    void ShowRule(int id, int result, UINT okText, UINT emptyText) {
        CRuleFieldDialog::ShowRule(IDC_CRED_STATUS, id, result,
                                   {okText, emptyText, IDS_DATA_TOO_LONG, IDS_ILLEGAL_CHARACTER});
    }

    // The field's text without leading and trailing blanks.
    std::wstring TrimmedItem(int id) const;
    // A field that held a password, read into a string the caller wipes.
    std::wstring SecretItem(int id) const;

    void Status(UINT stringId) { SetStatus(IDC_CRED_STATUS, stringId); }
};
