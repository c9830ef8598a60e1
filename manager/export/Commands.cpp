// The main dialog's Export command.
#include "shell/Commands.h"

#include "ExportCommand.h"
#include "ExportIds.h"
#include "Framework.h"

UINT RunExport(CommandContext& ctx) {
    fw::WaitCursor wait;
    std::wstring path;
    if (!ChooseExportFile(ctx.owner, path)) return IDS_ASSIGN_FILE_NAME;
    // Every outcome of the export, success included, is shown with the warning icon.
    fw::ShowMessage(ctx.owner, ExportConfiguration(ctx.owner, path), MB_OK | MB_ICONWARNING);
    return 0;
}
