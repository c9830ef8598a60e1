// The cipher state words are zero until the first seeded call.
// Kept in its own program so that no other test has touched the static state.
#include "encoding/Cipher.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CipherFreshState, NullKeyBeforeAnySeedStartsFromZeroState) {
    // Computed by a separate Python implementation of the cipher.from S1 = S2 = S3 = S4 = 0.
    const std::vector<std::uint8_t> expected = {0xDA, 0x35, 0x60, 0x68, 0x7D, 0x5E, 0x08, 0xDD,
                                                0x80, 0x90, 0xCC, 0xC5, 0x7D, 0x1A, 0x85, 0x8D};
    std::vector<std::uint8_t> buf(16, 0);
    ASSERT_EQ(Cipher(nullptr, buf.data(), buf.size()), 0);
    EXPECT_EQ(buf, expected);
}
