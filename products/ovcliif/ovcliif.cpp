// Stand-in for the logon product's client interface library: devices, user
// profiles (certificate and private key), the well-known test and the flash
// disk's drive letter. See products/README.md for the controls and the log.
#include "StandIn.h"

#include <cstring>
#include <string>

using namespace standin;

namespace {

constexpr const char* kLib = "ovcliif";

// Produces the "ovcliif!Name(args)" prefix that Done completes with " = result".
std::string Call(const char* name, const std::string& args) { return std::string(kLib) + "!" + name + "(" + args + ")"; }

// Returns its input unchanged, so each export can end with `return Done(...)`; a forced answer
// gets " forced" appended to the line.
int Done(const std::string& call, int result, bool forced = false) {
    Log(call + " = " + std::to_string(result) + (forced ? " forced" : ""));
    return result;
}

// A forced result, writing "<export>.Out" through the out pointer when given.
bool TakeForced(const char* name, int* device, int* result) {
    // The out value is written only when a forced result exists, the caller gave a pointer and an
    // "<export>.Out" value is set.
    if (!Forced(kLib, name, result)) return false;
    int out = 0;
    if (device && ForcedOut(kLib, name, &out)) *device = out;
    return true;
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetModule(module);
    return TRUE;
}

int WINAPI DetectDevice(HWND owner, int device) {
    const std::string call = Call("DetectDevice", Hex(owner) + ", " + std::to_string(device));
    int result = 0;
    if (Forced(kLib, "DetectDevice", &result)) return Done(call, result, true);
    // 0 when the device is plugged in, -1 otherwise.
    return Done(call, HasDevice(device) ? 0 : -1);
}

int WINAPI SelectDevice(HWND owner, int* device) {
    const std::string call = Call("SelectDevice", Hex(owner) + ", " + (device ? std::to_string(*device) : "null"));
    int result = 0;
    // A forced result wins even over a null pointer; with a null pointer the Out value is simply
    // not written.
    if (TakeForced("SelectDevice", device, &result)) return Done(call, result, true);
    if (!device) return Done(call, -3);
    int chosen = 0;
    // On cancel (for example SelectAnswer = -1), neither `*device` nor the current device changes.
    if (!ChooseDevice(owner, *device, &chosen)) return Done(call, -1);
    *device = chosen;
    SetCurrentDevice(chosen);
    return Done(call + " -> " + std::to_string(chosen), 0);
}

int WINAPI GetCurrentDevice(HWND owner, int* device) {
    const std::string call = Call("GetCurrentDevice", Hex(owner) + ", " + (device ? std::to_string(*device) : "null"));
    int result = 0;
    if (TakeForced("GetCurrentDevice", device, &result)) return Done(call, result, true);
    if (!device) return Done(call, -3);
    // Returns -1 with `*device` untouched when the list is empty.
    if (Devices().empty()) return Done(call, -1);
    *device = CurrentDevice();
    return Done(call + " -> " + std::to_string(*device), 0);
}

int WINAPI DeleteUserProfile(HWND owner, const char* user, const char* provider, int kind) {
    const std::string call = Call("DeleteUserProfile", Hex(owner) + ", " + Quote(user) + ", " + Quote(provider) + ", "
                                                           + std::to_string(kind));
    int result = 0;
    if (Forced(kLib, "DeleteUserProfile", &result)) return Done(call, result, true);
    // The provider must match "CryptoServiceProvider" exactly, case included. Kind 0 selects the
    // certificate and kind 1 the private key; any other kind gives -3.
    if (!user || !*user || !provider || std::strcmp(provider, "CryptoServiceProvider") != 0 || (kind != 0 && kind != 1))
        return Done(call, -3);
    const std::string profile = std::string("Profiles\\") + user;
    const char* item = kind == 0 ? "Certificate" : "PrivateKey";
    // Deleting the same item twice gives 0, then -20.
    if (!ValueExists(profile, item)) return Done(call, -20);
    return Done(call, DeleteValue(profile, item) ? 0 : -1);
}

int WINAPI IsWellknownUser(const char* user) {
    const std::string call = Call("IsWellknownUser", Quote(user));
    int result = 0;
    if (Forced(kLib, "IsWellknownUser", &result)) return Done(call, result, true);
    return Done(call, IsWellknown(user) ? 1 : 0);
}

int WINAPI GetDriveLetter(char* buffer) {
    const std::string call = Call("GetDriveLetter", Hex(buffer));
    int result = 0;
    if (Forced(kLib, "GetDriveLetter", &result)) return Done(call, result, true);
    // A null buffer yields 0, the same as "no drive found".
    if (!buffer) return Done(call, 0);
    std::string letter;
    // An empty FlashDrive value counts as unset and leads to the drive scan.
    if (!ReadText("", "FlashDrive", &letter) || letter.empty()) {
        const DWORD drives = GetLogicalDrives();
        // A and B are skipped. Bit (d - 'A') of the mask marks the drive, e.g. 'E' is bit 4.
        for (char d = 'C'; d <= 'Z' && letter.empty(); ++d) {
            const char root[] = {d, ':', '\\', '\0'};
            if ((drives & (1u << (d - 'A'))) && GetDriveTypeA(root) == DRIVE_REMOVABLE) letter = d;
        }
    }
    if (letter.empty()) return Done(call, 0);
    // Only the first character is kept: FlashDrive "F:" yields "F". The buffer therefore needs two
    // bytes.
    buffer[0] = letter[0];
    buffer[1] = '\0';
    return Done(call + " -> " + Quote(buffer), 1);
}

} // extern "C"
