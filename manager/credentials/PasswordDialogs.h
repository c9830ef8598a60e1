#pragma once
// The single-user dialogs: set a user's stored Windows password, delete it,
// and delete a user's certificate and private key.
#include "CredentialDialog.h"

// Reads of the manager's settings that decide how far a password operation goes.
bool UserPreCheckEnabled();   // UserPreCheck, default 1
bool SyncPasswordEnabled();   // EnableSyncPassword, default 0

class CSetPasswordDlg : public CCredentialDialog {
public:
    explicit CSetPasswordDlg(HWND parent);

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSet();
    int StorePassword(const std::wstring& user, int local, const std::wstring& password);
};

// What the two delete dialogs share: Enter deletes the typed name, and once
// something was deleted End (or Cancel) reports it.
class CDeleteDialog : public CCredentialDialog {
public:
    // The main window's text for what this opening deleted; 0 when nothing.
    UINT Outcome() const { return outcome_; }

protected:
    CDeleteDialog(UINT templateId, HWND parent);
    BOOL OnInitDialog() override;
    // A failed deletion: `status`, and the name field for another try.
    void Retry(UINT status);
    // Something was deleted: `status`, End enabled and focused; the main
    // window shows `status` however the dialog is left.
    void Done(UINT status);

private:
    void OnOK() override;
    void OnCancel() override;
    void UpdateDefaultButton();

    UINT outcome_ = 0;
};

class CDelPasswordDlg : public CDeleteDialog {
public:
    explicit CDelPasswordDlg(HWND parent);

private:
    BOOL OnInitDialog() override;
    void OnDelete();
};

class CDelProfileDlg : public CDeleteDialog {
public:
    explicit CDelProfileDlg(HWND parent);

private:
    void OnDelete();
};

// A pre-check of the stored password: 0 stored, -20 none stored yet, other
// codes as the logon interface gives them, with -100 read as -200.
int PreCheckStoredPassword(HWND owner, const std::wstring& user, int local);
