#include "ExportCommand.h"

#include "ExportADM.h"
#include "ExportADMX.h"
#include "ExportIds.h"
#include "ExportTarget.h"
#include "Framework.h"
#include "RegistryExport.h"

#include <commdlg.h>

namespace {

constexpr size_t kFileChars = 261;

// The save dialog's filter: its entries' texts and patterns separated by '|'
// in the resources, by NUL in the dialog's form.
std::wstring FilterText() {
    std::wstring filter = fw::LoadStr(IDS_FILTER_TEMPLATE) + fw::LoadStr(IDS_FILTER_REGISTRY)
                          + fw::LoadStr(IDS_FILTER_DEFINITIONS) + fw::LoadStr(IDS_FILTER_ALL_FILES);
    for (auto& c : filter)
        if (c == L'|') c = L'\0';
    filter.push_back(L'\0');
    return filter;
}

} // namespace

bool ChooseExportFile(HWND owner, std::wstring& path) {
    const std::wstring filter = FilterText();
    wchar_t file[kFileChars] = L"*.adm";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = kFileChars;
    ofn.Flags = OFN_HIDEREADONLY;
    // Not "adm": a name typed without extension becomes a registry file.
    ofn.lpstrDefExt = L"qvx";
    if (!GetSaveFileNameW(&ofn)) return false;
    path = file;
    return true;
}

UINT ExportConfiguration(HWND owner, const std::wstring& path) {
    const std::u16string name(path.begin(), path.end());
    if (exportcmd::IsTemplateName(name)) return CExportADM().WriteTemplate(path);
    if (exportcmd::IsDefinitionsName(name)) return CExportADMX().WriteDefinitions(path);
    return CRegistryExport().Export(owner, path);
}
