#pragma once
// File helpers of the export: whole-file reads and writes that never leave a
// half-written file behind.
#include <windows.h>

#include <string>
#include <string_view>

namespace exportfiles {

// Writes `bytes` to a fresh file beside `path`, then puts it in place of
// `path` in one step. False, with `path` untouched, when any step fails.
bool ReplaceFile(const std::wstring& path, std::string_view bytes);

// The whole content of a file, or false.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// The code page of the C runtime's current locale ("Japanese_Japan.932" gives
// 932); the ANSI code page when the locale names none.
UINT RuntimeCodePage();

// Wide text in a code page; characters it lacks become its default character
// (no best fit: a look-alike would name another account in a policy).
std::string Narrow(std::wstring_view text, UINT codePage);

} // namespace exportfiles
