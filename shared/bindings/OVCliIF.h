#pragma once
// Binding of the client interface library ovcliif.dll, which comes with the
// logon product. Each operation loads the library by its bare file name, calls
// one export and unloads it again, so an installation or removal takes effect
// on the next call. Results are the library's own, passed through unchanged;
// turning them into texts is the caller's work.
//
// Built into both deliverables: the manager (Unicode) uses the device,
// profile and well-known operations, the file manager (ANSI) GetDriveLetter.
#include <windows.h>

// Kinds for DeleteUserProfile.
constexpr int kProfileCertificate = 0;
constexpr int kProfilePrivateKey = 1;

// Result when the library or the export is missing, or when an argument
// cannot be handed over (a name too long for the library's fixed buffer).
constexpr int kCliMissingResult = -1;
constexpr int kCliMissingAnswer = 0;  // yes/no questions: IsWellknownUser, GetDriveLetter

class COVCliIF {
public:
    virtual ~COVCliIF() = default;

    // 0: the device is present and usable.
    int DetectDevice(HWND owner, int device);
    // 0: a device was chosen and written to *device; -1 cancelled; -3 parameter error.
    int SelectDevice(HWND owner, int* device);
    // 0: the current device was written to *device; -1 none detected; -3 parameter error.
    // Callers set *device to 0 first; it is left alone when the library does not write it.
    int GetCurrentDevice(HWND owner, int* device);
    // kind: kProfileCertificate or kProfilePrivateKey. 0 deleted; -20 nothing of that kind.
    // A user name whose ANSI form exceeds 64 bytes is refused with -1 (the library is not called).
    int DeleteUserProfile(HWND owner, const wchar_t* user, int kind);
    // Nonzero: a well-known user. A name whose ANSI form does not fit 63 bytes is not
    // well-known and the library is not called.
    int IsWellknownUser(const wchar_t* user);
    // 1: the flash disk's drive letter was written to buffer (8 bytes) as a terminated string.
    int GetDriveLetter(char* buffer);
};
