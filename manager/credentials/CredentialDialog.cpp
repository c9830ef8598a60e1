/*
 * Reads the credential dialogs' fields for the CPWValidateFunc name and password rules, and moves
 * the focus and the default button through dialog-manager messages.
 */
#include "CredentialDialog.h"

#include "PWValidateFunc.h"
#include "Rules.h"
#include "SystemText.h"

std::wstring CCredentialDialog::TrimmedItem(int id) const {
    const std::wstring text = ItemText(id);
    return credentials::Wide(credentials::TrimBlanks(credentials::View(text)));
}

std::wstring CCredentialDialog::SecretItem(int id) const {
    HWND field = Item(id);
    const int length = GetWindowTextLengthW(field);
    // One extra character holds the terminator that GetWindowTextW writes. The string is then cut
    // to what was copied, and is empty when the field is empty or the read fails.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(field, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

int CCredentialDialog::UserNameRule(int id) const { return CPWValidateFunc::CheckUserName(TrimmedItem(id)); }

int CCredentialDialog::PasswordRule(int id) const {
    std::wstring password = SecretItem(id);
    // The copy of the password is wiped when the rule check returns, whatever the result.
    credentials::WipeOnExit wipe(password);
    return CPWValidateFunc::CheckPassword(password);
}

void CCredentialDialog::FocusControl(int id) {
    SendMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE);
}

void CCredentialDialog::SetDefaultButton(int id) { SendMessageW(Handle(), DM_SETDEFID, static_cast<WPARAM>(id), 0); }
