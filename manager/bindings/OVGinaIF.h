#pragma once
// Binding of the logon interface library ovginaif.dll, which keeps the Windows
// passwords that the logon product types for its users, authorises users by
// device and runs the product's configuration wizards. Like the client
// interface binding, each operation loads the library, calls one export,
// unloads it and returns the result unchanged.
#include <windows.h>

// Result when the library or the export is missing.
constexpr int kGinaMissingResult = -1;  // password, device and authorisation operations
constexpr int kGinaMissingAnswer = 0;   // the two wizards and IsWellknownUser
// Result when a text does not fit the library's fixed buffer (never cut, never
// passed): the password table's "Parameter Error or Command Error ..." code.
constexpr int kGinaRefusedArgument = -3;

// Password buffer size in characters: 127 and the terminator.
constexpr int kPasswordChars = 128;

class COVGinaIF {
public:
    virtual ~COVGinaIF() = default;

    // 0: device detection is configured.
    int CheckClientConfig();
    // 1: the wizard was completed; anything else: cancelled.
    int SetupClientConfig(HWND owner);
    int SetupWinlogonConfig(HWND owner);
    // 0: a device was chosen and written to *device; -1 cancelled; -3 parameter error.
    int SelectDevice(HWND owner, int* device);

    // target: "Windows Logon" (g_targetName). local: LocalFlag(domain).
    // 0: the stored password is in `password` (kPasswordChars characters).
    int GetWinLogonPassword(HWND owner, const wchar_t* user, const wchar_t* target, int local, wchar_t* password);
    // A password whose ANSI form exceeds 127 bytes is refused with kGinaRefusedArgument.
    int SetWinLogonPassword(HWND owner, const wchar_t* user, const wchar_t* target, int local, const wchar_t* password);
    int SetWinLogonPasswordEx(HWND owner, const wchar_t* user, const wchar_t* target, int local, const wchar_t* password);
    int DeleteWinLogonPassword(HWND owner, const wchar_t* user, const wchar_t* target, int local);

    // 0: the user authenticated with the device and is authorised. appName: AppName().
    int IsUserAuthorized(HWND owner, const wchar_t* user, const wchar_t* appName, int device, int* value);
    // Nonzero: a well-known user (same rule for long names as COVCliIF).
    int IsWellknownUser(const wchar_t* user);
};

// 1 when the domain text begins with this computer's name (any letter case),
// so "<COMPUTER> (this computer)" is local; 0 otherwise.
int LocalFlag(const wchar_t* domain);
