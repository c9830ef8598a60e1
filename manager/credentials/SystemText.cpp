#include "SystemText.h"

#include <cwctype>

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

    bool IsPrintable(char16_t c) const override { return iswprint(static_cast<wint_t>(c)) != 0; }
};

} // namespace

const TextPlatform& SystemText() {
    static const Win32Text text;
    return text;
}

} // namespace credentials
