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

class CDelPasswordDlg : public CCredentialDialog {
public:
    explicit CDelPasswordDlg(HWND parent);

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDelete();
};

class CDelProfileDlg : public CCredentialDialog {
public:
    explicit CDelProfileDlg(HWND parent);

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDelete();
};

// A pre-check of the stored password: 0 stored, -20 none stored yet, other
// codes as the logon interface gives them, with -100 read as -200.
int PreCheckStoredPassword(HWND owner, const std::wstring& user, int local);
