#pragma once
// The user-name and password rules that every dialog taking a name or a
// password applies before it lets the administrator go on, and the batch run
// applies to every row of a user data file.
#include <cstddef>
#include <string>
#include <string_view>

namespace credentials {

// Rule results.
inline constexpr int kRuleOk = 0;
inline constexpr int kRuleEmpty = -1;
inline constexpr int kRuleTooLong = -2;
inline constexpr int kRuleForbidden = -3;

// The logon product keeps names in 65-byte ANSI buffers and passwords in
// 128-byte ones, terminators included.
inline constexpr std::size_t kMaxUserNameBytes = 64;
inline constexpr std::size_t kMaxPasswordChars = 127;
inline constexpr std::size_t kMaxPasswordBytes = 127;
// What a typed name may hold after trimming: the dialogs' name buffers.
inline constexpr std::size_t kMaxUserNameChars = 64;

// Characters that Windows account names cannot carry, in ASCII and in the
// full-width or typographic forms that Japanese input produces.
inline constexpr std::u16string_view kForbiddenNameChars =
    u"=*/\"|:?<>\\,[]+"
    u"\uFF1D\uFF0A\uFF0F\u201D\uFF3C\uFF1A\uFF1F\uFF1C\uFF1E\uFFE5\uFF0C\uFF3B\uFF3D\uFF0B";

// What the rules need to know about the platform's text handling.
class TextPlatform {
public:
    virtual ~TextPlatform() = default;
    // Bytes the text takes in the system ANSI code page (terminator not
    // counted); `exact` is false when some character has no ANSI form.
    virtual std::size_t AnsiBytes(std::u16string_view text, bool& exact) const = 0;
    // The C library's wide printable-character test.
    virtual bool IsPrintable(char16_t c) const = 0;
};

// 0, or -1 empty, -2 longer than 64 ANSI bytes, -3 a control character below
// 0x80, a forbidden character, or a character without an ANSI form.
int CheckUserName(std::u16string_view name, const TextPlatform& platform);

// 0, or -1 empty, -2 more than 127 characters or more than 127 ANSI bytes,
// -3 a character that is not printable or has no ANSI form.
int CheckPassword(std::u16string_view password, const TextPlatform& platform);

// Typed names lose leading and trailing blanks (U+0020 only: tabs and
// full-width spaces stay and then fail the name rule).
std::u16string_view TrimBlanks(std::u16string_view text);

// Overwrites a buffer in a way the optimiser may not drop.
void Wipe(void* data, std::size_t bytes);

// Empties a string that held a password, wiping its whole capacity first.
template <class Char>
void WipeString(std::basic_string<Char>& text) {
    text.resize(text.capacity());
    Wipe(text.data(), text.size() * sizeof(Char));
    text.clear();
}

// Wipes a string when it goes out of scope.
template <class Char>
class WipeOnExit {
public:
    explicit WipeOnExit(std::basic_string<Char>& text) : text_(text) {}
    ~WipeOnExit() { WipeString(text_); }
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;

private:
    std::basic_string<Char>& text_;
};

} // namespace credentials
