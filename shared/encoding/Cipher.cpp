// The keystream cipher. The same call enciphers and deciphers.
#include "encoding/Cipher.h"

// The two fixed keys. They must never change once data
// has been written with them: journals and the administrator list depend on them.
const std::uint8_t kJournalKey[8] = {0x5A, 0x3C, 0x91, 0x0E, 0xD7, 0x42, 0xB8, 0x6F};
const std::uint8_t kAdminKey[8] = {0xC3, 0x17, 0x8E, 0x64, 0x29, 0xF0, 0x5B, 0xA6};

namespace {

// The four additions, read as a C compiler reads them: two octal, two decimal.
constexpr std::uint32_t kAdd2 = 0127417;  // S2, octal
constexpr std::uint32_t kAdd1 = 69846;    // S1, decimal
constexpr std::uint32_t kAdd4 = 035527;   // S4, octal
constexpr std::uint32_t kAdd3 = 811520;   // S3, decimal
static_assert(kAdd2 == 44815 && kAdd4 == 15191, "octal literals");

// Cipher state: zero until the first seeded call, kept between calls.
// One copy per deliverable (each links its own pv_encoding); unprotected by design.
std::uint32_t g_s1 = 0, g_s2 = 0, g_s3 = 0, g_s4 = 0;

std::uint32_t LoadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t ByteSwap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

}  // namespace

int Cipher(const std::uint8_t* key, std::uint8_t* buffer, std::size_t length) {
    if (buffer == nullptr) return kCipherNoBuffer;
    if (length == 0) return kCipherEmpty;

    if (key != nullptr) {
        const std::uint32_t k0 = LoadLE32(key);
        const std::uint32_t k1 = LoadLE32(key + 4);
        g_s3 = k0;
        g_s4 = k1;
        g_s1 = ByteSwap32(k0);
        g_s2 = ByteSwap32(k1);
    }

    std::uint32_t s1 = g_s1, s2 = g_s2, s3 = g_s3, s4 = g_s4;
    for (std::size_t i = 0; i < length; ++i) {
        s2 += kAdd2;
        s1 += kAdd1;
        s4 += kAdd4;
        s3 += kAdd3;
        const std::uint32_t p = s1 * s2;
        const std::uint32_t q = s3 * s4;
        // XOR of all 24 bytes of the six words == XOR-fold of the XOR of the words.
        std::uint32_t x = s1 ^ s2 ^ s3 ^ s4 ^ p ^ q;
        x ^= x >> 16;
        x ^= x >> 8;
        buffer[i] ^= static_cast<std::uint8_t>(x);
    }
    g_s1 = s1;
    g_s2 = s2;
    g_s3 = s3;
    g_s4 = s4;
    return 0;
}
