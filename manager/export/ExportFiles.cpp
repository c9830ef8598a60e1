#include "ExportFiles.h"

#include "ProductLibrary.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace exportfiles {
namespace {

std::wstring DirectoryOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return L".";
    if (slash == 0 || (slash == 2 && path[1] == L':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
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
    // GetTempFileNameW creates its file exclusively, so the name is ours alone.
    wchar_t temp[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(DirectoryOf(path).c_str(), L"pvx", 0, temp)) return false;
    HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool ok = file != INVALID_HANDLE_VALUE;
    if (ok) {
        ok = WriteAll(file, bytes) && FlushFileBuffers(file);
        ok = CloseHandle(file) && ok;
    }
    ok = ok && MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) DeleteFileW(temp);
    return ok;
}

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
