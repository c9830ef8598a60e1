#include "StandInControl.h"

#include <sstream>

namespace standin_test {

namespace {

constexpr const char* kRoot = "Software\\ParvionStandIn";
std::wstring g_log;

// An empty subkey names the root itself; "Force\ovginaif" gives
// "Software\ParvionStandIn\Force\ovginaif".
std::string Key(const char* subkey) { return *subkey ? std::string(kRoot) + "\\" + subkey : kRoot; }

template <typename Fill>
void WithKey(const char* subkey, Fill fill) {
    // RegCreateKeyExA opens the key or creates it. fill runs only when that succeeds, so the
    // setters fail silently.
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, Key(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        == ERROR_SUCCESS) {
        fill(key);
        RegCloseKey(key);
    }
}

} // namespace

// Each byte is widened on its own and slashes become backslashes, for example "/tmp/a" becomes
// "Z:\tmp\a".
std::wstring WinPath(const char* unixPath) {
    std::wstring path = L"Z:";
    for (const char* p = unixPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// Keeps the trailing backslash so that Place can append a file name directly.
std::wstring ProgramDir() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir = path;
    return dir.substr(0, dir.rfind(L'\\') + 1);
}

// An empty source removes the target instead, and a target that is already absent counts as
// success.
bool Place(const wchar_t* fileName, const std::wstring& source) {
    const std::wstring target = ProgramDir() + fileName;
    if (source.empty()) return DeleteFileW(target.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
    return CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

// Both results are ignored, so resetting an absent store is not treated as an error.
void ResetStore() { RegDeleteTreeA(HKEY_LOCAL_MACHINE, kRoot); RegDeleteKeyA(HKEY_LOCAL_MACHINE, kRoot); }

void SetDword(const char* subkey, const char* name, DWORD value) {
    WithKey(subkey, [&](HKEY key) {
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    });
}

void SetText(const char* subkey, const char* name, const char* text) {
    WithKey(subkey, [&](HKEY key) {
        // The size counts the terminating null, as REG_SZ data expects.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strlen(text) + 1));
    });
}

bool HasValue(const char* subkey, const char* name) {
    HKEY key = nullptr;
    // A missing key or a missing value both give false, and the null buffers make the query test
    // existence only.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, Key(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

void Force(const char* library, const char* exportName, int result) {
    // Negative results are stored as their DWORD bit pattern under the export's name; for example
    // -1 becomes 0xFFFFFFFF.
    SetDword((std::string("Force\\") + library).c_str(), exportName, static_cast<DWORD>(result));
}

void ForceOut(const char* library, const char* exportName, int value) {
    // The value is named "<export>.Out", for example "SelectDevice.Out".
    SetDword((std::string("Force\\") + library).c_str(), (std::string(exportName) + ".Out").c_str(),
             static_cast<DWORD>(value));
}

void UseLog(const std::wstring& path) {
    g_log = path;
    // Deleting the old log makes call counts start from zero for each test.
    DeleteFileW(path.c_str());
    char ansi[MAX_PATH] = {};
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, MAX_PATH, nullptr, nullptr);
    SetText("", "LogFile", ansi);
}

std::vector<std::string> LogLines() {
    std::vector<std::string> lines;
    std::string text;
    // The log is shared for reading and writing so it can be read while another process still
    // holds it open. A missing log yields no lines.
    HANDLE file = CreateFileW(g_log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
        CloseHandle(file);
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Strips the carriage return left by CRLF line endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Calls(const std::string& qualifiedExport) {
    std::vector<std::string> calls;
    for (const std::string& line : LogLines())
        if (line.rfind(qualifiedExport + "(", 0) == 0) calls.push_back(line);
    return calls;
}

} // namespace standin_test
