#pragma once
// The policy definitions of today's Group Policy: NAME.admx with one NAME.adml
// per language in a folder named after the language. They offer the same
// policies as the classic template, with this machine's values as defaults.
#include "PolicyTemplate.h"

#include <string>
#include <string_view>

namespace policy {

// Strings that only the definitions need.
inline constexpr unsigned IDS_DEFINITIONS_SUPPORTED = 731;
inline constexpr unsigned IDS_DEFINITIONS_NAME = 732;
inline constexpr unsigned IDS_DEFINITIONS_DESCRIPTION = 733;

// The languages that come with every definitions file: folder and primary language id.
struct DefinitionsLanguage {
    std::string_view folder;
    int primary;
};
inline constexpr DefinitionsLanguage kDefinitionsLanguages[] = {{"en-US", 9}, {"ja-JP", 17}};

// NAME.admx: UTF-8, CR LF line ends. A policy whose key cannot be opened is
// left out, as the template leaves it out.
std::string BuildDefinitions(SettingsSource& settings);

// NAME.adml in the language of `strings`.
std::string BuildDefinitionResources(SettingsSource& settings, StringTable& strings);

} // namespace policy
