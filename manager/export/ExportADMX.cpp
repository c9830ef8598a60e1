#include "ExportADMX.h"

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
        module.SetResourceLanguage(language_);
        const std::wstring text = fw::LoadStr(id);
        module.SetResourceLanguage(before);
        return std::u16string(text.begin(), text.end());
    }

private:
    LANGID language_;
};

struct PendingFile {
    std::wstring path;
    std::string bytes;
    bool ownFolder;  // a language folder, made when missing; the chosen folder never is
    std::wstring temp = {};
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
    return (dot == std::wstring::npos ? name : name.substr(0, dot)) + extension;
}

bool WriteTemp(PendingFile& file) {
    wchar_t temp[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(DirectoryOf(file.path).c_str(), L"pvx", 0, temp)) return false;
    file.temp = temp;
    HANDLE h = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, file.bytes.data(), static_cast<DWORD>(file.bytes.size()), &written, nullptr) &&
              written == file.bytes.size() && FlushFileBuffers(h);
    return CloseHandle(h) && ok;
}

// Every file is written in full beside its place before any is put in place,
// so that a failure leaves neither a partial set nor a folder of ours behind.
bool ReplaceFiles(std::vector<PendingFile>& files) {
    std::vector<std::wstring> madeDirectories;
    bool ok = true;
    for (PendingFile& file : files) {
        const std::wstring dir = DirectoryOf(file.path);
        if (file.ownFolder && GetFileAttributesW(dir.c_str()) == INVALID_FILE_ATTRIBUTES) {
            if (!CreateDirectoryW(dir.c_str(), nullptr)) { ok = false; break; }
            madeDirectories.push_back(dir);
        }
        if (!WriteTemp(file)) { ok = false; break; }
    }
    for (PendingFile& file : files) {
        if (!ok) break;
        ok = MoveFileExW(file.temp.c_str(), file.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (ok) file.temp.clear();
    }
    if (!ok) {
        for (const PendingFile& file : files)
            if (!file.temp.empty()) DeleteFileW(file.temp.c_str());
        for (auto dir = madeDirectories.rbegin(); dir != madeDirectories.rend(); ++dir) RemoveDirectoryW(dir->c_str());
    }
    return ok;
}

} // namespace

UINT CExportADMX::WriteDefinitions(const std::wstring& path) {
    RegistrySettings settings;
    const std::wstring dir = DirectoryOf(path);
    const std::wstring adml = WithExtension(FileNameOf(path), L".adml");
    std::vector<PendingFile> files{{path, policy::BuildDefinitions(settings), false}};
    for (const auto& language : policy::kDefinitionsLanguages) {
        LanguageStrings strings(language.primary);
        const std::wstring folder(language.folder.begin(), language.folder.end());
        files.push_back({dir + L"\\" + folder + L"\\" + adml, policy::BuildDefinitionResources(settings, strings), true});
    }
    if (path.empty() || !ReplaceFiles(files)) return IDS_ASSIGN_FILE_NAME;
    return IDS_TEMPLATE_DONE;
}
