// The user-name and password rules shared by every dialog and the batch run.
#include "FakeText.h"
#include "Rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using credentials::CheckPassword;
using credentials::CheckUserName;
using credentials::testing::FakeText;

// Lengths are measured in bytes of the page given. On kSingle each test character takes one byte.
// On kDouble the ideographs take two, so 32 of them fill the same 64 bytes as 64 letters.
const FakeText kSingle(FakeText::CodePage::SingleByte);
const FakeText kDouble(FakeText::CodePage::DoubleByte);

struct Case {
    const char* what;
    std::u16string text;
    const FakeText& page;
    int expected;
};

// The expected results are 0 for accepted, -1 for empty, -2 for more than 64 bytes in the given
// page, and -3 for a forbidden character or one the page cannot encode. The last row shows length
// is judged first: 65 commas give -2, not -3. U+0081 passes on the single-byte page, while U+0085
// is refused on both pages.
TEST(UserNameRule, Table) {
    const Case cases[] = {
        {"empty", u"", kSingle, -1},
        {"plain", u"taro.yamada", kSingle, 0},
        {"64 single-byte characters", std::u16string(64, u'a'), kSingle, 0},
        {"65 single-byte characters", std::u16string(65, u'a'), kSingle, -2},
        {"32 double-byte characters", std::u16string(32, u'\u5C71'), kDouble, 0},
        {"33 double-byte characters (66 bytes)", std::u16string(33, u'\u5C71'), kDouble, -2},
        {"33 double-byte characters on a single-byte page", std::u16string(33, u'\u00E4'), kSingle, 0},
        {"comma", u"a,b", kSingle, -3},
        {"backslash", u"DOMAIN\\user", kSingle, -3},
        {"full-width question mark", u"a\uFF1F", kDouble, -3},
        {"right double quotation mark", u"a\u201D", kDouble, -3},
        {"full-width yen sign", u"\uFFE5a", kDouble, -3},
        {"plus sign, the last ASCII one", u"a+", kSingle, -3},
        {"full-width plus sign, the last one", u"a\uFF0B", kDouble, -3},
        {"tab", u"a\tb", kSingle, -3},
        {"delete character", u"a\x7F", kSingle, -3},
        {"non-printable at or above 0x80 passes the printable test", u"a\u0081b", kSingle, 0},
        {"C1 control without a form in 1252", u"a\u0085b", kSingle, -3},
        {"C1 control without a form in 932", u"a\u0085b", kDouble, -3},
        {"1252 extra", u"\u20ACuro", kSingle, 0},
        {"Latin-1 letter 932 lacks", u"\u00E4", kDouble, -3},
        {"full-width space passes", u"\u3000a", kDouble, 0},
        {"inner blank", u"taro yamada", kSingle, 0},
        {"Japanese name", u"\u5C71\u7530", kDouble, 0},
        {"no ANSI form", u"jos\u00E9", kDouble, -3},
        {"too long wins over a forbidden character", std::u16string(65, u',') , kSingle, -2},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckUserName(c.text, c.page), c.expected) << c.what;
}

TEST(UserNameRule, EveryListedCharacterIsRefusedAndTheListIsExact) {
    // The list must hold exactly 28 characters. Each one, appended to "ab", is refused on the
    // double-byte page, and the nine ASCII and full-width neighbours below are accepted.
    ASSERT_EQ(credentials::kForbiddenNameChars.size(), 28u);
    for (char16_t c : credentials::kForbiddenNameChars)
        EXPECT_EQ(CheckUserName(std::u16string(u"ab") + c, kDouble), -3) << static_cast<int>(c);
    // Their neighbours are ordinary characters.
    for (char16_t c : {u'-', u'_', u'.', u'@', u'(', u'\'', u'\u201C', u'\uFF1B', u'\uFF3E'})
        EXPECT_EQ(CheckUserName(std::u16string(u"ab") + c, kDouble), 0) << static_cast<int>(c);
}

// Passwords allow 127 bytes and accept the separators a user name refuses. They still refuse
// control characters, characters the page cannot encode, and a lone surrogate. 64 ideographs make
// 128 bytes and give -2 rather than being shortened, while 127 half-width katakana stay at 127
// bytes on the double-byte page.
TEST(PasswordRule, Table) {
    const Case cases[] = {
        {"empty", u"", kSingle, -1},
        {"127 characters", std::u16string(127, u'x'), kSingle, 0},
        {"128 characters", std::u16string(128, u'x'), kSingle, -2},
        {"comma, backslash, equals sign and quotes", u"a,b\\c=d\"e", kSingle, 0},
        {"spaces are characters", u"  ", kSingle, 0},
        {"tab", u"pass\tword", kSingle, -3},
        {"C1 control", u"pass\u0085", kSingle, -3},
        {"63 double-byte characters (126 bytes)", std::u16string(63, u'\u5C71'), kDouble, 0},
        {"64 double-byte characters (128 bytes) are refused, never cut", std::u16string(64, u'\u5C71'), kDouble, -2},
        {"half-width katakana are single bytes", std::u16string(127, u'\uFF71'), kDouble, 0},
        {"a character without an ANSI form", u"caf\u00E9", kDouble, -3},
        {"a lone surrogate", u"a\xD83D", kDouble, -3},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckPassword(c.text, c.page), c.expected) << c.what;
}

TEST(TypedNames, LoseOnlyBlanks) {
    // Only the ASCII space is trimmed, from both ends. A tab, the full-width space U+3000 and
    // inner spaces all stay.
    EXPECT_EQ(credentials::TrimBlanks(u"  taro  "), u"taro");
    EXPECT_EQ(credentials::TrimBlanks(u"   "), u"");
    EXPECT_EQ(credentials::TrimBlanks(u"\ttaro\u3000"), u"\ttaro\u3000");
    EXPECT_EQ(credentials::TrimBlanks(u" a b "), u"a b");
}

TEST(Wiping, ClearsTheWholeCapacity) {
    // The pointer and capacity are taken before wiping so the old buffer can be read afterwards.
    // The test expects the same buffer back, emptied and zeroed up to its capacity, not just its
    // length.
    std::u16string secret = u"correct horse battery staple";
    const char16_t* data = secret.data();
    const std::size_t capacity = secret.capacity();
    credentials::WipeString(secret);
    EXPECT_TRUE(secret.empty());
    ASSERT_EQ(secret.data(), data);  // wiped in place, not moved
    for (std::size_t i = 0; i < capacity; ++i) EXPECT_EQ(data[i], u'\0');
}

} // namespace
