// The library's entry point and its application object.
#include <windows.h>
#include <commctrl.h>

#include "FileMgrDlg.h"
#include "ModuleState.h"
#include "ProductLibrary.h"

namespace {

class CQuilletAdminFileMgrApp {
public:
    // Runs when the library is loaded, on the loading thread: the caller's UI thread.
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
bool running = false;

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        theApp.InitInstance(instance);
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

    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // Modal over the caller's window, which stays disabled while the file manager is open.
    {
        CQuilletAdminFileMgrDlg dlg(GetActiveWindow());
        dlg.DoModal();
        delete g_fileHandler;
        g_fileHandler = nullptr;
        delete g_hookHandler;
        g_hookHandler = nullptr;
    }
    running = false;
    return 0;
}
