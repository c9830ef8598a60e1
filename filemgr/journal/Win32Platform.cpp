#include "Win32Platform.h"

#include <windows.h>

unsigned Win32KeyboardLayout::MapKey(unsigned code, unsigned mapType) const {
    return ::MapVirtualKeyA(code, mapType);
}

std::int16_t Win32KeyboardLayout::KeyForChar(char ch) const {
    return ::VkKeyScanA(ch);
}

std::uint32_t Win32FileSystem::GetAttributes(const std::string& path) {
    return ::GetFileAttributesA(path.c_str());
}

bool Win32FileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    return ::SetFileAttributesA(path.c_str(), attributes) != FALSE;
}

std::FILE* Win32FileSystem::Open(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool Win32FileSystem::Replace(const std::string& source, const std::string& target) {
    return ::MoveFileExA(source.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32FileSystem::Remove(const std::string& path) {
    return ::DeleteFileA(path.c_str()) != FALSE;
}
