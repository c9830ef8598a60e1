#pragma once
// Loading of the product libraries, which are found by their bare file name
// through the standard search order, less the current directory: the file
// manager moves the current directory into user-writable and removable
// folders, and a library planted there must never run inside the elevated
// manager.
#include <windows.h>

// Takes the current directory out of the process's DLL search order. Windows
// does that for SetDllDirectoryW(L""), Wine 8 only for a real directory, so
// the program's own directory (searched first anyway) takes the slot.
void ExcludeCurrentDirectoryFromDllSearch();

// Holds one product library for the span of one call.
class ProductLibrary {
public:
    explicit ProductLibrary(const wchar_t* fileName);  // Unicode loader
    explicit ProductLibrary(const char* fileName);     // ANSI loader (file manager)
    ~ProductLibrary() { if (module_) FreeLibrary(module_); }
    ProductLibrary(const ProductLibrary&) = delete;
    ProductLibrary& operator=(const ProductLibrary&) = delete;

    // The export, or null when the library or the export is missing.
    template <typename Function>
    Function Export(const char* name) const {
        return module_ ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    }

private:
    HMODULE module_ = nullptr;
};

// WideCharToMultiByte without the best-fit mapping: a character that the code
// page lacks becomes its default character ("?"), never a look-alike that names
// something else ("Ąnna" is not "Anna"). Same arguments and result.
int WideToCodePage(UINT codePage, const wchar_t* text, int length, char* out, int size);

// Converts `text` (null reads as empty) into `size` bytes of the system ANSI
// code page with its terminator. False, with an empty buffer, when it does not
// fit: the libraries' buffers are fixed, and a cut name or password would act
// on the wrong account.
bool ToAnsi(const wchar_t* text, char* buffer, int size);
