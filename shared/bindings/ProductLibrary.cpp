#include "ProductLibrary.h"

void ExcludeCurrentDirectoryFromDllSearch() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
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

bool ToAnsi(const wchar_t* text, char* buffer, int size) {
    buffer[0] = '\0';
    if (!text || !*text) return true;
    if (WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, size, nullptr, nullptr) == 0) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}
