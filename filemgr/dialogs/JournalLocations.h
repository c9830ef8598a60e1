#pragma once
// Where journals live and what their files are called. Portable: the callers
// do the directory creation and the listing.
//
// A journal's file title is the Base64 variant of its name, so any 8-bit name
// is a valid file name and the same journal has the same file in both places.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "FileHandler.h"  // the path limit and the journal kinds' extensions

// The file search pattern of a journal kind ("*.rif" or "*.iof").
std::string JournalPattern(int journalKind);

// The local journal directory below a user profile, ending in a backslash.
// Each level is handed to `createLevel` as soon as it is formed, shortest
// first. Nothing when the result would not fit the path limit; then no level
// is created.
std::optional<std::string> LocalJournalDirectory(
    std::string_view profileDirectory, const std::function<void(const std::string&)>& createLevel);

// "E:\Quillet" for drive letter text "E": the directory to create on the flash
// disk. The journal directory is this plus a backslash.
std::string FlashJournalRoot(std::string_view driveLetter);

// The file title of a journal name.
std::string JournalFileTitle(std::string_view journalName);

// The journal name shown for a file found in a journal directory, or nothing
// when the file is not a journal of this kind. The name is what the title
// decodes to, up to its first zero byte and at most 260 bytes.
std::optional<std::string> JournalNameOfFile(std::string_view fileName, int journalKind);
