/*
 * Calls the logon interface library's exports through their fixed-size ANSI buffers. Each
 * operation converts the caller's wide texts into char arrays and refuses with
 * kGinaRefusedArgument when one does not fit. It then loads the library, looks up one export and
 * returns that export's result, or a missing-library code when no export is found. Password
 * buffers are wiped with SecureZeroMemory after use. LocalFlag works out the local flag that
 * callers pass with a domain.
 */
#include "OVGinaIF.h"

#include "ProductLibrary.h"
#include "WinLogonEnv.h"
#include "core/DomainChoices.h"

#include <cstring>

namespace {

constexpr const wchar_t* kLibrary = L"ovginaif.dll";
constexpr int kNameBytes = 65;           // user and target: 64 bytes of text and the terminator
constexpr int kWellknownNameBytes = 64;
constexpr int kReservedBytes = 128;      // always an empty string
constexpr int kPasswordBytes = 128;      // 127 bytes of text and the terminator

using NoArgFn = int(WINAPI*)();
using WizardFn = int(WINAPI*)(HWND, int);
using SelectDeviceFn = int(WINAPI*)(HWND, int*);
using GetPasswordFn = int(WINAPI*)(HWND, const char*, const char*, const char*, int, char*, int);
using SetPasswordFn = int(WINAPI*)(HWND, const char*, const char*, const char*, int, const char*);
using DeletePasswordFn = int(WINAPI*)(HWND, const char*, const char*, const char*, int);
using IsUserAuthorizedFn = int(WINAPI*)(HWND, const char*, const char*, const char*, int, int, int*);
using IsWellknownUserFn = int(WINAPI*)(const char*);

// The fixed buffers of one password operation, filled from the caller's texts.
struct PasswordArgs {
    // ToAnsi fills user and target from ok's initializer; ok records whether both fitted, and each
    // caller checks it before loading the library.
    char user[kNameBytes];
    char reserved[kReservedBytes] = "";
    char target[kNameBytes];
    // ok is declared last, so when its initializer runs ToAnsi, both arrays exist and reserved is
    // already empty.
    bool ok;
    PasswordArgs(const wchar_t* userText, const wchar_t* targetText)
        : ok(ToAnsi(userText, user, sizeof user) && ToAnsi(targetText, target, sizeof target)) {}
};

int SetPassword(const char* exportName, HWND owner, const wchar_t* user, const wchar_t* target, int local,
                const wchar_t* password) {
    PasswordArgs args(user, target);
    char secret[kPasswordBytes];
    // Both conversions run before either is checked, so secret is wiped even when only a name was
    // too long.
    const bool fits = ToAnsi(password, secret, sizeof secret);
    if (!args.ok || !fits) {
        SecureZeroMemory(secret, sizeof secret);
        return kGinaRefusedArgument;
    }
    // The library is loaded only once every argument fits, and it is unloaded when library goes
    // out of scope at return.
    ProductLibrary library(kLibrary);
    auto call = library.Export<SetPasswordFn>(exportName);
    // A null export gives kGinaMissingResult (-1) instead of a call.
    const int result = call ? call(owner, args.user, args.reserved, args.target, local, secret) : kGinaMissingResult;
    SecureZeroMemory(secret, sizeof secret);
    return result;
}

} // namespace

int COVGinaIF::CheckClientConfig() {
    ProductLibrary library(kLibrary);
    auto call = library.Export<NoArgFn>("CheckClientConfig");
    return call ? call() : kGinaMissingResult;
}

int COVGinaIF::SetupClientConfig(HWND owner) {
    ProductLibrary library(kLibrary);
    auto call = library.Export<WizardFn>("SetupClientConfig");
    // Both wizards are called with a second argument of 1; a missing export gives
    // kGinaMissingAnswer (0), which the header's rule reads as cancelled.
    return call ? call(owner, 1) : kGinaMissingAnswer;
}

int COVGinaIF::SetupWinlogonConfig(HWND owner) {
    ProductLibrary library(kLibrary);
    auto call = library.Export<WizardFn>("SetupWinlogonConfig");
    return call ? call(owner, 1) : kGinaMissingAnswer;
}

