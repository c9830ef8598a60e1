#pragma once
// Putting a set of files in place all or none: the policy definitions are an
// .admx with one .adml per language, and an editor that finds a new .admx
// beside an old .adml refuses the pair (or shows stale texts).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fileset {

using Path = std::filesystem::path;

struct NewFile {
    Path path;
    std::string bytes;
    bool makeFolder = false;  // a language folder: made when missing, removed again when the set fails
};

// The file operations the set needs, from the platform.
class FileSystem {
public:
    enum class Kind { Missing, File, ReadOnly, Folder };

    virtual ~FileSystem() = default;
    virtual Kind KindOf(const Path& path) = 0;
    virtual bool MakeFolder(const Path& path) = 0;
    virtual bool RemoveFolder(const Path& path) = 0;
    // A new file of a name nobody else has, in the folder of `place`, holding
    // `bytes` on the disk: its path, or an empty path.
    virtual Path WriteBeside(const Path& place, std::string_view bytes) = 0;
    // Renames a file, replacing a file of the new name.
    virtual bool Move(const Path& from, const Path& to) = 0;
    virtual bool Remove(const Path& path) = 0;
};

enum class Outcome {
    Replaced,     // every file is in place
    NotWritten,   // a new file or folder could not be written beside its place; nothing changed
    NotReplaced,  // a file there could not be replaced (read-only, a folder, in use); every one is as it was
};

struct Result {
    Outcome outcome;
    Path failed = {};  // the file or folder that stopped the set
};

// Writes every file beside its place first, then puts them in place one by
// one with the file each replaces kept aside, and on any failure puts the
// kept files back and removes whatever the set made.
Result ReplaceAll(const std::vector<NewFile>& files, FileSystem& fs);

} // namespace fileset
