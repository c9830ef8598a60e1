/*
 * Reads and writes the well-known user list in the logon product's settings key.
 * ReadWellKnownUsers does one bounded read and falls back to the built-in default on any failure.
 * ReadWellKnownUsersWhole tells a stored, a defaulted and an unreadable list apart for callers
 * that rewrite the list. WriteWellKnownUsers stores the whole text back.
 */
#include "WellKnownStore.h"

#include "WellKnownList.h"
#include "shell/Settings.h"

#include <vector>

namespace {

constexpr const wchar_t* kLogonProductKey = L"Parvion\\Gina";
constexpr const wchar_t* kListValue = L"WellknownUserList";

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

} // namespace

std::wstring ReadWellKnownUsers() {
    RegKey key(OpenSettingsKey(kLogonProductKey));
    if (!key) return Wide(wellknown::kDefaultList);
    std::vector<unsigned char> data(wellknown::kMaxValueBytes);
    DWORD type = 0, size = static_cast<DWORD>(data.size());
    // A value larger than kMaxValueBytes makes this call fail with more data, so the default is
    // returned.
    if (RegQueryValueExW(key.get(), kListValue, nullptr, &type, data.data(), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return Wide(wellknown::kDefaultList);
    return Wide(wellknown::ListFromValueData(data.data(), size));
}

StoredList ReadWellKnownUsersWhole(std::wstring& text) {
    text = Wide(wellknown::kDefaultList);
    RegKey key(OpenSettingsKey(kLogonProductKey));
    if (!key) return StoredList::kDefault;
    DWORD type = 0, size = 0;
    LONG status = RegQueryValueExW(key.get(), kListValue, nullptr, &type, nullptr, &size);
    // Any other failure of the size query skips the loop below and gives kUnreadable.
    if (status == ERROR_FILE_NOT_FOUND || (status == ERROR_SUCCESS && type != REG_SZ)) return StoredList::kDefault;
    // The value may grow between asking its size and reading it: ask again.
    for (int attempt = 0; status == ERROR_SUCCESS && attempt < 4; ++attempt) {
        // The two bytes beyond the reported size leave room for a terminator that the writer left
        // off. After a more-data result, the API has set size to the new length for the next
        // attempt.
        std::vector<unsigned char> data(size + sizeof(wchar_t));
        size = static_cast<DWORD>(data.size());
        status = RegQueryValueExW(key.get(), kListValue, nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            status = ERROR_SUCCESS;
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        if (type != REG_SZ) return StoredList::kDefault;
        text = Wide(wellknown::ListFromValueData(data.data(), size));
        return StoredList::kStored;
    }
    text.clear();
    return StoredList::kUnreadable;
}

int WriteWellKnownUsers(const std::wstring& text) {
    RegKey key(OpenSettingsKeyForWrite(kLogonProductKey));
    if (!key) return 0;
    // The byte count includes the terminator, so "a;" is stored as 6 bytes.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(key.get(), kListValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes)
        != ERROR_SUCCESS)
        return 0;
    RegFlushKey(key.get());
    return 1;
}
