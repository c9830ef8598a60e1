// Stand-in for netapi32.dll, loaded only by test processes that ask for it
// (WINEDLLOVERRIDES=netapi32=n with this file beside the program): Wine's own
// NetUserSetInfo ends the process. It logs each call and answers as a domain
// with one controller would; results can be forced like the product stand-ins.
#include "StandIn.h"

#include <cwchar>
#include <string>

using namespace standin;

namespace {

constexpr const char* kLib = "netapi32";
constexpr DWORD NERR_Success = 0;

int Done(const std::string& call, DWORD status, bool forced = false) {
    Log(call + " = " + std::to_string(status) + (forced ? " forced" : ""));
    return static_cast<int>(status);
}

} // namespace

extern "C" {

DWORD WINAPI NetApiBufferAllocate(DWORD size, void** buffer) {
    if (!buffer) return ERROR_INVALID_PARAMETER;
    *buffer = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1);
    return *buffer ? NERR_Success : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD WINAPI NetApiBufferFree(void* buffer) {
    if (buffer) HeapFree(GetProcessHeap(), 0, buffer);
    return NERR_Success;
}

DWORD WINAPI NetGetDCName(const wchar_t* server, const wchar_t* domain, BYTE** buffer) {
    const std::string call = std::string(kLib) + "!NetGetDCName(" + Utf8(server) + ", " + Utf8(domain) + ")";
    int forced = 0;
    if (Forced(kLib, "NetGetDCName", &forced)) return Done(call, static_cast<DWORD>(forced), true);
    if (!buffer) return Done(call, ERROR_INVALID_PARAMETER);
    std::string name = "\\\\DC01";
    ReadText("", "DomainController", &name);
    wchar_t wide[64] = {};
    MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, 63);
    void* out = nullptr;
    if (NetApiBufferAllocate(static_cast<DWORD>((wcslen(wide) + 1) * sizeof(wchar_t)), &out) != NERR_Success)
        return Done(call, ERROR_NOT_ENOUGH_MEMORY);
    wcscpy(static_cast<wchar_t*>(out), wide);
    *buffer = static_cast<BYTE*>(out);
    return Done(call + " -> " + Utf8(wide), NERR_Success);
}

DWORD WINAPI NetUserSetInfo(const wchar_t* server, const wchar_t* user, DWORD level, BYTE* buffer, DWORD* parmError) {
    std::string args = Utf8(server) + ", " + Utf8(user) + ", " + std::to_string(level);
    // Level 1003 carries the password alone.
    if (level == 1003 && buffer) args += ", " + Utf8(*reinterpret_cast<wchar_t**>(buffer));
    const std::string call = std::string(kLib) + "!NetUserSetInfo(" + args + ")";
    if (parmError) *parmError = 0;
    int forced = 0;
    if (Forced(kLib, "NetUserSetInfo", &forced)) return Done(call, static_cast<DWORD>(forced), true);
    return Done(call, level == 1003 && buffer ? NERR_Success : ERROR_INVALID_PARAMETER);
}

} // extern "C"
