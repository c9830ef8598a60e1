#include "WellKnownStore.h"

#include "WellKnownList.h"
#include "shell/Settings.h"

#include <vector>

namespace {

constexpr const wchar_t* kLogonProductKey = L"Parvion\\Gina";

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

} // namespace

std::wstring ReadWellKnownUsers() {
    RegKey key(OpenSettingsKey(kLogonProductKey));
    if (!key) return Wide(wellknown::kDefaultList);
    std::vector<unsigned char> data(wellknown::kMaxValueBytes);
    DWORD type = 0, size = static_cast<DWORD>(data.size());
    if (RegQueryValueExW(key.get(), L"WellknownUserList", nullptr, &type, data.data(), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return Wide(wellknown::kDefaultList);
    return Wide(wellknown::ListFromValueData(data.data(), size));
}
