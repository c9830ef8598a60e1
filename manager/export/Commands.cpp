// Export command: not built yet.
#include "shell/Commands.h"

UINT RunExport(CommandContext&) { return 247; }
