// The compiled message table: every category and event has an English and a
// Japanese text, and each text uses exactly the insertion strings its event fills.
#include "AuditEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

// Message table resource data: blocks of ids, each entry a length, flags
// (1: UTF-16) and the text.
std::map<std::uint32_t, std::u16string> ReadTable(const std::string& path) {
    // Reads the whole file into memory; bytes.at throws if an offset runs past its end, which
    // fails the test.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Little-endian 32-bit read at a byte offset.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at)))
               | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 1))) << 8
               | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 2))) << 16
               | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + 3))) << 24;
    };
    auto u16 = [&](std::size_t at) {
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at))
                                          | static_cast<unsigned char>(bytes.at(at + 1)) << 8);
    };
    std::map<std::uint32_t, std::u16string> table;
    // The first 32-bit value is the number of blocks. Each block takes 12 bytes from offset 4: its
    // lowest id, its highest id and the offset of its first entry.
    const std::uint32_t blocks = u32(0);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        const std::uint32_t low = u32(4 + b * 12), high = u32(8 + b * 12);
        std::size_t at = u32(12 + b * 12);
        // The range is inclusive, so a block of ids 1 to 3 holds three entries one after another.
        for (std::uint32_t id = low; id <= high; ++id) {
            // The length counts the 4-byte header of length and flags, since the text starts at at
            // + 4 and the next entry starts at at + length.
            const std::uint16_t length = u16(at), flags = u16(at + 2);
            EXPECT_EQ(flags, 1) << "message " << id << " is not UTF-16";
            std::u16string text;
            // Reads 16-bit characters up to the entry's end, stopping at the first zero.
            for (std::size_t i = at + 4; i + 1 < at + length; i += 2) {
                const char16_t c = u16(i);
                if (c == 0) break;
                text.push_back(c);
            }
            table[id] = text;
            at += length;
        }
    }
    return table;
}

// The insertion string numbers a message uses (%1 to %99).
std::set<int> Inserts(const std::u16string& text) {
    // Returns the numbers of the %n insertions a text uses.
    std::set<int> used;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%') continue;
        // "%%" is a literal percent sign and is skipped together with the character after it.
        if (text[i + 1] == u'%') {
            ++i;
            continue;
        }
        int n = 0;
        std::size_t j = i + 1;
        while (j < text.size() && j < i + 3 && text[j] >= u'0' && text[j] <= u'9') n = n * 10 + (text[j++] - u'0');
        // Zero is not an insertion number, so "%0" and a bare "%" are left out.
        if (n > 0) used.insert(n);
    }
    return used;
}

TEST(AuditMessageTable, EveryEventAndCategoryInBothLanguagesWithTheBuildersInserts) {
    for (const char* language : {"MSG00409.bin", "MSG00411.bin"}) {
        SCOPED_TRACE(language);
        const auto table = ReadTable(std::string(PV_AUDIT_MESSAGES_DIR) + "/" + language);
        ASSERT_FALSE(table.empty());
        // The category texts take ids 1 up to kCategoryCount and must use no insertions.
        for (int category = 1; category <= audit::kCategoryCount; ++category) {
            ASSERT_TRUE(table.count(category)) << "category " << category;
            EXPECT_TRUE(Inserts(table.at(category)).empty()) << "category " << category;
        }
        for (const audit::EventSpec& spec : audit::Catalogue()) {
            ASSERT_TRUE(table.count(spec.id)) << "event " << spec.id;
            std::set<int> expected;
            // A text must use exactly %1 to %n, where n is the event's string count: none missing
            // and none beyond it.
            for (int n = 1; n <= spec.strings; ++n) expected.insert(n);
            EXPECT_EQ(Inserts(table.at(spec.id)), expected) << "event " << spec.id;
        }
        // Nothing in the table that the program never writes.
        EXPECT_EQ(table.size(), audit::Catalogue().size() + audit::kCategoryCount);
    }
}

} // namespace
