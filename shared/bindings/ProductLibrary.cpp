/*
 * Both loader constructors narrow the DLL search before loading. ToAnsi builds on WideToCodePage
 * to give an all-or-nothing conversion into a fixed buffer.
 */
#include "ProductLibrary.h"

void ExcludeCurrentDirectoryFromDllSearch() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // GetModuleFileNameW returns MAX_PATH when it truncates, so only a complete path is cut at its
    // last backslash. In every other case the empty directory is set instead.
    wchar_t* slash = length > 0 && length < MAX_PATH ? wcsrchr(path, L'\\') : nullptr;
    if (slash) {
        *slash = L'\0';
        if (SetDllDirectoryW(path)) return;
    }
    SetDllDirectoryW(L"");
}

ProductLibrary::ProductLibrary(const wchar_t* fileName) {
    ExcludeCurrentDirectoryFromDllSearch();
    module_ = LoadLibraryW(fileName);
}

ProductLibrary::ProductLibrary(const char* fileName) {
    ExcludeCurrentDirectoryFromDllSearch();
    module_ = LoadLibraryA(fileName);
}

int WideToCodePage(UINT codePage, const wchar_t* text, int length, char* out, int size) {
    const int bytes = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text, length, out, size, nullptr, nullptr);
    // UTF-8 and a few others refuse the flag; they have no best fit to avoid.
    if (bytes == 0 && GetLastError() == ERROR_INVALID_FLAGS)
        return WideCharToMultiByte(codePage, 0, text, length, out, size, nullptr, nullptr);
    return bytes;
}

bool ToAnsi(const wchar_t* text, char* buffer, int size) {
    buffer[0] = '\0';
    // Null or empty text succeeds, and the buffer keeps the empty text written just above.
    if (!text || !*text) return true;
    if (WideToCodePage(CP_ACP, text, -1, buffer, size) == 0) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}
