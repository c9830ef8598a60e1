#pragma once
// The keystream cipher that protects journal records and stored administrator
// names. The same call enciphers and deciphers.
#include <cstddef>
#include <cstdint>

constexpr int kCipherNoBuffer = -2;
constexpr int kCipherEmpty = -3;

// key: 8 bytes, or null to continue from the state the previous call left.
// Returns 0, kCipherNoBuffer or kCipherEmpty.
int Cipher(const std::uint8_t* key, std::uint8_t* buffer, std::size_t length);

// The two fixed keys; each is defined once, in Cipher.cpp.
extern const std::uint8_t kJournalKey[8];
extern const std::uint8_t kAdminKey[8];
