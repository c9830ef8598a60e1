/*
 * Each operation builds a ProductLibrary for the span of one call, looks up one export by name and
 * calls it, so the library is loaded and unloaded on every call. A missing library or export
 * yields kCliMissingResult for the device and profile operations and kCliMissingAnswer for the
 * yes/no ones. The operations that take a user name first convert it with ToAnsi, along with the
 * fixed provider name, and give up before anything is loaded when the text does not fit.
 * GetDriveLetter loads through the ANSI constructor and forces a terminator into the caller's
 * 8-byte buffer after the call.
 */
#include "OVCliIF.h"

#include "ProductLibrary.h"

namespace {

constexpr const wchar_t* kLibrary = L"ovcliif.dll";
constexpr const char* kLibraryA = "ovcliif.dll";
constexpr const wchar_t* kProvider = L"CryptoServiceProvider";
constexpr int kNameBytes = 65;          // 64 bytes of text and the terminator
constexpr int kWellknownNameBytes = 64; // the library's well-known test takes one byte less
constexpr int kDriveLetterBytes = 8;

using DetectDeviceFn = int(WINAPI*)(HWND, int);
using DeviceOutFn = int(WINAPI*)(HWND, int*);
using DeleteUserProfileFn = int(WINAPI*)(HWND, const char*, const char*, int);
using IsWellknownUserFn = int(WINAPI*)(const char*);
using GetDriveLetterFn = int(WINAPI*)(char*);

} // namespace

int COVCliIF::DetectDevice(HWND owner, int device) {
    ProductLibrary library(kLibrary);
    auto call = library.Export<DetectDeviceFn>("DetectDevice");
    return call ? call(owner, device) : kCliMissingResult;
}

int COVCliIF::SelectDevice(HWND owner, int* device) {
    ProductLibrary library(kLibrary);
    auto call = library.Export<DeviceOutFn>("SelectDevice");
    return call ? call(owner, device) : kCliMissingResult;
}

int COVCliIF::GetCurrentDevice(HWND owner, int* device) {
    ProductLibrary library(kLibrary);
    auto call = library.Export<DeviceOutFn>("GetCurrentDevice");
    return call ? call(owner, device) : kCliMissingResult;
}

int COVCliIF::DeleteUserProfile(HWND owner, const wchar_t* user, int kind) {
    char name[kNameBytes], provider[kNameBytes];
    // Both conversions must succeed before the library is loaded. A name that does not fit 64
    // bytes is refused outright rather than cut, so the call never names a different account.
    if (!ToAnsi(user, name, sizeof name) || !ToAnsi(kProvider, provider, sizeof provider)) return kCliMissingResult;
    ProductLibrary library(kLibrary);
    auto call = library.Export<DeleteUserProfileFn>("DeleteUserProfile");
    return call ? call(owner, name, provider, kind) : kCliMissingResult;
}

int COVCliIF::IsWellknownUser(const wchar_t* user) {
    char name[kWellknownNameBytes] = "";
    if (!ToAnsi(user, name, sizeof name)) return kCliMissingAnswer;
    ProductLibrary library(kLibrary);
    auto call = library.Export<IsWellknownUserFn>("IsWellknownUser");
    return call ? call(name) : kCliMissingAnswer;
}

int COVCliIF::GetDriveLetter(char* buffer) {
    ProductLibrary library(kLibraryA);
    auto call = library.Export<GetDriveLetterFn>("GetDriveLetter");
    if (!call) return kCliMissingAnswer;
    const int result = call(buffer);
    buffer[kDriveLetterBytes - 1] = '\0';  // whatever the library wrote, the caller gets a terminated text
    return result;
}
