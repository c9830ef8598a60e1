#pragma once
// The administrator gate and the dialogs that add and remove administrators.
#include "Framework.h"
#include "credentials/RuleFieldDialog.h"

#include <string>
#include <vector>

// What the authentication and registration dialogs share: a typed user name
// checked as it is typed, the device it is authenticated with, and the
// device's status texts.
class CAdminNameDlg : public CRuleFieldDialog {
public:
    // The device the administrator authenticated with (or chose last).
    int Device() const { return device_; }

protected:
    CAdminNameDlg(UINT templateId, HWND parent);

    // The field's text without leading and trailing blanks, at most 64 characters.
    std::wstring TypedName() const;
    void Status(UINT stringId);
    void ClearStatus();
    // Asks the client library for its current device and says what came of it.
    void FetchCurrentDevice();
    bool IsWellknown(const std::wstring& name);
    // Device presence, then the logon library's authorisation of `name`;
    // 0 when both passed, else the status text that says which failed.
    UINT AuthenticateWithDevice(const std::wstring& name);
    // The library's result behind the last failure of AuthenticateWithDevice.
    int LastDeviceResult() const { return lastDeviceResult_; }
    // Before OK acts: true when the typed name breaks the name rule, which
    // the status line then says; nothing is called for a name not typed whole.
    bool RefuseName();

    HWND owner_ = nullptr;

private:
    void OnSelectDevice();
    void OnNameChanged();
    int NameRule() const;
    static const RuleTexts& NameTexts();

    int device_ = 0;
    int lastDeviceResult_ = 0;
};

// The administrator gate (template 130). OK: a registered administrator
// authenticated, Device() is the device used.
class CAuthDlg : public CAdminNameDlg {
public:
    explicit CAuthDlg(HWND parent = nullptr);
    // The administrator who passed; the offer to register the first one declined.
    const std::wstring& Passed() const { return passed_; }
    bool Declined() const { return declined_; }

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Empty list: offers to register the first administrator; false when declined.
    bool OfferRegistration();
    void CenterOnPrimaryScreen();

    std::wstring passed_;
    bool declined_ = false;
};

// Adds one administrator (template 131), who authenticates on the spot.
class CRegistDlg : public CAdminNameDlg {
public:
    explicit CRegistDlg(HWND parent = nullptr);
    const std::wstring& Registered() const { return registered_; }

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool Add(const std::wstring& name);
    void Refused(const std::wstring& name, UINT text);

    std::wstring registered_;
};

// Removes administrators from a shown list (template 132) and stores what is
// left on OK.
class CUnregistDlg : public fw::Dialog {
public:
    explicit CUnregistDlg(HWND parent = nullptr);

private:
    enum DeleteMode { kDeleteAll = 0, kDeleteSelected = 1 };

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectionChanged();
    void OnDelete();
    void SetDeleteMode(DeleteMode mode);

    DeleteMode deleteMode_ = kDeleteAll;
    std::vector<std::u16string> before_;  // the list as it was shown first
};
