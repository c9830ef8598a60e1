#pragma once
// The stored form of an administrator's name: the name's ANSI bytes,
// enciphered with the administrator key and written in the Base64 variant, so
// that the registry never shows the names in clear.
#include <cstddef>
#include <string>
#include <string_view>

namespace admin {

// The registry holds a value's text in 260 characters and its terminator.
inline constexpr std::size_t kMaxStoredChars = 260;

// The system ANSI code page.
class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;
    // False when some character has no ANSI form: such a name would be stored
    // as a different one and its owner could never pass the gate.
    virtual bool ToAnsi(std::u16string_view text, std::string& ansi) const = 0;
    virtual std::u16string FromAnsi(std::string_view ansi) const = 0;
};

// The text to store for `name`; empty when the name is empty, has no exact
// ANSI form, or its stored text would not fit a registry text value.
std::u16string EncodeEntry(std::u16string_view name, const AnsiCodePage& codePage);

// The name behind a stored text; empty when the text decodes to no bytes.
std::u16string DecodeEntry(std::u16string_view stored, const AnsiCodePage& codePage);

} // namespace admin
