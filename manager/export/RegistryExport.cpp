#include "RegistryExport.h"

#include "ExportFiles.h"
#include "ExportIds.h"
#include "RegistryFile.h"

#include <shellapi.h>

#include <optional>
#include <vector>

namespace {

constexpr const wchar_t* kProductKeys[] = {
    L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion",
    L"HKEY_LOCAL_MACHINE\\Software\\Oravel\\Quillet",
    L"HKEY_LOCAL_MACHINE\\Software\\Oravel\\Sorbic",
};
constexpr size_t kKeyCount = sizeof kProductKeys / sizeof kProductKeys[0];

std::wstring WindowsDirectory() {
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n > MAX_PATH) return {};
    return windows;
}

std::wstring TempDirectory() {
    const std::wstring windows = WindowsDirectory();
    return windows.empty() ? windows : windows + L"\\temp";
}

// The registry editor of the Windows directory, named by its path so that no
// other program of that name is found first. On 64-bit Windows a 32-bit
// process is sent to the 32-bit editor, which exports the WOW6432Node view:
// the redirection is lifted for the start, so the native editor exports the
// view that the policy definitions and the manager use. 32-bit Windows has
// no redirection to lift.
class NativeEditor {
public:
    NativeEditor() : lifted_(Wow64DisableWow64FsRedirection(&state_) != FALSE) {}
    ~NativeEditor() {
        if (lifted_) Wow64RevertWow64FsRedirection(state_);
    }
    NativeEditor(const NativeEditor&) = delete;
    NativeEditor& operator=(const NativeEditor&) = delete;
    static std::wstring Path() {
        const std::wstring windows = WindowsDirectory();
        return windows.empty() ? L"regedit.exe" : windows + L"\\regedit.exe";
    }

private:
    PVOID state_ = nullptr;
    bool lifted_;
};

// The temporary files of one run. Each name is created exclusively, so a file
// planted under a guessed name is never read, and each is removed however the
// run ends.
class TempFiles {
public:
    explicit TempFiles(std::wstring directory) : directory_(std::move(directory)) {}
    ~TempFiles() {
        for (const auto& path : paths_) DeleteFileW(path.c_str());
    }
    TempFiles(const TempFiles&) = delete;
    TempFiles& operator=(const TempFiles&) = delete;

    std::optional<std::wstring> Create() {
        wchar_t path[MAX_PATH + 1] = {};
        if (directory_.empty() || !GetTempFileNameW(directory_.c_str(), L"pvr", 0, path)) return std::nullopt;
        paths_.emplace_back(path);
        return paths_.back();
    }

private:
    std::wstring directory_;
    std::vector<std::wstring> paths_;
};

// A registry editor run. Ends with the object: a run still going then is
// stopped, so that no file it holds outlives the export.
class EditorRun {
public:
    EditorRun() = default;
    ~EditorRun() {
        if (!process_) return;
        if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 5000);
        }
        CloseHandle(process_);
    }
    EditorRun(const EditorRun&) = delete;
    EditorRun& operator=(const EditorRun&) = delete;

    bool Start(HWND owner, const std::wstring& file, const wchar_t* key) {
        const std::wstring parameters = L"/s /e \"" + file + L"\" " + key;
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.hwnd = owner;
        const std::wstring editor = NativeEditor::Path();
        info.lpFile = editor.c_str();
        info.lpParameters = parameters.c_str();
        info.nShow = SW_HIDE;
        BOOL started = FALSE;
        {
            NativeEditor native;
            started = ShellExecuteExW(&info);
        }
        if (!started || reinterpret_cast<INT_PTR>(info.hInstApp) <= 32 || !info.hProcess) {
            if (info.hProcess) CloseHandle(info.hProcess);
            return false;
        }
        process_ = info.hProcess;
        return true;
    }

    // True when the run has ended by itself and reported success.
    bool Finish(DWORD timeoutMs) {
        if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
        DWORD code = 1;
        return GetExitCodeProcess(process_, &code) && code == 0;
    }

private:
    HANDLE process_ = nullptr;
};

} // namespace

UINT CRegistryExport::Export(HWND owner, const std::wstring& path) {
    TempFiles temp(TempDirectory());
    // Declared after `temp`: every run has ended before its file is removed.
    EditorRun runs[kKeyCount];
    std::wstring files[kKeyCount];

    for (size_t i = 0; i < kKeyCount; ++i) {
        const auto file = temp.Create();
        if (!file || !runs[i].Start(owner, *file, kProductKeys[i]))
            return IDS_EXPORT_START_FAILED + static_cast<UINT>(i);
        files[i] = *file;
    }

    std::vector<std::u16string> sections;
    for (size_t i = 0; i < kKeyCount; ++i) {
        if (!runs[i].Finish(timeoutMs)) return IDS_EXPORT_INCOMPLETE;
        std::string bytes;
        if (!exportfiles::ReadWholeFile(files[i], bytes)) return IDS_EXPORT_INCOMPLETE;
        auto keySections = regfile::KeySections(bytes);
        if (!keySections) return IDS_EXPORT_INCOMPLETE;
        sections.push_back(std::move(*keySections));
    }

    return exportfiles::ReplaceFile(path, regfile::MergeExports(sections)) ? IDS_EXPORT_DONE
                                                                          : IDS_EXPORT_WRITE_FAILED;
}
