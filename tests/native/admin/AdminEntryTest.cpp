#include "FakeAdminStore.h"

#include "admin/core/AdminEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using admin::DecodeEntry;
using admin::EncodeEntry;
using admin_test::FakeCodePage;

std::u16string Ascii(std::size_t length) {
    std::u16string name;
    for (std::size_t i = 0; i < length; ++i) name += static_cast<char16_t>(u'a' + i % 26);
    return name;
}

bool OnlyAlphabet(const std::u16string& text) {
    for (char16_t c : text) {
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                        c == u'+' || c == u'-' || c == u'=';
        if (!ok) return false;
    }
    return true;
}

// Names of every length up to the 64 bytes that the name rule admits, the long
// ones (49 bytes and more, longer than 64 stored characters) included, come
// back whole.
TEST(AdminEntry, NamesOfEveryLengthComeBackWhole) {
    FakeCodePage cp;
    for (std::size_t bytes = 1; bytes <= 64; ++bytes) {
        const std::u16string name = Ascii(bytes);
        const std::u16string stored = EncodeEntry(name, cp);
        ASSERT_EQ(stored.size(), 4 * ((bytes + 2) / 3)) << bytes;
        EXPECT_TRUE(OnlyAlphabet(stored)) << bytes;
        EXPECT_EQ(DecodeEntry(stored, cp), name) << bytes;
    }
}

TEST(AdminEntry, DoubleByteNameOf64BytesComesBackWhole) {
    FakeCodePage cp;
    const std::u16string name(32, u'\u3042');  // 32 characters, 64 ANSI bytes
    const std::u16string stored = EncodeEntry(name, cp);
    EXPECT_EQ(stored.size(), 88u);
    EXPECT_EQ(DecodeEntry(stored, cp), name);
}

// The stored form must not change: lists written by earlier installations
// have to keep reading.
TEST(AdminEntry, StoredFormIsStable) {
    FakeCodePage cp;
    EXPECT_EQ(EncodeEntry(u"Administrator", cp), u"LtBaJJi475kNq56xbA==");
}

TEST(AdminEntry, EqualNamesGiveEqualTexts) {
    FakeCodePage cp;
    const std::u16string first = EncodeEntry(u"Admin", cp);
    EncodeEntry(u"Someone else entirely", cp);  // leaves the keystream elsewhere
    EXPECT_EQ(EncodeEntry(u"Admin", cp), first);
    EXPECT_NE(EncodeEntry(u"admin", cp), first);
}

TEST(AdminEntry, RefusedNames) {
    FakeCodePage cp;
    EXPECT_EQ(EncodeEntry(u"", cp), u"");
    // No ANSI form: stored as "?" it would never match the name typed at the gate.
    EXPECT_EQ(EncodeEntry(u"Adm\u4E00n", cp), u"");
    // 196 bytes make 264 characters, more than a registry text of ours holds.
    EXPECT_EQ(EncodeEntry(Ascii(196), cp), u"");
    EXPECT_NE(EncodeEntry(Ascii(195), cp), u"");
}

TEST(AdminEntry, TextsThatDecodeToNothingReadAsEmpty) {
    FakeCodePage cp;
    for (const char16_t* text : {u"", u"====", u"=AAA"})
        EXPECT_EQ(DecodeEntry(text, cp), u"") << "text " << std::u16string(text).size();
}

TEST(AdminEntry, EmbeddedNulEndsTheName) {
    FakeCodePage cp;
    // "ab\0cd" stored by hand: the name is what a C string would show.
    const std::u16string stored = EncodeEntry(std::u16string(u"ab\0cd", 5), cp);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(DecodeEntry(stored, cp), u"ab");
}

} // namespace
