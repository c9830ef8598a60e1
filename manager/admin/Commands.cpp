// Administrator commands: not built yet. The gate lets everyone pass until the
// administrator list exists.
#include "shell/Commands.h"

bool RunAdminGate(CommandContext&) { return true; }
UINT RunRegisterAdmin(CommandContext&) { return 188; }
UINT RunUnregisterAdmin(CommandContext&) { return 190; }
