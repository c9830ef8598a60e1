#pragma once
// The rules' view of this system's text handling, and the bridges between the
// Win32 wide strings of the dialogs and the portable UTF-16 views.
#include "Rules.h"

#include <windows.h>

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide text is UTF-16");

namespace credentials {

// System ANSI code page and the C library's printable test.
const TextPlatform& SystemText();

inline std::u16string_view View(const wchar_t* text, std::size_t length) {
    return {reinterpret_cast<const char16_t*>(text), length};
}
inline std::u16string_view View(const std::wstring& text) { return View(text.data(), text.size()); }
inline std::wstring Wide(std::u16string_view text) {
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

} // namespace credentials
