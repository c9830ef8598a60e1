#pragma once
// File helpers of the export: whole-file reads and writes that never leave a
// half-written file behind.
#include <windows.h>

#include "FileSet.h"

#include <string>
#include <string_view>

namespace exportfiles {

// Writes `bytes` to a fresh file beside `path`, then puts it in place of
// `path` in one step. False, with `path` untouched, when any step fails.
bool ReplaceFile(const std::wstring& path, std::string_view bytes);

// The file operations of a set of files that goes into place all or none.
class Win32FileSystem : public fileset::FileSystem {
public:
    Kind KindOf(const fileset::Path& path) override;
    bool MakeFolder(const fileset::Path& path) override;
    bool RemoveFolder(const fileset::Path& path) override;
    fileset::Path WriteBeside(const fileset::Path& place, std::string_view bytes) override;
    bool Move(const fileset::Path& from, const fileset::Path& to) override;
    bool Remove(const fileset::Path& path) override;
};

// The whole content of a file, or false.
bool ReadWholeFile(const std::wstring& path, std::string& bytes);

// The code page of the C runtime's current locale ("Japanese_Japan.932" gives
// 932); the ANSI code page when the locale names none.
UINT RuntimeCodePage();

// Wide text in a code page; characters it lacks become its default character
// (no best fit: a look-alike would name another account in a policy).
std::string Narrow(std::wstring_view text, UINT codePage);

} // namespace exportfiles
