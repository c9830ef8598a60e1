// The keystream cipher.
#include "encoding/Cipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
// An arbitrary key, distinct from both built-in keys.
const std::uint8_t kTestKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// Ciphering zeros yields the raw keystream, because output is data XOR keystream, as
// KeystreamDependsOnlyOnKeyAndPosition checks. EXPECT reports a nonzero return without stopping
// the test.
Bytes Keystream(const std::uint8_t* key, std::size_t n) {
    Bytes b(n, 0);
    EXPECT_EQ(Cipher(key, b.data(), b.size()), 0);
    return b;
}

// Independent reference of the cipher, written plainly from its definition.
Bytes ReferenceKeystream(const std::uint8_t key[8], std::size_t n) {
    auto le = [](const std::uint8_t* p) {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    };
    auto be = [](const std::uint8_t* p) {
        return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24;
    };
    // The same eight bytes seed all four words. For kTestKey, s3 = 0x04030201 (little-endian)
    // while s1 = 0x01020304 (big-endian).
    std::uint32_t s3 = le(key), s4 = le(key + 4), s1 = be(key), s2 = be(key + 4);
    Bytes out;
    // All four words are stepped before they are used, so even the first output byte comes from
    // advanced state.
    for (std::size_t i = 0; i < n; ++i) {
        s2 += 44815u;  // 0127417
        s1 += 69846u;
        s4 += 15191u;  // 035527
        s3 += 811520u;
        // The two products wrap modulo 2^32 as std::uint32_t arithmetic.
        const std::uint32_t w[6] = {s1, s2, s3, s4, s1 * s2, s3 * s4};
        std::uint8_t k = 0;
        // The output byte is the XOR of all 24 bytes of the six words.
        for (std::uint32_t x : w)
            for (int sh = 0; sh < 32; sh += 8) k ^= std::uint8_t(x >> sh);
        out.push_back(k);
    }
    return out;
}

// The pinned bytes check both the implementation and the reference, so a shared error in both
// would still fail.
TEST(Cipher, KnownKeystream) {
    // Computed by a separate Python implementation of the cipher.
    const Bytes expected = {0x87, 0x17, 0xB6, 0xDD, 0xD3, 0x5D, 0xD5, 0x26,
                            0xF9, 0x29, 0xC5, 0x9E, 0x99, 0x68, 0x2E, 0x89};
    EXPECT_EQ(Keystream(kTestKey, 16), expected);
    EXPECT_EQ(ReferenceKeystream(kTestKey, 16), expected);
}

// Random keys with lengths from 1 to 100 compare the implementation with the reference byte by
// byte.
TEST(Cipher, MatchesReferenceForRandomKeys) {
    std::mt19937 rng(7);
    for (int iter = 0; iter < 200; ++iter) {
        std::uint8_t key[8];
        for (auto& k : key) k = static_cast<std::uint8_t>(rng());
        const std::size_t n = 1 + rng() % 100;
        ASSERT_EQ(Keystream(key, n), ReferenceKeystream(key, n));
    }
}

TEST(Cipher, BuiltInKeysArePinned) {
    // Journals and the administrator list on disk depend on these; they must not change.
    const Bytes journal = {0x0C, 0xE2, 0xDC, 0x15, 0x11, 0xE6, 0xD3, 0x27,
                           0x6B, 0x09, 0xA6, 0x5F, 0x1E, 0x3A, 0x9C, 0xBC};
    const Bytes admin = {0x6F, 0xB4, 0x37, 0x4D, 0xF6, 0xD1, 0x9C, 0xED,
                         0x7F, 0xCA, 0xEA, 0xDE, 0x1E, 0x12, 0xC1, 0x70};
    EXPECT_EQ(Keystream(kJournalKey, 16), journal);
    EXPECT_EQ(Keystream(kAdminKey, 16), admin);
    // The two built-in keys must differ, or journals and the administrator list would share a
    // keystream.
    EXPECT_NE(std::memcmp(kJournalKey, kAdminKey, 8), 0);
}

// Each keyed call restarts the keystream from the key, so a second call XORs the same stream again
// and restores the data.
TEST(Cipher, Involution) {
    std::mt19937 rng(3);
    for (const std::uint8_t* key : {kTestKey, kJournalKey, kAdminKey}) {
        for (std::size_t n : {1u, 2u, 20u, 28u, 65u, 1000u}) {
            Bytes plain(n);
            for (auto& x : plain) x = static_cast<std::uint8_t>(rng());
            Bytes buf = plain;
            ASSERT_EQ(Cipher(key, buf.data(), buf.size()), 0);
            // Short buffers skip the change check, since keystream bytes of zero could leave them
            // unchanged.
            if (n >= 20) {
                EXPECT_NE(buf, plain);
            }
            ASSERT_EQ(Cipher(key, buf.data(), buf.size()), 0);
            EXPECT_EQ(buf, plain);
        }
    }
}

