// ParvionManager: process start, language choice and the main dialog.
#include "MainDlg.h"
#include "ProductLibrary.h"
#include "audit/Audit.h"
#include "credentials/UnattendedBatch.h"
#include "resource.h"

#include <clocale>
#include <commctrl.h>

namespace {

class CManagementToolApp {
public:
    // Runs the whole program; the process ends when the main dialog (or an
    // unattended batch run) has ended. Returns the process exit code.
    int InitInstance(const wchar_t* commandLine) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
        fw::Module::Current().Init(nullptr);
        fw::Module::Current().SetFailureText(IDS_COMMAND_FAILED);
        ChooseLanguage();
        audit::StartTrail();

        int exitCode = 0;
        if (RunBatchCommandLine(commandLine, exitCode)) return exitCode;
        CManagementToolDlg dlg;
        dlg.DoModal();
        return 0;
    }

private:
    static void ChooseLanguage() {
        constexpr LANGID kJapanese = 0x0411, kEnglish = 0x0409;
        if (GetUserDefaultUILanguage() == kJapanese) {
            SetThreadLocale(kJapanese);
            setlocale(LC_ALL, "Japanese");
            fw::Module::Current().SetResourceLanguage(kJapanese);
        } else {
            SetThreadLocale(kEnglish);
            setlocale(LC_ALL, "English");
            SetThreadUILanguage(kEnglish);
            fw::Module::Current().SetResourceLanguage(kEnglish);
        }
    }
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
    // Libraries are loaded by bare name; never from the current directory,
    // which the file manager moves into user-writable folders.
    ExcludeCurrentDirectoryFromDllSearch();
    CManagementToolApp app;
    return app.InitInstance(commandLine);
}
