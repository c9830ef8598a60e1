#include "ExportADM.h"

#include "ExportFiles.h"
#include "ExportIds.h"
#include "PolicyTemplate.h"
#include "RegistrySettings.h"

UINT CExportADM::WriteTemplate(const std::wstring& path) {
    RegistrySettings settings;
    ResourceStrings strings;
    const std::u16string text = policy::BuildTemplate(settings, strings);
    // The runtime locale chosen at start-up decides the file's code page, as
    // the template readers of that language expect.
    const UINT codePage = exportfiles::RuntimeCodePage();
    const std::string bytes = policy::TemplateFileBytes(text, [codePage](std::u16string_view wide) {
        return exportfiles::Narrow(std::wstring(wide.begin(), wide.end()), codePage);
    });
    return exportfiles::ReplaceFile(path, bytes) ? IDS_TEMPLATE_DONE : IDS_ASSIGN_FILE_NAME;
}
