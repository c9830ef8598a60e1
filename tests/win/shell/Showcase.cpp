// Opens the manager's main dialog (administrator registered, gate passed) for a
// script to look at, writes "<pid> <main dialog handle>" to the file named by
// the first argument and keeps everything in place until the manager ends.
#include "ManagerSession.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fwprintf(stderr, L"usage: shell_showcase <ready-file>\n");
        return 2;
    }
    shelltest::ScopedSettingsKey key(L"ParvionManager", {});
    shelltest::ManagerSession manager;
    HWND main = manager.Started() ? manager.WaitMainDialog() : nullptr;
    if (!main) {
        fwprintf(stderr, L"shell_showcase: %ls\n", manager.Failure().c_str());
        return 1;
    }
    if (FILE* ready = _wfopen(argv[1], L"w")) {
        fprintf(ready, "%lu 0x%lx\n", manager.Pid(), static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(main)));
        fclose(ready);
    }
    constexpr DWORD kLongest = 300000;  // ms: a script that forgets to close the manager
    uidriver::Process view{OpenProcess(SYNCHRONIZE, FALSE, manager.Pid()), manager.Pid()};
    // Past the longest wait the manager is left to the script that started it.
    const bool ended = uidriver::WaitExit(view, kLongest);
    uidriver::Close(view);
    return ended ? 0 : 1;
}
