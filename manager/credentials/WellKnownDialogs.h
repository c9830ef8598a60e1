#pragma once
// The dialogs that maintain the well-known user list: add one name, remove
// names. The logon product reads the list; the manager only edits it.
#include "CredentialDialog.h"

#include <string>
#include <vector>

class CRegWellKnownUser : public CCredentialDialog {
public:
    explicit CRegWellKnownUser(HWND parent);

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void Refused(const std::wstring& name, UINT text);
};

class CUnregWellKnownUser : public CCredentialDialog {
public:
    explicit CUnregWellKnownUser(HWND parent);

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDeleteButton();
    void SetDeleteAllMode(bool on);
    void Status(UINT stringId) { SetStatus(IDC_WK_STATUS, stringId); }

    bool deleteAll_ = true;
    std::vector<std::u16string> before_;  // the list as it was shown first
};

// The list text after adding `name` behind every non-empty piece of `stored`.
std::wstring ListWithName(const std::wstring& stored, const std::wstring& name);
