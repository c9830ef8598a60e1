// Three registry exports become one file with one byte-order mark and one header.
#include "RegistryFile.h"

#include <gtest/gtest.h>

namespace {

std::string Utf16File(std::u16string_view text, bool bom = true) {
    std::string bytes = bom ? "\xFF\xFE" : "";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

const std::u16string kParvion =
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion]\r\n\r\n"
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion\\Gina]\r\n\"EnableGina\"=dword:00000001\r\n";
// U+011A is stored as the bytes 1A 01: a text-mode copy would stop there.
const std::u16string kQuillet =
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Quillet]\r\n\"Owner\"=\"\u011Aa\"\r\n";

TEST(RegistryFile, KeySectionsOfACompleteExport) {
    const std::u16string file = u"Windows Registry Editor Version 5.00\r\n\r\n" + kParvion + u"\r\n";
    const auto sections = regfile::KeySections(Utf16File(file));
    ASSERT_TRUE(sections);
    EXPECT_EQ(*sections, kParvion.substr(0, kParvion.size() - 2));
}

TEST(RegistryFile, IncompleteOrForeignFilesHaveNoSections) {
    const std::u16string header = u"Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string cases[] = {
        "",                                                         // nothing written (key missing)
        Utf16File(header + kParvion, false),                        // no byte-order mark
        Utf16File(header),                                          // header only
        Utf16File(header + u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Or"),   // cut off inside a line
        Utf16File(u"REGEDIT4\r\n\r\n" + kParvion),                  // another format
        Utf16File(header + kParvion).substr(0, 41),                 // odd length
    };
    for (const auto& bytes : cases) EXPECT_FALSE(regfile::KeySections(bytes)) << bytes.size() << " bytes";
}

TEST(RegistryFile, MergedFileHasOneMarkOneHeaderAndEverySectionInOrder) {
    const std::u16string header = u"Windows Registry Editor Version 5.00\r\n\r\n";
    std::vector<std::u16string> sections;
    for (const auto& body : {kParvion, kQuillet})
        sections.push_back(*regfile::KeySections(Utf16File(header + body + u"\r\n")));
    const std::string merged = regfile::MergeExports(sections);
    EXPECT_EQ(merged, Utf16File(header + kParvion + u"\r\n" + kQuillet));
    EXPECT_NE(merged.find('\x1A'), std::string::npos);
    // The merged file is itself a complete export.
    const auto again = regfile::KeySections(merged);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again + u"\r\n", kParvion + u"\r\n" + kQuillet);
}

} // namespace
