// The Base64 variant (alphabet ending in "+-", "=" padding).
#include "encoding/Base64.h"

#include <array>
#include <string>

namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
constexpr char kPad = '=';
constexpr std::uint8_t kPadValue = 64;
constexpr std::uint8_t kForeign = 255;

static_assert(sizeof(kAlphabet) == 65, "the alphabet has 64 characters");

// 128 entries, one per 7-bit character code: alphabet -> 0..63, '=' -> 64, others -> 255.
constexpr std::array<std::uint8_t, 128> MakeDecodingTable() {
    std::array<std::uint8_t, 128> table{};
    for (auto& entry : table) entry = kForeign;
    for (std::uint8_t v = 0; v < 64; ++v) table[static_cast<unsigned char>(kAlphabet[v])] = v;
    table[static_cast<unsigned char>(kPad)] = kPadValue;
    return table;
}

constexpr std::array<std::uint8_t, 128> kDecodingTable = MakeDecodingTable();

static_assert(kDecodingTable['A'] == 0 && kDecodingTable['-'] == 63 && kDecodingTable['+'] == 62);
static_assert(kDecodingTable['='] == 64 && kDecodingTable['/'] == 255);

}  // namespace

void Base64Encode::Add(const void* bytes, std::size_t length) {
    if (bytes == nullptr || length == 0) return;
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    input_.insert(input_.end(), p, p + length);
}

std::string Base64Encode::Encode() const {
    const std::size_t n = input_.size();
    std::string out;
    // Each started group of three bytes becomes four characters. For example, 4 bytes give
    // 4*((4+2)/3) = 8 characters, and no bytes give an empty string.
    out.resize(4 * ((n + 2) / 3));
    const std::uint8_t* in = input_.data();
    char* o = out.data();

    std::size_t i = 0;
    // The test is written as i + 3 <= n so that it stays right when n is below 3, since a size_t
    // cannot go negative.
    for (; i + 3 <= n; i += 3) {
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        *o++ = kAlphabet[b0 >> 2];
        *o++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *o++ = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *o++ = kAlphabet[b2 & 63];
    }
    const std::size_t rest = n - i;
    // With one byte left, its low two bits fill the top of the second value. For example, 0xFF
    // gives values 63 and 48, which encode as "-w==".
    if (rest == 1) {
        const unsigned b0 = in[i];
        *o++ = kAlphabet[b0 >> 2];
        *o++ = kAlphabet[(b0 & 3) << 4];
        *o++ = kPad;
        *o++ = kPad;
    } else if (rest == 2) {
        const unsigned b0 = in[i], b1 = in[i + 1];
        *o++ = kAlphabet[b0 >> 2];
        *o++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *o++ = kAlphabet[(b1 & 15) << 2];
        *o++ = kPad;
    }
    return out;
}

void Base64Decode::Decode(const char* text) {
    if (text == nullptr) return;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (*p == 0) return;  // step 1: empty text
    // At most three bytes per four characters, plus one final group of missing values.
    data_.reserve(data_.size() + 3 * (std::char_traits<char>::length(text) / 4 + 1));

    for (;;) {
        // Step 2: collect four values; codes >= 128 are skipped, missing values are 0.
        unsigned d[4] = {0, 0, 0, 0};
        // k advances only when a value is stored, so a skipped byte does not use up a slot.
        // Reaching the terminator early leaves the remaining values at 0, the value of 'A'.
        for (int k = 0; k < 4;) {
            const unsigned char c = *p;
            if (c == 0) break;
            ++p;
            if (c >= 128) continue;
            d[k++] = kDecodingTable[c];
        }

        // Step 3: padding decides how many of the three bytes are kept.
        int count;
        // A leading pad ends decoding with nothing added. For "QQ==", d[2] is 64 and count is 1,
        // and the kept byte is (16 << 2) | (16 >> 4) = 65.
        if (d[0] == kPadValue) {
            count = 0;
        } else if (d[2] == kPadValue) {
            count = 1;
            d[2] = 0;
            d[3] = 0;
        } else if (d[3] == kPadValue) {
            count = 2;
            d[3] = 0;
        } else {
            count = 3;
        }
        // The casts keep only the low 8 bits of each shifted sum, dropping the bits that the
        // shifts push past a byte.
        const std::uint8_t bytes[3] = {
            static_cast<std::uint8_t>((d[0] << 2) | (d[1] >> 4)),
            static_cast<std::uint8_t>((d[1] << 4) | (d[2] >> 2)),
            static_cast<std::uint8_t>((d[2] << 6) | d[3]),
        };
        data_.insert(data_.end(), bytes, bytes + count);

        // Step 4: go on only after a full group and while text remains.
        if (count != 3 || *p == 0) return;
    }
}
