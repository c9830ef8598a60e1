#pragma once
// Files through the C and C++ libraries alone. There are no file attributes
// here: every existing file reads as normal and setting attributes changes
// nothing. For hosts that are not Windows (the command-line companion built
// natively); on Windows the engine uses Win32FileSystem.
#include "Platform.h"

class StdFileSystem : public FileSystem {
public:
    std::uint32_t GetAttributes(const std::string& path) override;
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
    std::FILE* Open(const std::string& path, const char* mode) override;
    bool Replace(const std::string& source, const std::string& target) override;
    bool Remove(const std::string& path) override;
};
