#pragma once
// The Base64 variant that makes any 8-bit string safe as a file name or a
// registry value name: standard alphabet with '-' in place of '/', '=' padding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Base64Encode {
public:
    virtual ~Base64Encode() = default;
    // Calls accumulate: Encode() always covers every byte added so far.
    void Add(const void* bytes, std::size_t length);
    std::string Encode() const;

private:
    std::vector<std::uint8_t> input_;
};

class Base64Decode {
public:
    virtual ~Base64Decode() = default;
    // Appends the decoded bytes of a NUL-terminated text; stops at the first padded group.
    void Decode(const char* text);
    const std::vector<std::uint8_t>& Data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};
