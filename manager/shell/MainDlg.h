/*
 * Declares the main dialog's control ids, its class and the about box. The dialog holds one
 * CommandContext, and every command it runs receives it by reference, so changes a command makes
 * to it carry over to later commands. CurrentDevice reads the device recorded there.
 */
#pragma once
#include "Commands.h"
#include "Framework.h"
#include "ProcessValues.h"

// Control ids of the main dialog (template 102).
enum MainDlgIds {
    IDC_SELECT_DEVICE = 1004,
    IDC_DEVICE_DETECT_CONFIG = 1005,
    IDC_WINLOGON_CONFIG = 1006,
    IDC_DELETE_PASSWORD = 1007,
    IDC_SET_PASSWORD = 1008,
    IDC_STATUS = 1009,
    IDC_DELETE_PROFILE = 1010,
    IDC_HIDDEN_EDIT1 = 1012,
    IDC_HIDDEN_EDIT2 = 1013,
    IDC_HIDDEN_EDIT3 = 1016,
    IDC_FILE_MANAGE = 1017,
    IDC_REGISTER_ADMIN = 1021,
    IDC_UNREGISTER_ADMIN = 1022,
    IDC_REG_WELLKNOWN = 1023,
    IDC_UNREG_WELLKNOWN = 1024,
    IDC_QUILLET_CONFIG = 1025,
    IDC_BATCH_SET_PASSWORD = 1026,
    IDC_DOMAIN_RADIO = 1028,
    IDC_WORKGROUP_RADIO = 1029,
    IDC_AUTH_TEST = 1030,
    IDC_HIDDEN_GROUP = 1032,
    IDC_EXPORT = 1038,
};

// A system-menu command id; its low four bits are zero, as WM_SYSCOMMAND ids need because the
// system uses those bits.
constexpr UINT IDM_ABOUTBOX = 0x0010;

class CManagementToolDlg : public fw::Dialog {
public:
    CManagementToolDlg();
    int CurrentDevice() const { return ctx_.currentDevice; }

private:
    BOOL OnInitDialog() override;
    void OnOK() override;
    INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

    // Runs one command and shows the text it returns in the status line.
    void Run(UINT (*command)(CommandContext&), bool clearFirst);
    void RunCompanion(void (*launch)(CommandContext&));
    void ClearHiddenEdits();
    void DisableAdministrativeCommands();
    void OnAuthenticationTest();
    void ShowAuditNotice();
    void PaintMinimized();

    // Passed to SetRadioIndex in OnInitDialog; nothing in the dialog changes it afterwards.
    int radioSelection_ = -1;
    HICON icon_;
    CommandContext ctx_;
};

class CAboutDlg : public fw::Dialog {
public:
    explicit CAboutDlg(HWND parent) : fw::Dialog(100, parent) {}
};
