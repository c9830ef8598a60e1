#pragma once
// A stand-in for the system's text handling: a single-byte code page (1252)
// or a double-byte one (932), with the printable test of the Windows C library.
#include "Rules.h"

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
            } else if (page_ == CodePage::SingleByte) {
                bytes += 1;
                if (c > 0xFF) exact = false;  // written as "?"
            } else if (c >= 0xFF61 && c <= 0xFF9F) {
                bytes += 1;  // half-width katakana
            } else if (c == u'\u00E9') {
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
    CodePage page_;
};

} // namespace credentials::testing
