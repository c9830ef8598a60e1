// The policy definitions go into place all or none, whichever step fails.
#include "FileSet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using fileset::FileSystem;
using fileset::Outcome;
using fileset::Path;

// Files and folders in memory; `failAt` makes the n-th call of an operation
// (counted over all operations, from 1) fail as a full disk or a file in use would.
class MemoryFiles : public FileSystem {
public:
    std::map<Path, std::string> files;
    std::set<Path> folders{"C:/defs"}, readOnly;
    int failAt = 0;

    Kind KindOf(const Path& path) override {
        if (folders.count(path)) return Kind::Folder;
        if (!files.count(path)) return Kind::Missing;
        return readOnly.count(path) ? Kind::ReadOnly : Kind::File;
    }
    bool MakeFolder(const Path& path) override {
        if (Fails() || !folders.count(path.parent_path())) return false;
        return folders.insert(path).second;
    }
    bool RemoveFolder(const Path& path) override { return folders.erase(path) == 1; }
    Path WriteBeside(const Path& place, std::string_view bytes) override {
        if (Fails() || !folders.count(place.parent_path())) return {};
        const Path path = place.parent_path() / ("tmp" + std::to_string(++made_));
        files[path] = std::string(bytes);
        return path;
    }
    bool Move(const Path& from, const Path& to) override {
        if (Fails() || !files.count(from) || folders.count(to) || readOnly.count(to)) return false;
        files[to] = files[from];
        files.erase(from);
        return true;
    }
    bool Remove(const Path& path) override { return files.erase(path) == 1; }

private:
    bool Fails() { return ++calls_ == failAt; }
    int calls_ = 0, made_ = 0;
};

std::vector<fileset::NewFile> DefinitionsSet() {
    return {{"C:/defs/P.admx", "new admx"},
            {"C:/defs/en-US/P.adml", "new en", true},
            {"C:/defs/ja-JP/P.adml", "new ja", true}};
}

// An older set where the English folder exists and the Japanese one does not.
MemoryFiles OlderSet() {
    MemoryFiles fs;
    fs.folders.insert("C:/defs/en-US");
    fs.files = {{"C:/defs/P.admx", "old admx"}, {"C:/defs/en-US/P.adml", "old en"}, {"C:/defs/keep.txt", "other"}};
    return fs;
}

TEST(FileSet, EveryStepThatFailsLeavesTheOlderSetAsItWas) {
    const MemoryFiles before = OlderSet();
    MemoryFiles whole = OlderSet();
    ASSERT_EQ(fileset::ReplaceAll(DefinitionsSet(), whole).outcome, Outcome::Replaced);
    EXPECT_EQ(whole.files, (std::map<Path, std::string>{{"C:/defs/P.admx", "new admx"},
                                                        {"C:/defs/en-US/P.adml", "new en"},
                                                        {"C:/defs/ja-JP/P.adml", "new ja"},
                                                        {"C:/defs/keep.txt", "other"}}));
    // Fail each operation in turn, up to the first run that needs no failure.
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(failAt);
        MemoryFiles fs = OlderSet();
        fs.failAt = failAt;
        const auto result = fileset::ReplaceAll(DefinitionsSet(), fs);
        if (result.outcome == Outcome::Replaced) {
            EXPECT_GT(failAt, 8);  // folder, three new files, two set aside, three moves in place
            break;
        }
        EXPECT_FALSE(result.failed.empty());
        EXPECT_EQ(fs.files, before.files);
        EXPECT_EQ(fs.folders, before.folders);
    }
}

TEST(FileSet, ReadOnlyFileOrFolderInThePlaceOfTheLastFileStopsTheSet) {
    for (const bool folder : {false, true}) {
        MemoryFiles fs = OlderSet();
        fs.folders.insert("C:/defs/ja-JP");
        if (folder) {
            fs.folders.insert("C:/defs/ja-JP/P.adml");
        } else {
            fs.files["C:/defs/ja-JP/P.adml"] = "old ja";
            fs.readOnly.insert("C:/defs/ja-JP/P.adml");
        }
        const MemoryFiles before = fs;
        const auto result = fileset::ReplaceAll(DefinitionsSet(), fs);
        EXPECT_EQ(result.outcome, Outcome::NotReplaced) << folder;
        EXPECT_EQ(result.failed, Path("C:/defs/ja-JP/P.adml"));
        EXPECT_EQ(fs.files, before.files);
        EXPECT_EQ(fs.folders, before.folders);
    }
}

} // namespace
