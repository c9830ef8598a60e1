// The library's entry point and its application object.
#include <windows.h>
#include <commctrl.h>

#include "FileMgrDlg.h"
#include "ModuleState.h"
#include "ProductLibrary.h"
#include "resource.h"

namespace {

class CQuilletAdminFileMgrApp {
public:
    // Runs at the start of every FM_Start, on the caller's UI thread: never
    // under the loader lock, where a locale or UI-language change may not be made.
    void InitInstance(HINSTANCE instance) {
        fw::Module::Current().Init(instance);
        constexpr LANGID kJapanese = 1041, kEnglish = 1033;
        if (GetUserDefaultUILanguage() == kJapanese) {
            SetThreadLocale(kJapanese);
            fw::Module::Current().SetResourceLanguage(kJapanese);
        } else {
            SetThreadLocale(kEnglish);
            SetThreadUILanguage(kEnglish);
            fw::Module::Current().SetResourceLanguage(kEnglish);
        }
    }
};

CQuilletAdminFileMgrApp theApp;
HINSTANCE module = nullptr;
bool running = false;

void RunFileManager() {
    theApp.InitInstance(module);
    fw::Module::Current().SetFailureText(IDS_COMMAND_FAILED);

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // Modal over the caller's window, which stays disabled while the file manager is open.
    CQuilletAdminFileMgrDlg dlg(GetActiveWindow());
    dlg.DoModal();
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        module = instance;
    }
    return TRUE;
}

extern "C" int FM_Start() {
    // The panes make journal directories current; never load a library from there.
    ExcludeCurrentDirectoryFromDllSearch();
    // One file manager at a time: a second run would replace the journal
    // handler under the first one's feet.
    if (running) return 0;
    running = true;
    // The caller is the elevated manager: nothing of ours may end it.
    try {
        RunFileManager();
    } catch (...) {
        fw::ReportFailure(GetActiveWindow());
    }
    delete g_fileHandler;
    g_fileHandler = nullptr;
    delete g_hookHandler;
    g_hookHandler = nullptr;
    running = false;
    return 0;
}
