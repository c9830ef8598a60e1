/*
 * Adapts the manager's registry readers and resource strings to the policy template writer's
 * interfaces. It converts between std::u16string and the wide strings of the Windows calls.
 * OpenKey wraps a key it opened in a RegistryKey, which owns the handle and closes it when
 * destroyed; a key that cannot be opened yields null.
 */
#include "RegistrySettings.h"

#include "Framework.h"
#include "WellKnownStore.h"
#include "shell/Settings.h"

namespace {

// Copies each 16-bit code unit unchanged; on Windows, wchar_t and char16_t are the same width.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
std::u16string U16(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

class RegistryKey : public policy::SettingsKey {
public:
    explicit RegistryKey(HKEY key) : key_(key) {}
    std::uint32_t ReadDword(std::u16string_view name, std::uint32_t fallback) override {
        return ::ReadDword(key_.get(), Wide(name).c_str(), fallback);
    }
    std::u16string ReadText(std::u16string_view name, std::u16string_view fallback) override {
        return U16(::ReadText(key_.get(), Wide(name).c_str(), Wide(fallback).c_str()));
    }

private:
    RegKey key_;
};

} // namespace

std::unique_ptr<policy::SettingsKey> RegistrySettings::OpenKey(std::u16string_view subkey) {
    HKEY key = OpenSettingsKey(Wide(subkey).c_str());
    if (!key) return nullptr;
    return std::make_unique<RegistryKey>(key);
}

std::u16string RegistrySettings::WellKnownUsers() { return U16(ReadWellKnownUsers()); }

std::uint32_t RegistrySettings::TemplateVersion() { return ReadAppSetting(L"ADMTemplateVersion", 0); }

std::u16string ResourceStrings::Load(unsigned id) { return U16(fw::LoadStr(id)); }
