/*
 * Replaces a set of files all or none, in three passes over the same list. Every place is checked
 * first, and a read-only file or a folder refuses the whole set. Then each new file is written
 * beside its place, making its missing folder when asked. Then each goes in place with the file it
 * replaces moved aside. Per-file State, indexed like the files, records what each pass did, so
 * Undo can walk it backwards after any failure; kept files are removed only once every file is in
 * place.
 */
#include "FileSet.h"

namespace fileset {
namespace {

using Kind = FileSystem::Kind;

class SetWriter {
public:
    // state_ gets one entry per file, so index i means the same file in every pass; files_ is a
    // reference, so the vector must outlive the writer.
    SetWriter(const std::vector<NewFile>& files, FileSystem& fs) : files_(files), fs_(fs), state_(files.size()) {}

    Result Run() {
        // A read-only file or a folder in a place is one the administrator
        // kept there: refuse before anything is written.
        for (const NewFile& file : files_) {
            const Kind kind = fs_.KindOf(file.path);
            if (kind == Kind::ReadOnly || kind == Kind::Folder) return {Outcome::NotReplaced, file.path};
        }
        for (std::size_t i = 0; i < files_.size(); ++i) {
            const NewFile& file = files_[i];
            const Path folder = file.path.parent_path();
            if (file.makeFolder && fs_.KindOf(folder) == Kind::Missing) {
                if (!fs_.MakeFolder(folder)) return Undo({Outcome::NotWritten, folder});
                madeFolders_.push_back(folder);
            }
            state_[i].fresh = fs_.WriteBeside(file.path, file.bytes);
            if (state_[i].fresh.empty()) return Undo({Outcome::NotWritten, file.path});
        }
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (!PutInPlace(i)) return Undo({Outcome::NotReplaced, files_[i].path});
        for (const State& s : state_)
            if (!s.old.empty()) fs_.Remove(s.old);
        return {Outcome::Replaced};
    }

private:
    struct State {
        Path fresh;       // the new file beside its place, until it is in place
        Path old;         // where the file it replaces is kept
        bool placed = false;
    };

    bool PutInPlace(std::size_t i) {
        const Path& path = files_[i].path;
        State& s = state_[i];
        const Kind kind = fs_.KindOf(path);
        // Checked again because the place may have changed since the first pass; a refusal here is
        // undone like any other failure.
        if (kind == Kind::ReadOnly || kind == Kind::Folder) return false;
        if (kind == Kind::File) {
            // An empty file written beside the place only reserves a unique name; Move then
            // replaces it with the old file, and if that move fails the reservation is removed.
            const Path aside = fs_.WriteBeside(path, {});
            if (aside.empty()) return false;
            if (!fs_.Move(path, aside)) {
                fs_.Remove(aside);
                return false;
            }
            s.old = aside;
        }
        if (!fs_.Move(s.fresh, path)) return false;
        s.fresh.clear();
        s.placed = true;
        return true;
    }

    Result Undo(Result result) {
        for (std::size_t i = files_.size(); i-- > 0;) {
            State& s = state_[i];
            const Path& path = files_[i].path;
            // Placed with nothing kept means no file stood there before, so the new one is
            // removed.
            if (s.placed && s.old.empty()) fs_.Remove(path);
            // A kept file that cannot go back stays where it is, never removed.
            if (!s.old.empty() && fs_.Move(s.old, path)) s.old.clear();
            if (!s.fresh.empty()) fs_.Remove(s.fresh);
        }
        for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) fs_.RemoveFolder(*folder);
        return result;
    }

    const std::vector<NewFile>& files_;
    FileSystem& fs_;
    std::vector<State> state_;
    std::vector<Path> madeFolders_;
};

} // namespace

Result ReplaceAll(const std::vector<NewFile>& files, FileSystem& fs) { return SetWriter(files, fs).Run(); }

} // namespace fileset
