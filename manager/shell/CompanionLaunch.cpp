// The Quillet commands hand over to tools in libraries of their own, loaded for
// the span of one command. A resident Quillet program, when running, is told
// before (0x0400) and after (0x0401).
#include "Commands.h"
#include "Framework.h"
#include "ProductLibrary.h"

namespace {

constexpr UINT kToolStarting = WM_USER;      // 0x0400
constexpr UINT kToolFinished = WM_USER + 1;  // 0x0401

using ConfigEntry = int (*)(int, int);
using FileManagerEntry = int (*)();

template <typename Call>
void RunTool(HWND owner, const wchar_t* library, const char* exportName, const wchar_t* loadFailure, Call call) {
    HWND companion = FindWindowW(L"QUILLETMANAGER", L"QuilletManager");
    if (companion) SendMessageW(companion, kToolStarting, 0, 0);

    // Loaded anew for each run, never from the current directory.
    ExcludeCurrentDirectoryFromDllSearch();
    if (HMODULE module = LoadLibraryW(library)) {
        if (FARPROC entry = GetProcAddress(module, exportName)) call(entry);
        FreeLibrary(module);
    } else {
        fw::ShowMessage(owner, loadFailure, MB_OK);
    }

    if (companion) SendMessageW(companion, kToolFinished, 0, 0);
}

} // namespace

void RunQuilletConfig(CommandContext& ctx) {
    RunTool(ctx.owner, L"QuilletConfig.dll", "CFG_Start", L"Failed to load QuilletConfig",
            [](FARPROC entry) { reinterpret_cast<ConfigEntry>(reinterpret_cast<void*>(entry))(1, 1); });
}

void RunFileManager(CommandContext& ctx) {
    RunTool(ctx.owner, L"QuilletAdminFileMgr.dll", "FM_Start", L"Failed to load AdminFileManager",
            [](FARPROC entry) { reinterpret_cast<FileManagerEntry>(reinterpret_cast<void*>(entry))(); });
}
