// The main dialog's Export command.
#include "shell/Commands.h"

#include "ExportCommand.h"
#include "ExportIds.h"
#include "Framework.h"
#include "ExportTarget.h"
#include "audit/Audit.h"

namespace {

// The full path is recorded when GetFullPathNameW returns a length below the buffer's size. A zero
// result or a larger needed size keeps the path as chosen. The form follows the same extension
// tests as the export itself, and only the two success ids count as done.
void RecordExport(const std::wstring& path, UINT outcome) {
    wchar_t full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    const std::u16string written = audit::U16(n > 0 && n < MAX_PATH * 2 ? std::wstring(full) : path);
    const audit::ExportForm form = exportcmd::IsTemplateName(written)      ? audit::ExportForm::Template
                                   : exportcmd::IsDefinitionsName(written) ? audit::ExportForm::Definitions
                                                                           : audit::ExportForm::RegistryFile;
    const bool done = outcome == IDS_EXPORT_DONE || outcome == IDS_TEMPLATE_DONE;
    audit::Record(audit::Exported(audit::Who(), form, written, done, audit::TextOnly(outcome)));
}

} // namespace

UINT RunExport(CommandContext& ctx) {
    fw::WaitCursor wait;
    std::wstring path;
    // A cancelled dialog returns here, with nothing recorded or shown.
    if (!ChooseExportFile(ctx.owner, path)) return IDS_ASSIGN_FILE_NAME;
    const UINT outcome = ExportConfiguration(ctx.owner, path);
    RecordExport(path, outcome);
    // Every outcome of the export, success included, is shown with the warning icon.
    fw::ShowMessage(ctx.owner, outcome, MB_OK | MB_ICONWARNING);
    return 0;
}
