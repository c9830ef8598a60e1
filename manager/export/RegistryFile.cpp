#include "RegistryFile.h"

namespace regfile {
namespace {

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

} // namespace

std::optional<std::u16string> KeySections(std::string_view bytes) {
    if (bytes.size() % 2 != 0 || bytes.size() < 2) return std::nullopt;
    if (static_cast<unsigned char>(bytes[0]) != 0xFF || static_cast<unsigned char>(bytes[1]) != 0xFE)
        return std::nullopt;
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));

    const std::size_t headerEnd = kHeader.size();
    if (text.compare(0, headerEnd, kHeader) != 0 || headerEnd >= text.size() || !IsLineEnd(text[headerEnd]))
        return std::nullopt;
    std::size_t first = headerEnd;
    while (first < text.size() && IsLineEnd(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && IsLineEnd(text[last - 1])) --last;
    // An export that was cut short ends inside a line; a complete one ends with a line end.
    if (first >= last || text[first] != u'[' || last == text.size()) return std::nullopt;
    return text.substr(first, last - first);
}

std::string MergeExports(const std::vector<std::u16string>& sections) {
    std::u16string text(kHeader);
    text += u"\r\n";
    for (const auto& s : sections) {
        text += u"\r\n";
        text += s;
        text += u"\r\n";
    }
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

} // namespace regfile
