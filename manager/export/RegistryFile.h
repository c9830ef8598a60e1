#pragma once
// Registry files as the registry editor exports them: UTF-16LE, a byte-order
// mark, the header line, then key sections. Several exports become one file
// that imports in one go.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace regfile {

inline constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";

// The key sections of one export's file bytes, without the blank lines around
// them; nothing when the bytes are not a complete export of at least one key.
std::optional<std::u16string> KeySections(std::string_view fileBytes);

// One registry file: a single byte-order mark and header line, then each
// export's sections in the given order, a blank line before each.
std::string MergeExports(const std::vector<std::u16string>& sections);

} // namespace regfile
