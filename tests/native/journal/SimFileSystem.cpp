/*
 * Implements a file system over real files in a temporary directory made for each instance,
 * keeping simulated attributes in a map keyed by the exact path string. Fault injection works by
 * wrapping opened streams with fopencookie. Open checks the fault flags and attributes before
 * calling fopen and records a file it creates as normal. When a read or write byte budget is set,
 * it returns a cookie stream that passes data to the real file until the budget runs out. Replace
 * and Remove keep the attribute map in step with the renames and deletions they make.
 */
#include "SimFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include <stdio.h>  // fopencookie

namespace {

// Cookie state for both reads and writes: the underlying stream and how many more bytes may pass
// before the operation fails.
struct FailingWriter {
    std::FILE* real;
    long budget;
};

ssize_t CookieWrite(void* c, const char* buf, size_t size) {
    auto* w = static_cast<FailingWriter*>(c);
    // A write larger than the remaining budget writes only the bytes that fit and returns -1. With
    // a budget of 10 and a 16-byte write, the file gets 10 bytes, the stream reports an error, and
    // the budget drops to 0.
    if (w->budget < static_cast<long>(size)) {
        if (w->budget > 0) std::fwrite(buf, 1, w->budget, w->real);
        w->budget = 0;
        return -1;
    }
    w->budget -= static_cast<long>(size);
    return static_cast<ssize_t>(std::fwrite(buf, 1, size, w->real));
}

ssize_t CookieRead(void* c, char* buf, size_t size) {
    auto* r = static_cast<FailingWriter*>(c);
    // Once the budget is used up, each read fails with EIO instead of reporting end of file.
    if (r->budget <= 0) {
        errno = EIO;
        return -1;
    }
    // Reads are capped at the remaining budget, so with 5 bytes left a 4096-byte request returns
    // at most 5 and the next read fails.
    const size_t n = std::fread(buf, 1, std::min<size_t>(size, static_cast<size_t>(r->budget)), r->real);
    r->budget -= static_cast<long>(n);
    return static_cast<ssize_t>(n);
}

int CookieClose(void* c) {
    auto* w = static_cast<FailingWriter*>(c);
    // Closing the cookie stream closes the real file and frees the state allocated in Open.
    int rc = std::fclose(w->real);
    delete w;
    return rc;
}

}  // namespace

SimFileSystem::SimFileSystem() {
    std::random_device rd;
    // Two random numbers in the name make it unlikely that two instances share a directory.
    auto base = std::filesystem::temp_directory_path() /
                ("journal-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(base);
    dir_ = base.string() + "/";
}

SimFileSystem::~SimFileSystem() {
    std::error_code ec;
    // The error_code overload keeps cleanup from throwing in the destructor.
    std::filesystem::remove_all(dir_, ec);
}

std::uint32_t SimFileSystem::GetAttributes(const std::string& path) {
    // An existing file with no map entry reads as normal, while a missing file reads as invalid
    // even if the map still holds an entry for it.
    if (!Exists(path)) return kAttrInvalid;
    auto it = attributes_.find(path);
    return it == attributes_.end() ? kAttrNormal : it->second;
}

bool SimFileSystem::SetAttributes(const std::string& path, std::uint32_t attributes) {
    if (!Exists(path)) return false;
    attributes_[path] = attributes;
    return true;
}

std::FILE* SimFileSystem::Open(const std::string& path, const char* mode) {
    // Any mode containing w, a or + counts as a write, so "r+" is checked against attributes and
    // counted in writeOpens too.
    const bool writes = std::strpbrk(mode, "wa+") != nullptr;
    if (writes) {
        ++writeOpens;
        if (failWriteOpens) return nullptr;
        const std::uint32_t a = GetAttributes(path);
        if (a != kAttrInvalid) {
            if (a & kAttrReadOnly) return nullptr;
            // Only modes starting with w are refused on hidden or system files, so appending to
            // them is allowed.
            if (mode[0] == 'w' && (a & (kAttrHidden | kAttrSystem))) return nullptr;
        }
    }
    // Existence is sampled before fopen, so only files this call creates are recorded as normal
    // and the attributes of existing files stay as they were.
    const bool existed = Exists(path);
    std::FILE* real = std::fopen(path.c_str(), mode);
    if (!real) return nullptr;
    if (!existed) attributes_[path] = kAttrNormal;
    // The read fault wraps only streams not opened for writing, so "r+" never gets the read
    // wrapper.
    if (!writes && failReadsAfter >= 0) {
        cookie_io_functions_t io{};
        io.read = CookieRead;
        io.close = CookieClose;
        return fopencookie(new FailingWriter{real, failReadsAfter}, mode, io);
    }
    if (!writes || failWritesAfter < 0) return real;
    cookie_io_functions_t io{};
    io.write = CookieWrite;
    io.close = CookieClose;
    return fopencookie(new FailingWriter{real, failWritesAfter}, mode, io);
}

bool SimFileSystem::Replace(const std::string& source, const std::string& target) {
    if (failReplace || !Exists(source)) return false;
    // A read-only target blocks the rename, while a missing target does not.
    if (GetAttributes(target) != kAttrInvalid && (GetAttributes(target) & kAttrReadOnly)) return false;
    const std::uint32_t moved = GetAttributes(source);
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    if (ec) return false;
    // The attributes move with the file to its new name, and the entry for the old name is
    // dropped.
    attributes_[target] = moved;
    attributes_.erase(source);
    return true;
}

bool SimFileSystem::Remove(const std::string& path) {
    const std::uint32_t a = GetAttributes(path);
    // Missing and read-only files both fail without touching the disk.
    if (a == kAttrInvalid || (a & kAttrReadOnly)) return false;
    if (std::remove(path.c_str()) != 0) return false;
    attributes_.erase(path);
    return true;
}

void SimFileSystem::WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
                               std::uint32_t attributes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Bypasses Open's attribute checks and fault flags, then records the given attributes whether
    // or not the write succeeded.
    attributes_[path] = attributes;
}

std::vector<std::uint8_t> SimFileSystem::ReadBytes(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    // A missing file yields an empty vector, because the failed stream gives an empty range.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SimFileSystem::Exists(const std::string& path) const {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::vector<std::string> SimFileSystem::Files() const {
    std::vector<std::string> names;
    // Names are sorted because directory_iterator order is unspecified; only file names are
    // returned, not full paths.
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
