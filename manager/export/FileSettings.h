#pragma once
// Settings sources that are not this machine's registry: a registry file
// exported on a reference machine, or nothing at all (the built-in defaults).
#include "PolicyTemplate.h"
#include "RegistryFile.h"

#include <cstdint>
#include <optional>

namespace policy {

// Reads a registry file's HKEY_LOCAL_MACHINE\SOFTWARE\Oravel keys as the
// manager reads the registry: the same types, sizes and defaults.
class FileSettings : public SettingsSource {
public:
    // `version` replaces the file's template version (which an export of the
    // three product keys does not carry).
    explicit FileSettings(regfile::Registry registry, std::optional<std::uint32_t> version = std::nullopt);
    std::unique_ptr<SettingsKey> OpenKey(std::u16string_view subkey) override;
    std::u16string WellKnownUsers() override;
    std::uint32_t TemplateVersion() override;

private:
    const regfile::Key* Find(std::u16string_view subkey) const;
    regfile::Registry registry_;
    std::optional<std::uint32_t> version_;
};

// Every product key installed, no value stored: what a fresh installation reads.
class DefaultSettings : public SettingsSource {
public:
    std::unique_ptr<SettingsKey> OpenKey(std::u16string_view subkey) override;
    std::u16string WellKnownUsers() override;
    std::uint32_t TemplateVersion() override { return 0; }
};

} // namespace policy
