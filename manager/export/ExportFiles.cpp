/*
 * Supplies the Win32 file operations of the export. A single file is replaced by writing a flushed
 * temporary file in the target's folder and then moving it over the target. Win32FileSystem offers
 * the same steps to fileset for sets of files that go into place together. Whole-file reads and
 * the conversion of wide text to the runtime locale's code page complete it.
 */
#include "ExportFiles.h"

#include "ProductLibrary.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace exportfiles {
namespace {

std::wstring DirectoryOf(const fileset::Path& path) {
    const fileset::Path folder = path.parent_path();
    // A bare file name has no parent, so its temporary file goes to the current folder.
    return folder.empty() ? L"." : folder.wstring();
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // Each call writes at most 1 MiB. A call that writes nothing counts as a failure, so the
        // loop cannot spin.
        const DWORD chunk = static_cast<DWORD>(bytes.size() > (1u << 20) ? (1u << 20) : bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::wstring& path, std::string_view bytes) {
    if (path.empty()) return false;
    Win32FileSystem files;
    const fileset::Path temp = files.WriteBeside(path, bytes);
    if (temp.empty()) return false;
    // A failed move leaves the temporary file behind, and it is deleted here so no stray copy
    // remains.
    if (files.Move(temp, path)) return true;
    files.Remove(temp);
    return false;
}

Win32FileSystem::Kind Win32FileSystem::KindOf(const fileset::Path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Any failure to read attributes counts as missing, not only a file that does not exist.
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::Missing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Folder;
    return attributes & FILE_ATTRIBUTE_READONLY ? Kind::ReadOnly : Kind::File;
}

bool Win32FileSystem::MakeFolder(const fileset::Path& path) { return CreateDirectoryW(path.c_str(), nullptr); }

bool Win32FileSystem::RemoveFolder(const fileset::Path& path) { return RemoveDirectoryW(path.c_str()); }

fileset::Path Win32FileSystem::WriteBeside(const fileset::Path& place, std::string_view bytes) {
    // GetTempFileNameW creates its file exclusively, so the name is ours alone.
    wchar_t temp[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(DirectoryOf(place).c_str(), L"pvx", 0, temp)) return {};
    // GetTempFileNameW has already created the empty file, hence TRUNCATE_EXISTING. No sharing
    // keeps others out while the file is written.
    HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        ok = WriteAll(file, bytes) && FlushFileBuffers(file);
        // The handle is closed even when writing failed, and a failed close also fails the write.
        ok = CloseHandle(file) && ok;
    }
    if (ok) return temp;
    DeleteFileW(temp);
    return {};
}

bool Win32FileSystem::Move(const fileset::Path& from, const fileset::Path& to) {
    // WRITE_THROUGH makes the call return only once the move has reached the disk.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool Win32FileSystem::Remove(const fileset::Path& path) { return DeleteFileW(path.c_str()); }

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) { ok = false; break; }
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    CloseHandle(file);
    return ok;
}

UINT RuntimeCodePage() {
    const char* locale = setlocale(LC_CTYPE, nullptr);
    const char* dot = locale ? std::strrchr(locale, '.') : nullptr;
    if (dot) {
        char* end = nullptr;
        const unsigned long page = std::strtoul(dot + 1, &end, 10);
        // The suffix must be all digits and nonzero; ".utf8", or a locale such as "C" with no dot,
        // falls back to GetACP.
        if (end != dot + 1 && *end == '\0' && page > 0) return static_cast<UINT>(page);
    }
    return GetACP();
}

std::string Narrow(std::wstring_view text, UINT codePage) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    const int bytes = WideToCodePage(codePage, text.data(), length, nullptr, 0);
    std::string out(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0) WideToCodePage(codePage, text.data(), length, out.data(), bytes);
    return out;
}

} // namespace exportfiles
