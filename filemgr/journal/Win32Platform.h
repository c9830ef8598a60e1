#pragma once
// The journal engine's platform interfaces over the real Win32 calls: the
// keyboard layout of the calling thread and the file system's attributes.
// Built in the Windows tree only.
#include "Platform.h"

class Win32KeyboardLayout : public KeyboardLayout {
public:
    unsigned MapKey(unsigned code, unsigned mapType) const override;
    // VkKeyScanA; where it finds no key for a printable character, the key
    // that types it by the layout's own character translation.
    std::int16_t KeyForChar(char ch) const override;
};

class Win32FileSystem : public FileSystem {
public:
    std::uint32_t GetAttributes(const std::string& path) override;
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
    std::FILE* Open(const std::string& path, const char* mode) override;
    std::FILE* OpenExclusive(const std::string& path) override;
    // Moves over the target in one step; the target must not be read-only.
    bool Replace(const std::string& source, const std::string& target) override;
    bool Remove(const std::string& path) override;
};
