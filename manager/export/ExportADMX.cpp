/*
 * Writes policy definitions as one set of files: the definitions file at the chosen path and, for
 * each listed language, a resource file in that language's folder beside it. Each resource file is
 * built with the manager's strings loaded in its language. The set goes through
 * fileset::ReplaceAll on the Win32 file system, and the outcome maps to a message id.
 */
#include "ExportADMX.h"

#include "ExportFiles.h"
#include "ExportIds.h"
#include "Framework.h"
#include "PolicyDefinitions.h"
#include "RegistrySettings.h"

#include <vector>

namespace {

// The manager's strings in one given language, whatever the user's.
class LanguageStrings : public policy::StringTable {
public:
    explicit LanguageStrings(int primary) : language_(MAKELANGID(primary, SUBLANG_DEFAULT)) {}
    std::u16string Load(unsigned id) override {
        fw::Module& module = fw::Module::Current();
        const LANGID before = module.ResourceLanguage();
        // The module's resource language is switched only around this one load and then restored,
        // so loads elsewhere see the language as it was.
        module.SetResourceLanguage(language_);
        const std::wstring text = fw::LoadStr(id);
        module.SetResourceLanguage(before);
        return std::u16string(text.begin(), text.end());
    }

private:
    LANGID language_;
};

std::wstring DirectoryOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring FileNameOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring WithExtension(const std::wstring& name, const wchar_t* extension) {
    const auto dot = name.rfind(L'.');
    // Only the last dot of the file name is replaced: "x.admx" gives "x.adml", and "x" gives
    // "x.adml".
    return (dot == std::wstring::npos ? name : name.substr(0, dot)) + extension;
}

} // namespace

UINT CExportADMX::WriteDefinitions(const std::wstring& path) {
    if (path.empty()) return IDS_ASSIGN_FILE_NAME;
    RegistrySettings settings;
    const std::wstring dir = DirectoryOf(path);
    const std::wstring adml = WithExtension(FileNameOf(path), L".adml");
    std::vector<fileset::NewFile> files{{path, policy::BuildDefinitions(settings)}};
    for (const auto& language : policy::kDefinitionsLanguages) {
        LanguageStrings strings(language.primary);
        const std::wstring folder(language.folder.begin(), language.folder.end());
        // For "C:\p\x.admx" and the folder en-US, this is "C:\p\en-US\x.adml".
        files.push_back({dir + L"\\" + folder + L"\\" + adml, policy::BuildDefinitionResources(settings, strings), true});
    }
    exportfiles::Win32FileSystem fs;
    switch (fileset::ReplaceAll(files, fs).outcome) {
    case fileset::Outcome::Replaced: return IDS_TEMPLATE_DONE;
    case fileset::Outcome::NotReplaced: return IDS_DEFINITIONS_NOT_REPLACED;
    case fileset::Outcome::NotWritten: break;
    }
    return IDS_ASSIGN_FILE_NAME;
}
