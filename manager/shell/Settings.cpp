/*
 * Opens keys below the product family key in the machine's 64-bit view and reads or writes single
 * values. Each helper turns a null handle into its fallback or 0, so callers can chain an open and
 * a read without checking. Paths and texts are bounded by fixed buffers of 260 characters and a
 * terminator.
 */
#include "Settings.h"

#include "Framework.h"

#include <cwchar>

namespace {

constexpr size_t kPathChars = 261;  // 260 characters and the terminator

HKEY OpenKey(const wchar_t* subkey, REGSAM access) {
    wchar_t path[kPathChars];
    if (_snwprintf(path, kPathChars, L"%s\\%s", kProductFamilyKey, subkey) < 0) return nullptr;
    // _snwprintf can leave the buffer unterminated when the text fills it exactly, so the last
    // character is forced to zero.
    path[kPathChars - 1] = L'\0';
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access | kMachineView, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

} // namespace

HKEY OpenSettingsKey(const wchar_t* subkey) { return OpenKey(subkey, KEY_READ); }

HKEY OpenSettingsKeyForWrite(const wchar_t* subkey) { return OpenKey(subkey, kSettingsWriteAccess); }

DWORD ReadDword(HKEY key, const wchar_t* name, DWORD fallback) {
    if (!key) return fallback;
    DWORD type = 0, value = 0, size = sizeof value;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
        return fallback;
    // A value of another type, or a REG_DWORD of the wrong size, reads as the fallback; a value
    // larger than four bytes already fails the query.
    return type == REG_DWORD && size == sizeof value ? value : fallback;
}

const wchar_t* ReadText(HKEY key, const wchar_t* name, const wchar_t* fallback) {
    static wchar_t shared[kPathChars];
    // The fallback is copied first, so every early return and every rejected value yields it, cut
    // to 260 characters.
    wcsncpy(shared, fallback ? fallback : L"", kPathChars - 1);
    shared[kPathChars - 1] = L'\0';
    if (!key) return shared;
    // 522 bytes: 260 characters and the terminator. One more character stays
    // zero, so text stored without its terminator still ends inside the buffer.
    wchar_t data[kPathChars + 1] = {};
    DWORD type = 0, size = (kPathChars) * sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS
        && type == REG_SZ && data[kPathChars - 1] == L'\0') {
        wcscpy(shared, data);  // a 261st character without terminator reads as too long
    }
    return shared;
}

int WriteText(HKEY key, const wchar_t* name, const wchar_t* text) {
    if (!key || !text) return 0;
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS ? 1 : 0;
}

void WriteTemplateVersion(DWORD version, HKEY key) {
    if (key)
        RegSetValueExW(key, L"ADMTemplateVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
}

int DeleteValue(HKEY key, const wchar_t* name) {
    if (!key) return 0;
    return RegDeleteValueW(key, name) == ERROR_SUCCESS ? 1 : 0;
}

const wchar_t* AppName() { return fw::Module::Current().Name().c_str(); }

DWORD ReadAppSetting(const wchar_t* name, DWORD fallback) {
    // The key is opened and closed on each call; a missing key reaches ReadDword as null and gives
    // the fallback.
    RegKey key(OpenSettingsKey(AppName()));
    return ReadDword(key.get(), name, fallback);
}
