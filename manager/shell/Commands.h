#pragma once
// The seams between the main dialog and the subsystems behind its commands.
// Each command runs synchronously on the UI thread and returns the id of the
// string to put in the status line afterwards (0 leaves the line as it is).
#include <windows.h>

struct CommandContext {
    HWND owner = nullptr;     // the main dialog: owner of every window the command opens
    int currentDevice = 0;    // device number of the administrator who passed the gate
};

// Start-up (product bindings and Windows logon environment).
int FetchCurrentDevice(HWND owner);   // GetCurrentDevice; 0 when it fails
bool IsDomainMember();

// Administrator gate and administrators.
bool RunAdminGate(CommandContext& ctx);   // true: passed; ctx.currentDevice is the device used
UINT RunRegisterAdmin(CommandContext& ctx);
UINT RunUnregisterAdmin(CommandContext& ctx);

// Credentials.
UINT RunDeletePassword(CommandContext& ctx);
UINT RunSetPassword(CommandContext& ctx);
UINT RunDeleteProfile(CommandContext& ctx);
UINT RunBatchSetPassword(CommandContext& ctx);
UINT RunRegisterWellKnownUser(CommandContext& ctx);
UINT RunUnregisterWellKnownUser(CommandContext& ctx);

// Product configuration (hidden commands).
UINT RunSelectDevice(CommandContext& ctx);
UINT RunDeviceDetectConfig(CommandContext& ctx);
UINT RunWinlogonConfig(CommandContext& ctx);

// Policy export.
UINT RunExport(CommandContext& ctx);

// Companion tools.
void RunQuilletConfig(CommandContext& ctx);
void RunFileManager(CommandContext& ctx);
