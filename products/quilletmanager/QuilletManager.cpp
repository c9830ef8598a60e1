// Stand-in for the resident Quillet program: it owns the companion
// notification window (class "QUILLETMANAGER", title "QuilletManager") that the
// manager tells before (0x0400) and after (0x0401) a companion tool runs, and
// writes every user message it receives to a log, one line each:
//   0x0400 0 0            (message, wParam, lParam)
// The log is the first command-line argument, else QuilletManager.log beside
// the program. WM_CLOSE ends the program.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string g_logPath;

void LogMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    HANDLE file = CreateFileA(g_logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "0x%04X %lu %ld\r\n", message, static_cast<unsigned long>(wparam),
                                static_cast<long>(lparam));
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message >= WM_USER && message < 0x8000) {
        // Logged before answering: the sender's synchronous send returns only
        // once the line is on disk.
        LogMessage(message, wparam, lparam);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

std::string DefaultLogPath() {
    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string log(path);
    const auto slash = log.find_last_of("\\/");
    log.erase(slash == std::string::npos ? 0 : slash + 1);
    return log + "QuilletManager.log";
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_logPath = __argc > 1 ? __argv[1] : DefaultLogPath();

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "QUILLETMANAGER";
    if (!RegisterClassA(&windowClass)) return 1;
    // Never shown: the window exists to be found and told.
    if (!CreateWindowExA(0, "QUILLETMANAGER", "QuilletManager", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, instance,
                         nullptr))
        return 1;

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
