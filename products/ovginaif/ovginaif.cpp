// Stand-in for the logon product's logon interface library: the per-user
// Windows password store under each target, device authorisation, the
// configuration wizards and the well-known test. See products/README.md.
#include "StandIn.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace standin;

namespace {

constexpr const char* kLib = "ovginaif";
// Dialog identifiers handed to RunWizard.
constexpr int kWizardClient = 2;
constexpr int kWizardWinlogon = 3;

std::string Call(const char* name, const std::string& args) { return std::string(kLib) + "!" + name + "(" + args + ")"; }

int Done(const std::string& call, int result, bool forced = false) {
    Log(call + " = " + std::to_string(result) + (forced ? " forced" : ""));
    return result;
}

// Any nonzero `local` selects Local: Store("HOST", 1) gives "Passwords\HOST\Local". Callers reach
// this only after CheckPasswordArgs has ensured that target is non-empty.
std::string Store(const char* target, int local) {
    return std::string("Passwords\\") + target + (local ? "\\Local" : "\\Domain");
}

// The checks every password operation makes before it touches the store.
int CheckPasswordArgs(const char* user, const char* reserved, const char* target) {
    // `reserved` must be a non-null empty string. Because these checks run before the user check,
    // a bad reserved value with an empty user gives -3, not -200.
    if (!reserved || *reserved || !target || !*target) return -3;
    if (!user || !*user) return -200;
    return 0;
}

// Test control PumpMs: the call keeps a small window of its own, owned by the
// caller's, and runs a message loop for that long, as the product does while
// it shows its own windows; the caller's timers and input arrive meanwhile.
void PumpMessages(HWND owner) {
    const DWORD ms = ReadDword("", "PumpMs", 0);
    // With PumpMs absent or 0 the call returns without pumping.
    if (!ms) return;
    HWND window = CreateWindowExA(0, "STATIC", "ovginaif", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
    const DWORD start = GetTickCount();
    MSG msg;
    // The unsigned subtraction stays correct across a GetTickCount wrap.
    while (GetTickCount() - start < ms) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Posting WM_QUIT again leaves it for the caller's own loop, and pumping stops early.
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                if (window) DestroyWindow(window);
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Sleeps up to 5 ms or until input arrives, instead of spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    if (window) DestroyWindow(window);
}

int SetPassword(const char* name, HWND owner, const char* user, const char* reserved, const char* target, int local,
                const char* password, bool enrol) {
    const std::string call = Call(name, Hex(owner) + ", " + Quote(user) + ", " + Quote(reserved) + ", " + Quote(target)
                                            + ", " + std::to_string(local) + ", " + Quote(password));
    int result = 0;
    if (Forced(kLib, name, &result)) return Done(call, result, true);
    if (int check = CheckPasswordArgs(user, reserved, target)) return Done(call, check);
    // An empty or null password gives -100, checked only after the common argument checks.
    if (!password || !*password) return Done(call, -100);
    // The store is written only after the pump, so timers firing meanwhile still see the old
    // password.
    PumpMessages(owner);
    if (!WriteText(Store(target, local), user, password)) return Done(call, -1);
    if (enrol) {
        // The Ex form also enrols the user's certificate and private key.
        WriteDword(std::string("Profiles\\") + user, "Certificate", 1);
        WriteDword(std::string("Profiles\\") + user, "PrivateKey", 1);
    }
    // The profile writes are not checked; the call reports 0 once the password itself is stored.
    return Done(call, 0);
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetModule(module);
    return TRUE;
}

int WINAPI CheckClientConfig() {
    const std::string call = Call("CheckClientConfig", "");
    int result = 0;
    if (Forced(kLib, "CheckClientConfig", &result)) return Done(call, result, true);
    // The sense is inverted relative to the setup calls: 0 means configured (value exactly 1), 1
    // means not.
    return Done(call, ReadDword("", "ClientConfigured", 0) == 1 ? 0 : 1);
}

int WINAPI SetupClientConfig(HWND owner, int mode) {
    const std::string call = Call("SetupClientConfig", Hex(owner) + ", " + std::to_string(mode));
    int result = 0;
    if (Forced(kLib, "SetupClientConfig", &result)) return Done(call, result, true);
    // Only mode 1 is accepted.
    if (mode != 1) return Done(call, -3);
    // A cancelled wizard returns 0 and leaves the flag as it was; completion returns 1.
    if (!RunWizard(owner, kWizardClient)) return Done(call, 0);
    WriteDword("", "ClientConfigured", 1);
    return Done(call, 1);
}

int WINAPI SetupWinlogonConfig(HWND owner, int mode) {
    const std::string call = Call("SetupWinlogonConfig", Hex(owner) + ", " + std::to_string(mode));
    int result = 0;
    if (Forced(kLib, "SetupWinlogonConfig", &result)) return Done(call, result, true);
    if (mode != 1) return Done(call, -3);
    if (!RunWizard(owner, kWizardWinlogon)) return Done(call, 0);
    WriteDword("", "WinlogonConfigured", 1);
    return Done(call, 1);
}

int WINAPI SelectDevice(HWND owner, int* device) {
    const std::string call = Call("SelectDevice", Hex(owner) + ", " + (device ? std::to_string(*device) : "null"));
    int result = 0;
    if (Forced(kLib, "SelectDevice", &result)) {
        int out = 0;
        if (device && ForcedOut(kLib, "SelectDevice", &out)) *device = out;
        return Done(call, result, true);
    }
    if (!device) return Done(call, -3);
    int chosen = 0;
    if (!ChooseDevice(owner, *device, &chosen)) return Done(call, -1);
    *device = chosen;
    SetCurrentDevice(chosen);
    return Done(call + " -> " + std::to_string(chosen), 0);
}

int WINAPI GetWinLogonPassword(HWND owner, const char* user, const char* reserved, const char* target, int local,
                               char* password, int size) {
    const std::string call = Call("GetWinLogonPassword", Hex(owner) + ", " + Quote(user) + ", " + Quote(reserved) + ", "
                                                             + Quote(target) + ", " + std::to_string(local) + ", "
                                                             + Hex(password) + ", " + std::to_string(size));
    int result = 0;
    if (Forced(kLib, "GetWinLogonPassword", &result)) {
        std::string text;
        // With size 4, "abcdef" copies 4 bytes and no terminator, while "ab" copies 3 bytes,
        // terminator included.
        if (password && size > 0 && ReadText("Force\\ovginaif", "GetWinLogonPassword.Out", &text)) {
            // Written as given, up to the announced size: a test can fill the whole buffer.
            std::memcpy(password, text.data(), text.size() < static_cast<size_t>(size) ? text.size() + 1 : size);
        }
        return Done(call, result, true);
    }
    if (int check = CheckPasswordArgs(user, reserved, target)) return Done(call, check);
    // -3 for a null buffer or a size of 0 or less, after the common checks.
    if (!password || size <= 0) return Done(call, -3);
    std::string stored;
    if (!ReadText(Store(target, local), user, &stored)) return Done(call, -20);
    // The buffer must hold the text plus its terminator. "secret" needs size 7; with size 6 the
    // buffer is untouched and the result is -3.
    if (stored.size() + 1 > static_cast<size_t>(size)) return Done(call, -3);
    std::memcpy(password, stored.c_str(), stored.size() + 1);
    return Done(call, 0);
}

int WINAPI SetWinLogonPassword(HWND owner, const char* user, const char* reserved, const char* target, int local,
                               const char* password) {
    return SetPassword("SetWinLogonPassword", owner, user, reserved, target, local, password, false);
}

int WINAPI SetWinLogonPasswordEx(HWND owner, const char* user, const char* reserved, const char* target, int local,
                                 const char* password) {
    return SetPassword("SetWinLogonPasswordEx", owner, user, reserved, target, local, password, true);
}

int WINAPI DeleteWinLogonPassword(HWND owner, const char* user, const char* reserved, const char* target, int local) {
    const std::string call = Call("DeleteWinLogonPassword", Hex(owner) + ", " + Quote(user) + ", " + Quote(reserved)
                                                                + ", " + Quote(target) + ", " + std::to_string(local));
    int result = 0;
    if (Forced(kLib, "DeleteWinLogonPassword", &result)) return Done(call, result, true);
    if (int check = CheckPasswordArgs(user, reserved, target)) return Done(call, check);
    // A missing value gives -20, so a second delete of the same user fails that way.
    if (!ValueExists(Store(target, local), user)) return Done(call, -20);
    return Done(call, DeleteValue(Store(target, local), user) ? 0 : -1);
}

int WINAPI IsUserAuthorized(HWND owner, const char* user, const char* reserved, const char* application, int zero,
                            int device, int* value) {
    const std::string call = Call("IsUserAuthorized", Hex(owner) + ", " + Quote(user) + ", " + Quote(reserved) + ", "
                                                          + Quote(application) + ", " + std::to_string(zero) + ", "
                                                          + std::to_string(device) + ", " + Hex(value));
    int result = 0;
    if (Forced(kLib, "IsUserAuthorized", &result)) return Done(call, result, true);
    // Checks run in the order -3, -200, -2 (device not plugged in), then -10 (not listed).
    if (!reserved || *reserved || !application || zero != 0 || !value) return Done(call, -3);
    if (!user || !*user) return Done(call, -200);
    if (!HasDevice(device)) return Done(call, -2);
    std::string authorised;
    // Without AuthorizedUsers every user passes. With it, the user must match one ';'-separated
    // entry exactly, case included. For "ann;bob", the entry [0,3) is "ann" and the entry [4,7) is
    // "bob". An empty value rejects every non-empty user.
    if (ReadText("", "AuthorizedUsers", &authorised)) {
        bool listed = false;
        // `start <= size` also compares the empty entry left after a trailing ';'.
        for (size_t start = 0; start <= authorised.size() && !listed;) {
            const size_t end = std::min(authorised.find(';', start), authorised.size());
            listed = authorised.compare(start, end - start, user) == 0;
            start = end + 1;
        }
        if (!listed) return Done(call, -10);
    }
    // Cancelling the box gives -1 and leaves `*value` unset.
    if (Interactive()) {
        const std::string prompt = "Authenticate " + std::string(user) + " with device " + std::to_string(device) + "?";
        if (MessageBoxA(owner, prompt.c_str(), "Device Authentication (stand-in)", MB_OKCANCEL) != IDOK)
            return Done(call, -1);
    }
    *value = 1;
    // `*value` is set to 1 only on this path.
    return Done(call, 0);
}

int WINAPI IsWellknownUser(const char* user) {
    const std::string call = Call("IsWellknownUser", Quote(user));
    int result = 0;
    if (Forced(kLib, "IsWellknownUser", &result)) return Done(call, result, true);
    return Done(call, IsWellknown(user) ? 1 : 0);
}

} // extern "C"