// A keyed call resets the state, so an unrelated call in between does not change the result.
TEST(Cipher, EqualPlaintextsGiveEqualCiphertexts) {
    Bytes a(28, 0x41), b(28, 0x41);
    Cipher(kJournalKey, a.data(), a.size());
    Cipher(kAdminKey, b.data(), 5);  // disturb the state in between
    // The 5-byte call altered b, so it is refilled before the real comparison.
    b.assign(28, 0x41);
    Cipher(kJournalKey, b.data(), b.size());
    EXPECT_EQ(a, b);
}

// For any data, ciphertext XOR plaintext equals the keystream at the same position.
TEST(Cipher, KeystreamDependsOnlyOnKeyAndPosition) {
    std::mt19937 rng(11);
    const Bytes ks = Keystream(kTestKey, 500);
    for (int iter = 0; iter < 50; ++iter) {
        Bytes data(500);
        for (auto& x : data) x = static_cast<std::uint8_t>(rng());
        Bytes buf = data;
        Cipher(kTestKey, buf.data(), buf.size());
        for (std::size_t i = 0; i < data.size(); ++i) ASSERT_EQ(std::uint8_t(buf[i] ^ data[i]), ks[i]) << i;
    }
    // A prefix gets the prefix of the keystream.
    EXPECT_EQ(Keystream(kTestKey, 7), Bytes(ks.begin(), ks.begin() + 7));
    // Another key gives another keystream.
    EXPECT_NE(Keystream(kJournalKey, 500), ks);
}

// The buffer is checked before the length, so a null buffer with length 0 gives kCipherNoBuffer,
// not kCipherEmpty. A zero length leaves the byte untouched.
TEST(Cipher, ArgumentChecks) {
    std::uint8_t byte = 0x5A;
    EXPECT_EQ(Cipher(kTestKey, nullptr, 10), kCipherNoBuffer);
    EXPECT_EQ(Cipher(kTestKey, nullptr, 0), kCipherNoBuffer);  // buffer is checked first
    EXPECT_EQ(Cipher(nullptr, nullptr, 4), kCipherNoBuffer);
    EXPECT_EQ(Cipher(kTestKey, &byte, 0), kCipherEmpty);
    EXPECT_EQ(byte, 0x5A);
    EXPECT_EQ(kCipherNoBuffer, -2);
    EXPECT_EQ(kCipherEmpty, -3);
}

// Ten bytes under kTestKey, two failing calls under kAdminKey, then a null key: the last ten bytes
// must continue the kTestKey stream. This shows that failed calls neither reseed nor advance the
// state.
TEST(Cipher, FailedCallsLeaveTheStateAlone) {
    const Bytes ks = Keystream(kTestKey, 20);
    Bytes first(10, 0), rest(10, 0);
    Cipher(kTestKey, first.data(), first.size());
    std::uint8_t byte = 0;
    EXPECT_EQ(Cipher(kAdminKey, &byte, 0), kCipherEmpty);        // no reseed
    EXPECT_EQ(Cipher(kAdminKey, nullptr, 3), kCipherNoBuffer);   // no reseed
    Cipher(nullptr, rest.data(), rest.size());
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, ks);
}

// With a null key each call continues where the last one stopped. 1 + 3 + 20 + 40 = 64 bytes must
// match one 64-byte keystream.
TEST(Cipher, NullKeyContinuesTheStream) {
    const Bytes ks = Keystream(kJournalKey, 64);
    Bytes joined;
    Bytes part(1, 0);
    Cipher(kJournalKey, part.data(), part.size());
    joined.insert(joined.end(), part.begin(), part.end());
    for (std::size_t len : {3u, 20u, 40u}) {
        Bytes p(len, 0);
        ASSERT_EQ(Cipher(nullptr, p.data(), p.size()), 0);
        joined.insert(joined.end(), p.begin(), p.end());
    }
    EXPECT_EQ(joined, ks);
}

// Swapping the key's halves swaps which words they seed, which gives a different stream that still
// matches the reference.
TEST(Cipher, KeyIsReadAsLittleEndianWords) {
    // Swapping the two halves of the key is a different key.
    const std::uint8_t swapped[8] = {5, 6, 7, 8, 1, 2, 3, 4};
    EXPECT_NE(Keystream(swapped, 16), Keystream(kTestKey, 16));
    EXPECT_EQ(Keystream(swapped, 16), ReferenceKeystream(swapped, 16));
}

}  // namespace
