#pragma once
// A stand-in for the system's text handling: a single-byte code page (1252)
// or a double-byte one (932), with the printable test of the Windows C library.
// Which characters have an exact form follows the real code pages where the
// rules can tell: the C1 range, Latin-1 and the 1252 extras.
#include "Rules.h"

#include <string_view>

namespace credentials::testing {

class FakeText final : public TextPlatform {
public:
    enum class CodePage { SingleByte, DoubleByte };
    explicit FakeText(CodePage page = CodePage::SingleByte) : page_(page) {}

    std::size_t AnsiBytes(std::u16string_view text, bool& exact) const override {
        exact = true;
        std::size_t bytes = 0;
        for (char16_t c : text) {
            if (c < 0x80) {
                bytes += 1;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                bytes += 1;  // a lone surrogate: "?"
                exact = false;
            } else if (page_ == CodePage::SingleByte) {
                bytes += 1;
                if (!In1252(c)) exact = false;  // written as "?"
            } else if (c == 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) {
                bytes += 1;  // 0x80 and the half-width katakana
            } else if (c <= 0xFF && kLatinIn932.find(c) == std::u16string_view::npos) {
                bytes += 1;  // no form in 932: "?"
                exact = false;
            } else {
                bytes += 2;
            }
        }
        return bytes;
    }

    bool IsPrintable(char16_t c) const override {
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
        if (c >= 0xD800 && c <= 0xDFFF) return false;
        return true;
    }

private:
    // What 1252 puts at 0x80 to 0x9F in place of the C1 controls.
    static constexpr std::u16string_view k1252Extras =
        u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u017D\u2018\u2019\u201C\u201D"
        u"\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u017E\u0178";
    // The Latin-1 characters that 932 holds (as double bytes).
    static constexpr std::u16string_view kLatinIn932 = u"\u00A7\u00A8\u00B0\u00B1\u00B4\u00B6\u00D7\u00F7";

    static bool In1252(char16_t c) {
        if (c >= 0xA0 && c <= 0xFF) return true;
        // The five unused positions map to the C1 controls of the same number.
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return true;
        return k1252Extras.find(c) != std::u16string_view::npos;
    }

    CodePage page_;
};

} // namespace credentials::testing
