/*
 * Provides shared helpers for the product libraries built on this header: settings in registry
 * values below kRoot, a log file, forced results and a device list with a current device. Each
 * helper opens and closes its own key, so no handle outlives a call. In interactive mode, real
 * dialogs come from the module given to SetModule. Otherwise, answers come from registry values or
 * a fixed rule.
 */
#include "StandIn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

// The module whose dialog resources ChooseDevice and RunWizard load; null until SetModule is
// called.
HINSTANCE g_module = nullptr;

std::string Path(const std::string& subkey) { return subkey.empty() ? kRoot : std::string(kRoot) + "\\" + subkey; }

// Writing creates missing keys, but reading never does; either way, the caller closes the returned
// handle.
HKEY Open(const std::string& subkey, bool write) {
    HKEY key = nullptr;
    if (write) {
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, Path(subkey).c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS)
            return nullptr;
    } else if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Path(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

// Pieces between semicolons, with empty ones dropped: "1;;3;" gives "1" and "3".
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(';', start);
        const std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

struct DeviceChoice {
    std::vector<int> devices;
    int chosen;
};

// The DeviceChoice lives in the caller's frame and is reached through DWLP_USER. It is stored at
// WM_INITDIALOG, and only WM_COMMAND uses it afterwards.
INT_PTR CALLBACK DeviceDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    constexpr int kList = 100;
    auto* choice = reinterpret_cast<DeviceChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        choice = reinterpret_cast<DeviceChoice*>(lparam);
        HWND list = GetDlgItem(dialog, kList);
        for (size_t i = 0; i < choice->devices.size(); ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "Device %d", choice->devices[i]);
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            // Preselects the current device's row if it is listed; with no row selected, OK does
            // nothing until one is picked.
            if (choice->devices[i] == choice->chosen) SendMessageA(list, LB_SETCURSEL, i, 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            const LRESULT index = SendMessageA(GetDlgItem(dialog, kList), LB_GETCURSEL, 0, 0);
            if (index == LB_ERR) return TRUE;
            choice->chosen = choice->devices[static_cast<size_t>(index)];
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

// Serves any wizard page: it ends only on OK or Cancel and returns which one was pressed.
INT_PTR CALLBACK WizardProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

} // namespace

void SetModule(HINSTANCE module) { g_module = module; }
HINSTANCE Module() { return g_module; }

// A value named after the export under Force\<library> replaces the normal result. A value
// <export>.Delay first sleeps that many milliseconds, even when no result is forced.
bool Forced(const char* library, const char* exportName, int* result) {
    const std::string subkey = std::string("Force\\") + library;
    // A slow product: a long run stays in progress long enough to be looked
    // at, one row at a time, the same on every machine.
    const std::string delay = std::string(exportName) + ".Delay";
    if (ValueExists(subkey, delay.c_str())) Sleep(ReadDword(subkey, delay.c_str(), 0));
    if (!ValueExists(subkey, exportName)) return false;
    *result = static_cast<int>(ReadDword(subkey, exportName, 0));
    return true;
}

// Forces an output parameter from the value <export>.Out under the same key.
bool ForcedOut(const char* library, const char* exportName, int* value) {
    const std::string subkey = std::string("Force\\") + library;
    const std::string name = std::string(exportName) + ".Out";
    if (!ValueExists(subkey, name.c_str())) return false;
    *value = static_cast<int>(ReadDword(subkey, name.c_str(), 0));
    return true;
}

DWORD ReadDword(const std::string& subkey, const char* name, DWORD fallback) {
    HKEY key = Open(subkey, false);
    if (!key) return fallback;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The size is not compared; a missing key or value, or another type, gives the fallback.
    return status == ERROR_SUCCESS && type == REG_DWORD ? value : fallback;
}

bool ReadText(const std::string& subkey, const char* name, std::string* text) {
    HKEY key = Open(subkey, false);
    if (!key) return false;
    DWORD type = 0, size = 0;
    // The first query only measures the text; the buffer gets one more zero byte than that, so
    // text stored without a terminator still ends.
    bool ok = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
    if (ok) {
        std::vector<char> data(size + 1, '\0');
        ok = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS;
        if (ok) *text = data.data();
    }
    RegCloseKey(key);
    return ok;
}

bool WriteDword(const std::string& subkey, const char* name, DWORD value) {
    HKEY key = Open(subkey, true);
    if (!key) return false;
    const bool ok = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value)
                    == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool WriteText(const std::string& subkey, const char* name, const std::string& text) {
    HKEY key = Open(subkey, true);
    if (!key) return false;
    const bool ok = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                   static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool DeleteValue(const std::string& subkey, const char* name) {
    HKEY key = Open(subkey, true);
    if (!key) return false;
    const bool ok = RegDeleteValueA(key, name) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool ValueExists(const std::string& subkey, const char* name) {
    HKEY key = Open(subkey, false);
    if (!key) return false;
    const bool ok = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool Interactive() { return ReadDword("", "Interactive", 0) == 1; }

std::vector<int> Devices() {
    std::string text;
    // A missing Devices value counts as the single device 1; pieces that are not numbers read as 0
    // through atoi.
    if (!ReadText("", "Devices", &text)) text.assign(1, '1');
    std::vector<int> devices;
    for (const std::string& piece : Split(text)) devices.push_back(std::atoi(piece.c_str()));
    return devices;
}

bool HasDevice(int device) {
    for (int d : Devices())
        if (d == device) return true;
    return false;
}

int CurrentDevice() {
    const std::vector<int> devices = Devices();
    // The stored CurrentDevice is kept only while it is listed: with devices 1;3 and a stored 5,
    // the result is 1. With an empty list, it returns the stored value or 0.
    const int current = static_cast<int>(ReadDword("", "CurrentDevice", devices.empty() ? 0 : devices[0]));
    return HasDevice(current) || devices.empty() ? current : devices[0];
}

// Decides in this order: the dialog when Interactive, then the SelectAnswer value when present (-1
// or an unlisted device cancels), else the device after the current one.
bool ChooseDevice(HWND owner, int current, int* chosen) {
    DeviceChoice choice{Devices(), current};
    if (choice.devices.empty()) return false;
    if (Interactive()) {
        if (DialogBoxParamA(g_module, MAKEINTRESOURCEA(1), owner, DeviceDialogProc, reinterpret_cast<LPARAM>(&choice))
            != IDOK)
            return false;
        *chosen = choice.chosen;
        return true;
    }
    if (ValueExists("", "SelectAnswer")) {
        const int answer = static_cast<int>(ReadDword("", "SelectAnswer", 0));
        if (answer == -1 || !HasDevice(answer)) return false;
        *chosen = answer;
        return true;
    }
    // The choice wraps round: with devices 1;2;3, current 3 gives 1, and a current not in the list
    // gives the first device.
    size_t next = 0;
    for (size_t i = 0; i < choice.devices.size(); ++i)
        if (choice.devices[i] == current) next = (i + 1) % choice.devices.size();
    *chosen = choice.devices[next];
    return true;
}

bool RunWizard(HWND owner, int dialogId) {
    // Without Interactive, every wizard counts as finished with OK.
    if (!Interactive()) return true;
    return DialogBoxParamA(g_module, MAKEINTRESOURCEA(dialogId), owner, WizardProc, 0) == IDOK;
}

// Stored in the registry, so later calls and other processes reading CurrentDevice see the choice.
void SetCurrentDevice(int device) { WriteDword("", "CurrentDevice", static_cast<DWORD>(device)); }

// The built-in list applies only when the product's WellknownUserList cannot be read as REG_SZ.
// Entries ending in an underscore match as case-insensitive prefixes, others as whole names:
// IUSR_WEB matches IUSR_, guest matches Guest.
bool IsWellknown(const char* user) {
    std::string list = "Administrator;Guest;IUSR_;IWAM_;VUSR_;SQLDebugger;krbtgt;TsInternetUser;HelpAssistant";
    HKEY key = nullptr;
    // The product runs natively on 64-bit Windows: its settings are in the 64-bit view.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Oravel\\Parvion\\Gina", 0, KEY_READ | KEY_WOW64_64KEY, &key) ==
        ERROR_SUCCESS) {
        char data[4096] = {};
        // The size leaves the last byte of data out of the query, so the text always ends in a
        // zero.
        DWORD type = 0, size = sizeof data - 1;
        if (RegQueryValueExA(key, "WellknownUserList", nullptr, &type, reinterpret_cast<BYTE*>(data), &size)
                == ERROR_SUCCESS && type == REG_SZ)
            list = data;
        RegCloseKey(key);
    }
    if (!user || !*user) return false;
    const size_t length = std::strlen(user);
    // Split drops empty pieces, so entry.back() always has a character to read.
    for (const std::string& entry : Split(list)) {
        if (entry.back() == '_') {
            if (length >= entry.size() && _strnicmp(user, entry.c_str(), entry.size()) == 0) return true;
        } else if (_stricmp(user, entry.c_str()) == 0) {
            return true;
        }
    }
    return false;
}

// Each line opens the file, appends to it and closes it, with read and write sharing; the LogFile
// value overrides ParvionStandIn.log in the temp folder. Failures are ignored.
void Log(const std::string& line) {
    std::string path;
    if (!ReadText("", "LogFile", &path) || path.empty()) {
        char temp[MAX_PATH + 1] = {};
        GetTempPathA(MAX_PATH, temp);
        path = std::string(temp) + "ParvionStandIn.log";
    }
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// A null pointer prints as the bare word null, so it differs from any quoted text.
std::string Quote(const char* text) {
    if (!text) return "null";
    std::string quoted(1, '"');
    quoted.append(text).push_back('"');
    return quoted;
}

std::string Hex(const void* pointer) {
    char text[32];
    // Prints at least eight uppercase hex digits after 0x, for example 0x0012FF40.
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(pointer)));
    return text;
}

// The conversion includes the terminator, which the resize drops before quoting; a failed
// conversion yields a pair of quotes around nothing.
std::string Utf8(const wchar_t* text) {
    if (!text) return "null";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 1, '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(std::strlen(out.c_str()));
    return "\"" + out + "\"";
}

} // namespace standin
