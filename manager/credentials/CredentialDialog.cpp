#include "CredentialDialog.h"

#include "Rules.h"
#include "SystemText.h"

void CCredentialDialog::OnFieldChange(int id, std::function<void()> check) {
    OnCommand(id, EN_CHANGE, [this, check = std::move(check)] {
        if (!quiet_) check();
    });
}

void CCredentialDialog::ShowRule(int id, int result, UINT okText, UINT emptyText) {
    switch (result) {
    case credentials::kRuleOk: Status(okText); break;
    case credentials::kRuleEmpty: Status(emptyText); break;
    case credentials::kRuleTooLong:
    case credentials::kRuleForbidden:
        ClearItem(id);
        Status(result == credentials::kRuleTooLong ? IDS_DATA_TOO_LONG : IDS_ILLEGAL_CHARACTER);
        FocusItem(id);
        break;
    default: break;
    }
}

std::wstring CCredentialDialog::TrimmedItem(int id) const {
    const std::wstring text = ItemText(id);
    return credentials::Wide(credentials::TrimBlanks(credentials::View(text)));
}

std::wstring CCredentialDialog::SecretItem(int id) const {
    HWND field = Item(id);
    const int length = GetWindowTextLengthW(field);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(field, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

void CCredentialDialog::ClearItem(int id) {
    quiet_ = true;
    SetItemText(id, std::wstring());
    quiet_ = false;
}
