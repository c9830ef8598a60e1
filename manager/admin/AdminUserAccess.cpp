/*
 * Connects the administrator list and settings to Windows. Win32CodePage converts UTF-16 text to
 * and from the system ANSI code page and reports conversions that lose characters.
 * RegistryAdminValues keeps entry n as the value named after n, under the key AppName()\AdminUsers
 * in the settings. CAdminUserAccess wraps the list's calls with 1/0 results and reads two DWORD
 * switches, each with its own default when the key is missing.
 */
#include "AdminUserAccess.h"

#include "shell/Settings.h"

#include <windows.h>

#include <cwchar>

// The reinterpret_casts between wchar_t and char16_t buffers below depend on this.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

namespace admin {
namespace {

class Win32CodePage final : public AnsiCodePage {
public:
    bool ToAnsi(std::u16string_view text, std::string& ansi) const override {
        ansi.clear();
        // Empty input succeeds with empty output, because WideCharToMultiByte fails on a zero
        // length.
        if (text.empty()) return true;
        const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
        const int length = static_cast<int>(text.size());
        // Windows refuses both the flag and the question for UTF-8, where every
        // character has a form anyway.
        const bool utf8 = GetACP() == CP_UTF8;
        // WC_NO_BEST_FIT_CHARS stops a character with no exact form from turning into a
        // look-alike, so usedDefault reports it.
        const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
        BOOL usedDefault = FALSE;
        const int bytes = WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, nullptr);
        // A failed measuring pass returns false.
        if (bytes <= 0) return false;
        ansi.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_ACP, flags, wide, length, ansi.data(), bytes, nullptr, utf8 ? nullptr : &usedDefault);
        // True only when every character had an exact form; for UTF-8, usedDefault is never passed
        // and stays FALSE.
        return usedDefault == FALSE;
    }

    std::u16string FromAnsi(std::string_view ansi) const override {
        if (ansi.empty()) return {};
        const int length = static_cast<int>(ansi.size());
        const int chars = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
        // Text that cannot be converted gives an empty string.
        if (chars <= 0) return {};
        std::u16string text(static_cast<std::size_t>(chars), u'\0');
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, reinterpret_cast<wchar_t*>(text.data()), chars);
        return text;
    }
};

std::wstring ListKeyPath() { return std::wstring(AppName()) + L"\\AdminUsers"; }

// For example, index 3 is stored as the value named "3".
std::wstring ValueName(int index) { return std::to_wstring(index); }

} // namespace

const AnsiCodePage& SystemCodePage() {
    static const Win32CodePage codePage;
    return codePage;
}

std::optional<std::u16string> RegistryAdminValues::Read(int index) {
    RegKey key(OpenSettingsKey(ListKeyPath().c_str()));
    // A missing key gives nullopt, which a caller can tell apart from an empty entry.
    if (!key) return std::nullopt;
    // ReadText answers in a shared buffer: copy before anything else reads.
    const wchar_t* text = ReadText(key.get(), ValueName(index).c_str(), L"");
    // A missing value reads as the L"" default, so the result is an empty string, not nullopt.
    return std::u16string(reinterpret_cast<const char16_t*>(text), wcslen(text));
}

bool RegistryAdminValues::Write(int index, std::u16string_view text) {
    RegKey key(OpenSettingsKeyForWrite(ListKeyPath().c_str()));
    if (!key) return false;
    const std::wstring value(reinterpret_cast<const wchar_t*>(text.data()), text.size());
    // WriteText and DeleteValue report success as 1.
    return WriteText(key.get(), ValueName(index).c_str(), value.c_str()) == 1;
}

bool RegistryAdminValues::Delete(int index) {
    RegKey key(OpenSettingsKeyForWrite(ListKeyPath().c_str()));
    if (!key) return false;
    return DeleteValue(key.get(), ValueName(index).c_str()) == 1;
}

} // namespace admin

std::wstring CAdminUserAccess::ReadAdminEntry(int index) {
    const std::u16string name = list_.ReadEntry(index);
    return std::wstring(reinterpret_cast<const wchar_t*>(name.data()), name.size());
}

int CAdminUserAccess::WriteAdminEntry(int index, const std::wstring& name) {
    // The list's bool is turned into the 1/0 result this interface returns.
    return list_.WriteEntry(index, std::u16string_view(reinterpret_cast<const char16_t*>(name.data()), name.size())) ? 1 : 0;
}

int CAdminUserAccess::DeleteAdminEntry(int index) { return list_.DeleteEntry(index) ? 1 : 0; }

int CAdminUserAccess::IsUserPreCheck() {
    RegKey key(OpenSettingsKey(AppName()));
    // With no settings key, the pre-check stays on (1), the same as ReadDword's default.
    if (!key) return 1;
    return static_cast<int>(ReadDword(key.get(), L"UserPreCheck", 1));
}

int CAdminUserAccess::IsSyncPassword() {
    RegKey key(OpenSettingsKey(AppName()));
    // With no settings key, password sync stays off (0), matching its default.
    if (!key) return 0;
    return static_cast<int>(ReadDword(key.get(), L"EnableSyncPassword", 0));
}
