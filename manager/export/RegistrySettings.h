#pragma once
// The template writer's view of this machine: the product keys below
// HKLM\Software\Oravel and the manager's resource strings.
#include "PolicyTemplate.h"

class RegistrySettings : public policy::SettingsSource {
public:
    std::unique_ptr<policy::SettingsKey> OpenKey(std::u16string_view subkey) override;
    std::u16string WellKnownUsers() override;
    std::uint32_t TemplateVersion() override;
};

class ResourceStrings : public policy::StringTable {
public:
    std::u16string Load(unsigned id) override;
};
