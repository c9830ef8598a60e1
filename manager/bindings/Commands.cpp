// Product bindings: not built yet; no device and no domain.
#include "shell/Commands.h"

int FetchCurrentDevice(HWND) { return 0; }
bool IsDomainMember() { return false; }
UINT RunSelectDevice(CommandContext&) { return 183; }
UINT RunDeviceDetectConfig(CommandContext&) { return 197; }
UINT RunWinlogonConfig(CommandContext&) { return 199; }
