/*
 * Derives journal paths and names: the local directory below a profile, the flash root, the Base64
 * file title of a name, and the name back from a found file.
 */
#include "JournalLocations.h"

#include <algorithm>
#include <cctype>

#include "encoding/Base64.h"

namespace {

constexpr const char* kLocalLevels[] = {
    "\\Local Settings", "\\Application Data", "\\Oravel", "\\QL", "\\Cache",
};

// True for equal length and equal bytes ignoring ASCII case, so ".RIF" matches ".rif".
bool SameExtension(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string JournalPattern(int journalKind) {
    return std::string("*") + JournalExtension(journalKind);
}

std::optional<std::string> LocalJournalDirectory(
    std::string_view profileDirectory, const std::function<void(const std::string&)>& createLevel) {
    // The full length is checked before any level is created. The five levels add 48 characters,
    // plus one for the closing backslash, so a 10-character profile gives 59.
    std::size_t length = profileDirectory.size() + 1;  // the closing backslash
    for (const char* level : kLocalLevels) length += std::char_traits<char>::length(level);
    if (length > kJournalPathLimit) return std::nullopt;

    std::string path(profileDirectory);
    for (const char* level : kLocalLevels) {
        path += level;
        // createLevel may be empty; then the path is only built.
        if (createLevel) createLevel(path);
    }
    path += '\\';
    return path;
}

std::string FlashJournalRoot(std::string_view driveLetter) {
    std::string root(driveLetter);
    root += ":\\Quillet";
    return root;
}

std::string JournalFileTitle(std::string_view journalName) {
    Base64Encode encoder;
    encoder.Add(journalName.data(), journalName.size());
    return encoder.Encode();
}

std::optional<std::string> JournalNameOfFile(std::string_view fileName, int journalKind) {
    // The file search also matches short (8.3) names, which can stand for longer extensions.
    const std::string_view extension = JournalExtension(journalKind);
    // A name shorter than the extension, or one ending in another extension, is not a journal.
    if (fileName.size() < extension.size() ||
        !SameExtension(fileName.substr(fileName.size() - extension.size()), extension))
        return std::nullopt;
    // The title is everything before the matched extension, whatever its case.
    const std::string title(fileName.substr(0, fileName.size() - extension.size()));
    Base64Decode decoder;
    decoder.Decode(title.c_str());
    const auto& bytes = decoder.Data();
    // bytes is the decoder's whole output; end marks the first zero byte or the end of that
    // output.
    auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    if (end - bytes.begin() > static_cast<std::ptrdiff_t>(kJournalPathLimit)) end = bytes.begin() + kJournalPathLimit;
    return std::string(bytes.begin(), end);
}
