#pragma once
// Which form an export takes follows the name the administrator chose.
#include <string_view>

namespace exportcmd {

// True when the file name's extension (after its last dot) is "adm" in any
// letter case: that file gets the policy template, any other the registry export.
bool IsTemplateName(std::u16string_view path);

// True when the extension is "admx" in any letter case: policy definitions.
bool IsDefinitionsName(std::u16string_view path);

} // namespace exportcmd
