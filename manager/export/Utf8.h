#pragma once
// UTF-8 for the policy definitions, whose files are UTF-8 on every platform.
#include <optional>
#include <string>
#include <string_view>

namespace utf8 {

// A surrogate without its partner has no UTF-8 form and becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);

// Nothing when the bytes are not well-formed UTF-8.
std::optional<std::u16string> ToUtf16(std::string_view bytes);

} // namespace utf8
