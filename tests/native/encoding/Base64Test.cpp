// The Base64 variant.
#include "encoding/Base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Enc(const Bytes& b) {
    Base64Encode e;
    e.Add(b.data(), b.size());
    return e.Encode();
}
std::string Enc(const std::string& s) { return Enc(Bytes(s.begin(), s.end())); }

Bytes Dec(const char* text) {
    Base64Decode d;
    d.Decode(text);
    return d.Data();
}
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(Base64, EncodeVectors) {
    EXPECT_EQ(Enc("abc"), "YWJj");
    EXPECT_EQ(Enc("a"), "YQ==");
    EXPECT_EQ(Enc("ab"), "YWI=");
    EXPECT_EQ(Enc("abcd"), "YWJjZA==");
    EXPECT_EQ(Enc(""), "");
}

TEST(Base64, ValueSixtyThreeIsMinus) {
    EXPECT_EQ(Enc(Bytes{0xFB, 0xFF}), "+-8=");
    EXPECT_EQ(Enc(Bytes{0xFF, 0xFF, 0xFF}), "----");
    EXPECT_EQ(Enc(Bytes{0xFB, 0xEF, 0xBE}), "++++");
}

TEST(Base64, EncodeIsAFileNameOfTheRightLength) {
    std::mt19937 rng(1);
    for (std::size_t n = 0; n < 300; ++n) {
        Bytes b(n);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        const std::string s = Enc(b);
        EXPECT_EQ(s.size(), 4 * ((n + 2) / 3));
        for (char c : s) {
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '+' || c == '-' || c == '=';
            ASSERT_TRUE(ok) << "character " << int(c);
        }
    }
}

TEST(Base64, AddAccumulatesAndEncodeRepeats) {
    Base64Encode e;
    EXPECT_EQ(e.Encode(), "");
    e.Add("a", 1);
    EXPECT_EQ(e.Encode(), "YQ==");
    e.Add("b", 1);
    EXPECT_EQ(e.Encode(), "YWI=");
    e.Add("cd", 2);
    EXPECT_EQ(e.Encode(), "YWJjZA==");
    EXPECT_EQ(e.Encode(), "YWJjZA==");  // always from the first byte
    e.Add(nullptr, 0);
    e.Add("x", 0);
    EXPECT_EQ(e.Encode(), "YWJjZA==");
}

TEST(Base64, DecodeVectors) {
    EXPECT_EQ(Dec("YWJj"), B("abc"));
    EXPECT_EQ(Dec("YQ=="), B("a"));
    EXPECT_EQ(Dec("YWI="), B("ab"));
    EXPECT_EQ(Dec("YWJjZA=="), B("abcd"));
    EXPECT_EQ(Dec("+-8="), (Bytes{0xFB, 0xFF}));
}

TEST(Base64, DecodeStopsAtFirstPaddedGroup) {
    EXPECT_EQ(Dec("YQ==YQ=="), B("a"));
    EXPECT_EQ(Dec("YWI=YWJj"), B("ab"));
    EXPECT_EQ(Dec("====YWJj"), Bytes{});  // d0 is padding: no byte, stop
}

TEST(Base64, DecodeMissingValuesAreZero) {
    EXPECT_EQ(Dec("YQ"), (Bytes{'a', 0, 0}));
    EXPECT_EQ(Dec("YWJjYQ"), (Bytes{'a', 'b', 'c', 'a', 0, 0}));
    EXPECT_EQ(Dec("Y"), (Bytes{0x60, 0, 0}));
}

TEST(Base64, DecodeEmptyAppendsNothing) {
    EXPECT_EQ(Dec(""), Bytes{});
    EXPECT_EQ(Dec(nullptr), Bytes{});
}

TEST(Base64, DecodeAppends) {
    Base64Decode d;
    d.Decode("YQ==");
    d.Decode("");
    d.Decode("YWI=");
    EXPECT_EQ(d.Data(), B("aab"));
}

TEST(Base64, DecodeSkipsHighCharacters) {
    EXPECT_EQ(Dec("Y\x80W\xFFJj"), B("abc"));
    EXPECT_EQ(Dec("\xC3\xA9YQ=="), B("a"));
    // Only high characters: one group of four missing values (all 0) gives three 0 bytes.
    EXPECT_EQ(Dec("\x80\x81"), (Bytes{0, 0, 0}));
    // After a full group the text has not ended (a high character remains), so a second
    // group is read; it finds no value and yields three 0 bytes, as step 4 reads.
    EXPECT_EQ(Dec("YWJj\x80"), (Bytes{'a', 'b', 'c', 0, 0, 0}));
}

TEST(Base64, DecodeForeignCharactersAreNotSkipped) {
    // '/' is foreign (255) and, unlike a high character, still counts as one of the four
    // values; the bytes it gives are unspecified, but the group is full and yields three.
    EXPECT_EQ(Dec("/WJj").size(), 3u);
    EXPECT_EQ(Dec("YWJj").size(), 3u);
}

TEST(Base64, RoundTripArbitraryBytes) {
    std::mt19937 rng(42);
    for (int iter = 0; iter < 2000; ++iter) {
        Bytes b(rng() % 300);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        const std::string s = Enc(b);
        Bytes back = Dec(s.c_str());
        // Exactly n bytes come back: the last group is either padded or full, and the
        // text ends right after it.
        ASSERT_EQ(back, b) << "length " << b.size();
    }
}

TEST(Base64, RoundTripEveryByteValue) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    for (std::size_t start = 0; start < 3; ++start) {
        Bytes b(all.begin() + start, all.end());
        EXPECT_EQ(Dec(Enc(b).c_str()), b);
    }
}

TEST(Base64, RoundTripNameWithTerminator) {
    const std::string name = "Journal \xE6\x97\xA5\xE6\x9C\xAC / 1";
    Base64Decode d;
    d.Decode(Enc(name).c_str());
    std::string back(d.Data().begin(), d.Data().end());
    EXPECT_EQ(back, name);
    EXPECT_EQ(Enc(name).find('/'), std::string::npos);
}

}  // namespace
