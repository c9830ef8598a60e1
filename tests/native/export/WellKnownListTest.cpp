// The well-known list's text form, which both the export and the list dialogs read.
#include "WellKnownList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<unsigned char> Utf16Bytes(std::u16string_view text, bool terminator) {
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    if (terminator) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

TEST(WellKnownList, ValueDataIsTheTextUpToItsTerminator) {
    struct Case { std::u16string stored; bool terminator; std::u16string expected; };
    const Case cases[] = {
        {u"Administrator;Guest;", true, u"Administrator;Guest;"},
        {u"Administrator;Guest;", false, u"Administrator;Guest;"},  // written without its terminator
        {u"", true, u""},                                           // empty list, not the default
        {std::u16string(u"A;\0B;", 5), true, u"A;"},
        {u"\u7BA1\u7406\u8005;", true, u"\u7BA1\u7406\u8005;"},
    };
    for (const auto& c : cases) {
        const auto bytes = Utf16Bytes(c.stored, c.terminator);
        EXPECT_EQ(wellknown::ListFromValueData(bytes.data(), bytes.size()), c.expected);
    }
    const auto odd = Utf16Bytes(u"AB", false);
    EXPECT_EQ(wellknown::ListFromValueData(odd.data(), odd.size() - 1), u"A");
    EXPECT_EQ(wellknown::ListFromValueData(nullptr, 8), u"");
}

TEST(WellKnownList, SplitSkipsEmptyPiecesAndJoinEndsEachName) {
    const auto names = wellknown::SplitList(u";;Guest;;IUSR_;krbtgt");
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Guest", u"IUSR_", u"krbtgt"}));
    EXPECT_EQ(wellknown::JoinList(names), u"Guest;IUSR_;krbtgt;");
    EXPECT_TRUE(wellknown::SplitList(u"").empty());
    EXPECT_TRUE(wellknown::SplitList(u";;;").empty());
    EXPECT_EQ(wellknown::JoinList({}), u"");
    EXPECT_EQ(wellknown::SplitList(wellknown::kDefaultList).size(), 9u);
}

} // namespace
