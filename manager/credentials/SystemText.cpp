#include "SystemText.h"


namespace credentials {
namespace {

class Win32Text final : public TextPlatform {
public:
    std::size_t AnsiBytes(std::u16string_view text, bool& exact) const override {
        exact = true;
        if (text.empty()) return 0;
        // No best fit: a character that would silently become a look-alike
        // ("e" for an accented e) must count as having no ANSI form.
        BOOL usedDefault = FALSE;
        const bool utf8 = GetACP() == CP_UTF8;  // the flag and the query are refused for UTF-8
        const int bytes = WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS,
                                              reinterpret_cast<const wchar_t*>(text.data()),
                                              static_cast<int>(text.size()), nullptr, 0, nullptr,
                                              utf8 ? nullptr : &usedDefault);
        if (bytes <= 0) {
            exact = false;
            return 0;
        }
        exact = usedDefault == FALSE;
        return static_cast<std::size_t>(bytes);
    }

    // The classification the C library's wide printable test is built on,
    // without the old runtime's quirk of counting the tab as printable (it
    // treats every blank as printable, and the tab is a blank).
    bool IsPrintable(char16_t c) const override {
        WORD type = 0;
        const wchar_t wide = static_cast<wchar_t>(c);
        if (!GetStringTypeW(CT_CTYPE1, &wide, 1, &type)) return false;
        if (type & C1_CNTRL) return false;
        return (type & (C1_UPPER | C1_LOWER | C1_DIGIT | C1_PUNCT | C1_BLANK | C1_ALPHA)) != 0;
    }
};

} // namespace

const TextPlatform& SystemText() {
    static const Win32Text text;
    return text;
}

} // namespace credentials
