// Stand-in for the Quillet configuration tool. CFG_Start shows a small dialog
// over the user's Quillet settings and returns when it is closed.
//
// Test controls, below HKLM\Software\ParvionStandIn:
//   QuilletConfig\CloseAtOnce = 1   CFG_Start returns at once, without a window
// Built with PV_CFG_STDCALL, CFG_Start is __stdcall (exported undecorated).
// Every call is logged to the stand-ins' call log (value LogFile, else
// %TEMP%\ParvionStandIn.log) as: QuilletConfig!CFG_Start(1, 1) = 0
#include <windows.h>

#include <string>

#include "resource.h"

namespace {

HINSTANCE g_module = nullptr;

constexpr const char* kStandInRoot = "Software\\ParvionStandIn";
constexpr const char* kUserConfigKey = "Software\\Oravel\\Quillet\\QuilletConfig";

bool ReadStandIn(const char* subkey, const char* name, DWORD type, void* data, DWORD size) {
    const std::string path = *subkey ? std::string(kStandInRoot) + "\\" + subkey : kStandInRoot;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD actual = 0;
    const bool ok = RegQueryValueExA(key, name, nullptr, &actual, static_cast<BYTE*>(data), &size) == ERROR_SUCCESS &&
                    actual == type;
    RegCloseKey(key);
    return ok;
}

void Log(const std::string& line) {
    char value[MAX_PATH + 1] = {};
    std::string path;
    if (ReadStandIn("", "LogFile", REG_SZ, value, MAX_PATH) && value[0]) {
        path = value;
    } else {
        // A temporary directory near the path limit leaves no room for the
        // file name in a fixed buffer.
        char temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathA(sizeof temp, temp);
        if (length == 0 || length >= sizeof temp) return;
        path = std::string(temp, length) + "ParvionStandIn.log";
    }
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The user's journal kind: 1 records message-record journals, 0 input-record journals.
DWORD ReadCompatibleMode() {
    DWORD value = 0, type = 0, size = sizeof value;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUserConfigKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    if (RegQueryValueExA(key, "CompatibleMode", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        value = 0;
    RegCloseKey(key);
    return value;
}

void WriteCompatibleMode(DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kUserConfigKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "CompatibleMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

INT_PTR CALLBACK ConfigProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, IDC_MESSAGE_RECORDS, ReadCompatibleMode() == 1 ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            WriteCompatibleMode(IsDlgButtonChecked(dialog, IDC_MESSAGE_RECORDS) == BST_CHECKED ? 1 : 0);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    return TRUE;
}

#ifdef PV_CFG_STDCALL
#define PV_CFG_CONVENTION __stdcall  // the callee removes the two arguments
#else
#define PV_CFG_CONVENTION
#endif

extern "C" int PV_CFG_CONVENTION CFG_Start(int first, int second) {
    Log("QuilletConfig!CFG_Start(" + std::to_string(first) + ", " + std::to_string(second) + ") = 0");
    DWORD closeAtOnce = 0;
    if (ReadStandIn("QuilletConfig", "CloseAtOnce", REG_DWORD, &closeAtOnce, sizeof closeAtOnce) && closeAtOnce == 1)
        return 0;
    const LANGID language = GetUserDefaultUILanguage() == 0x0411 ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                                                   : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    HRSRC res = FindResourceExA(g_module, reinterpret_cast<LPCSTR>(RT_DIALOG), MAKEINTRESOURCEA(IDD_CONFIG), language);
    if (!res) res = FindResourceA(g_module, MAKEINTRESOURCEA(IDD_CONFIG), reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL data = res ? LoadResource(g_module, res) : nullptr;
    if (data)
        DialogBoxIndirectParamA(g_module, static_cast<LPCDLGTEMPLATEA>(LockResource(data)), GetActiveWindow(),
                                ConfigProc, 0);
    return 0;
}
