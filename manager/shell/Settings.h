#pragma once
// Access to the settings below HKLM\Software\Oravel. Keys are never created:
// they come with the products' installation, a missing key reads as defaults
// and makes writes fail quietly. Callers close the handles they get at once.
//
// Always the 64-bit view on 64-bit Windows (KEY_WOW64_64KEY, which 32-bit
// Windows ignores): the products run natively there and Group Policy applies
// the policy definitions to that view, while this 32-bit program would
// otherwise see Software\WOW6432Node\Oravel.
#include <windows.h>

constexpr const wchar_t* kProductFamilyKey = L"Software\\Oravel";
constexpr DWORD kSettingsWriteAccess = 0x2001F;  // KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY
constexpr REGSAM kMachineView = KEY_WOW64_64KEY;

// Key below Software\Oravel with read access, or null.
HKEY OpenSettingsKey(const wchar_t* subkey);
// Same with write access (0x2001F), or null; never creates the key.
HKEY OpenSettingsKeyForWrite(const wchar_t* subkey);

// The stored REG_DWORD, or `fallback` for a null handle, a missing value or any other type or size.
DWORD ReadDword(HKEY key, const wchar_t* name, DWORD fallback);
// The stored REG_SZ text of at most 260 characters, else `fallback`. The result
// lives in a shared buffer that the next call overwrites.
const wchar_t* ReadText(HKEY key, const wchar_t* name, const wchar_t* fallback);
// 1 when stored as REG_SZ with its terminator, 0 otherwise.
int WriteText(HKEY key, const wchar_t* name, const wchar_t* text);
void WriteTemplateVersion(DWORD version, HKEY key);
// 1 when deleted, 0 otherwise.
int DeleteValue(HKEY key, const wchar_t* name);

// The application name: the program file's base name, which names the settings key.
const wchar_t* AppName();

// Small readers of single settings of the manager's own key.
DWORD ReadAppSetting(const wchar_t* name, DWORD fallback);

// Closes a key handle when it goes out of scope.
class RegKey {
public:
    explicit RegKey(HKEY key) : key_(key) {}
    ~RegKey() { if (key_) RegCloseKey(key_); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_;
};