int COVGinaIF::SelectDevice(HWND owner, int* device) {
    ProductLibrary library(kLibrary);
    auto call = library.Export<SelectDeviceFn>("SelectDevice");
    // device is passed straight through; RunSelectDevice hands in a copy so that only a completed
    // selection changes its current device.
    return call ? call(owner, device) : kGinaMissingResult;
}

int COVGinaIF::GetWinLogonPassword(HWND owner, const wchar_t* user, const wchar_t* target, int local,
                                   wchar_t* password) {
    PasswordArgs args(user, target);
    if (!args.ok) return kGinaRefusedArgument;
    // Zero-filled, so that a library that writes nothing leaves an empty password.
    char secret[kPasswordBytes] = {};
    int result = kGinaMissingResult;
    {
        ProductLibrary library(kLibrary);
        if (auto call = library.Export<GetPasswordFn>("GetWinLogonPassword"))
            result = call(owner, args.user, args.reserved, args.target, local, secret, kPasswordBytes);
    }
    // The library may fill all 128 bytes; the text never reaches past them.
    secret[kPasswordBytes - 1] = '\0';
    // Cleared first, so an empty secret or a failed conversion both leave an empty password; the
    // caller's buffer must hold kPasswordChars characters.
    password[0] = L'\0';
    if (secret[0] && MultiByteToWideChar(CP_ACP, 0, secret, -1, password, kPasswordChars) == 0)
        password[0] = L'\0';
    SecureZeroMemory(secret, sizeof secret);
    return result;
}

int COVGinaIF::SetWinLogonPassword(HWND owner, const wchar_t* user, const wchar_t* target, int local,
                                   const wchar_t* password) {
    return SetPassword("SetWinLogonPassword", owner, user, target, local, password);
}

int COVGinaIF::SetWinLogonPasswordEx(HWND owner, const wchar_t* user, const wchar_t* target, int local,
                                     const wchar_t* password) {
    return SetPassword("SetWinLogonPasswordEx", owner, user, target, local, password);
}

int COVGinaIF::DeleteWinLogonPassword(HWND owner, const wchar_t* user, const wchar_t* target, int local) {
    PasswordArgs args(user, target);
    if (!args.ok) return kGinaRefusedArgument;
    ProductLibrary library(kLibrary);
    auto call = library.Export<DeletePasswordFn>("DeleteWinLogonPassword");
    return call ? call(owner, args.user, args.reserved, args.target, local) : kGinaMissingResult;
}

int COVGinaIF::IsUserAuthorized(HWND owner, const wchar_t* user, const wchar_t* appName, int device, int* value) {
    // appName travels in the target buffer and so has the same 64-byte limit as a target name; the
    // local argument is always 0 here.
    PasswordArgs args(user, appName);
    if (!args.ok) return kGinaRefusedArgument;
    ProductLibrary library(kLibrary);
    auto call = library.Export<IsUserAuthorizedFn>("IsUserAuthorized");
    return call ? call(owner, args.user, args.reserved, args.target, 0, device, value) : kGinaMissingResult;
}

int COVGinaIF::IsWellknownUser(const wchar_t* user) {
    char name[kWellknownNameBytes] = "";
    // A name that needs more than 63 bytes answers 0 (not well-known) without loading the library.
    if (!ToAnsi(user, name, sizeof name)) return kGinaMissingAnswer;
    ProductLibrary library(kLibrary);
    auto call = library.Export<IsWellknownUserFn>("IsWellknownUser");
    return call ? call(name) : kGinaMissingAnswer;
}

int LocalFlag(const wchar_t* domain) {
    const fw::String computer = ComputerName();
    // A null domain is compared as empty text.
    const std::wstring_view text = domain ? domain : L"";
    // Only the first computer.size() characters are compared, ignoring case. With computer "PC1",
    // "pc1 (this computer)" gives 1, while "PC" is shorter and gives 0.
    if (text.size() < computer.size()) return 0;
    return CompareStringOrdinal(text.data(), static_cast<int>(computer.size()), computer.c_str(),
                                static_cast<int>(computer.size()), TRUE) == CSTR_EQUAL ? 1 : 0;
}
