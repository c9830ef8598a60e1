#include "Registry.h"

#include <windows.h>

namespace {

constexpr const char* kRoot = "Software\\Oravel\\Quillet";

std::string KeyPath(const std::string& subKey) {
    return subKey.empty() ? std::string(kRoot) : std::string(kRoot) + "\\" + subKey;
}

class Win32SettingsKey : public SettingsKey {
public:
    explicit Win32SettingsKey(HKEY key) : key_(key) {}
    ~Win32SettingsKey() override { RegCloseKey(key_); }
    Win32SettingsKey(const Win32SettingsKey&) = delete;
    Win32SettingsKey& operator=(const Win32SettingsKey&) = delete;

    std::optional<std::uint32_t> ReadDword(const std::string& name) const override {
        DWORD type = 0, value = 0, size = sizeof value;
        if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || size != sizeof value)
            return std::nullopt;
        return value;
    }

    bool WriteDword(const std::string& name, std::uint32_t value) override {
        const DWORD data = value;
        return RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                              sizeof data) == ERROR_SUCCESS;
    }

private:
    HKEY key_;
};

} // namespace

std::unique_ptr<SettingsKey> Win32SettingsStore::OpenMachine(const std::string& subKey) {
    HKEY key = nullptr;
    // The 64-bit view on 64-bit Windows, where the product and Group Policy keep
    // these settings; 32-bit Windows ignores the flag.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyPath(subKey).c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32SettingsKey>(key);
}

std::unique_ptr<SettingsKey> Win32SettingsStore::OpenOrCreateUser(const std::string& subKey) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(subKey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32SettingsKey>(key);
}
