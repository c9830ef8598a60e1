#include "Rules.h"

namespace credentials {

int CheckUserName(std::u16string_view name, const TextPlatform& platform) {
    if (name.empty()) return kRuleEmpty;
    bool exact = true;
    if (platform.AnsiBytes(name, exact) > kMaxUserNameBytes) return kRuleTooLong;
    for (char16_t c : name) {
        // Above 0x80 only the listed characters are refused: the name rule is
        // about what account names cannot hold, not about how they look.
        if (c < 0x80 && !platform.IsPrintable(c)) return kRuleForbidden;
        if (kForbiddenNameChars.find(c) != std::u16string_view::npos) return kRuleForbidden;
    }
    // A character without an ANSI form would reach the logon product as "?".
    if (!exact) return kRuleForbidden;
    return kRuleOk;
}

int CheckPassword(std::u16string_view password, const TextPlatform& platform) {
    if (password.empty()) return kRuleEmpty;
    if (password.size() > kMaxPasswordChars) return kRuleTooLong;
    // Double-byte characters can make a password that fits in characters
    // overflow the 128-byte buffer; cutting it would store a different one.
    bool exact = true;
    if (platform.AnsiBytes(password, exact) > kMaxPasswordBytes) return kRuleTooLong;
    for (char16_t c : password)
        if (!platform.IsPrintable(c)) return kRuleForbidden;
    if (!exact) return kRuleForbidden;
    return kRuleOk;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    const auto first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos) return {};
    const auto last = text.find_last_not_of(u' ');
    return text.substr(first, last - first + 1);
}

void Wipe(void* data, std::size_t bytes) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    while (bytes--) *p++ = 0;
}

} // namespace credentials
