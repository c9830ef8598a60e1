// Credential commands: not built yet; each reads as cancelled.
#include "shell/Commands.h"

UINT RunDeletePassword(CommandContext&) { return 243; }
UINT RunSetPassword(CommandContext&) { return 186; }
UINT RunDeleteProfile(CommandContext&) { return 244; }
UINT RunBatchSetPassword(CommandContext&) { return 194; }
UINT RunRegisterWellKnownUser(CommandContext&) { return 202; }
UINT RunUnregisterWellKnownUser(CommandContext&) { return 204; }
