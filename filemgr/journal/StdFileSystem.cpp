#include "StdFileSystem.h"

#include <filesystem>
#include <system_error>

std::uint32_t StdFileSystem::GetAttributes(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? kAttrNormal : kAttrInvalid;
}

bool StdFileSystem::SetAttributes(const std::string& path, std::uint32_t) {
    return GetAttributes(path) != kAttrInvalid;
}

std::FILE* StdFileSystem::Open(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool StdFileSystem::Replace(const std::string& source, const std::string& target) {
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    return !ec;
}

bool StdFileSystem::Remove(const std::string& path) {
    return std::remove(path.c_str()) == 0;
}
