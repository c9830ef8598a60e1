#include "Win32Platform.h"

#include <windows.h>
#include <share.h>

unsigned Win32KeyboardLayout::MapKey(unsigned code, unsigned mapType) const {
    return ::MapVirtualKeyA(code, mapType);
}

std::int16_t Win32KeyboardLayout::KeyForChar(char ch) const {
    const SHORT key = ::VkKeyScanA(ch);
    if (key != -1 || ch < ' ' || ch > '~') return key;
    // Some layouts answer -1 for a printable character that one of their keys
    // does type (Wine's under X for "(" and ")"): ask the keys themselves
    // before typing the character as a key that types nothing.
    for (const bool shift : {false, true}) {
        BYTE state[256] = {};
        if (shift) state[VK_SHIFT] = 0x80;
        for (UINT vk = 0x20; vk <= 0xE2; ++vk) {
            WORD typed = 0;
            if (::ToAscii(vk, ::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC), state, &typed, 0) == 1 && char(typed) == ch)
                return std::int16_t((shift ? 0x100 : 0) | vk);
        }
    }
    return -1;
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

std::FILE* Win32FileSystem::OpenExclusive(const std::string& path) {
    return _fsopen(path.c_str(), "rb", _SH_DENYRW);
}

bool Win32FileSystem::Replace(const std::string& source, const std::string& target) {
    return ::MoveFileExA(source.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32FileSystem::Remove(const std::string& path) {
    return ::DeleteFileA(path.c_str()) != FALSE;
}
