/*
 * Turns the stored value's raw UTF-16 bytes into list text, splits that text into names, and joins
 * names back with each one ending in a semicolon.
 */
#include "WellKnownList.h"

namespace wellknown {

std::u16string ListFromValueData(const unsigned char* data, std::size_t bytes) {
    std::u16string text;
    if (!data) return text;
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        // Low byte first: the bytes 0x41, 0x00 give u'A'.
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == u'\0') break;
        text.push_back(unit);
    }
    return text;
}

std::vector<std::u16string> SplitList(std::u16string_view list) {
    std::vector<std::u16string> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(u';', start);
        if (end == std::u16string_view::npos) end = list.size();
        // Empty pieces are skipped: "a;;b;" gives a and b, and an empty text gives no names at
        // all.
        if (end > start) names.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::u16string JoinList(const std::vector<std::u16string>& names) {
    std::u16string text;
    for (const auto& name : names) {
        text += name;
        text += u';';
    }
    return text;
}

} // namespace wellknown
