// What the main dialog runs at start-up and for its hidden product commands.
#include "shell/Commands.h"

#include "OVCliIF.h"
#include "OVGinaIF.h"
#include "WinLogonEnv.h"
#include "core/ResultTable.h"

namespace {

constexpr UINT IDS_DETECT_CONFIG_COMPLETE = 196;
constexpr UINT IDS_DETECT_CONFIG_CANCELED = 197;
constexpr UINT IDS_WINLOGON_CONFIG_COMPLETE = 198;
constexpr UINT IDS_WINLOGON_CONFIG_CANCELED = 199;
constexpr UINT IDS_CONFIGURE_DEVICE_DETECT = 200;

} // namespace

int FetchCurrentDevice(HWND owner) {
    // No device (or no library) leaves 0; the administrator gate reports it.
    int device = 0;
    COVCliIF().GetCurrentDevice(owner, &device);
    return device;
}

bool IsDomainMember() {
    wchar_t name[kDomainNameChars] = L"";
    return GetDomainMembership(name) != 0;
}

UINT RunSelectDevice(CommandContext& ctx) {
    // Into a copy: only a completed selection changes the current device,
    // whatever a library that answers otherwise left behind.
    int chosen = ctx.currentDevice;
    const int result = COVGinaIF().SelectDevice(ctx.owner, &chosen);
    if (result == 0) ctx.currentDevice = chosen;
    return results::MainSelectDeviceStatusId(result);
}

UINT RunDeviceDetectConfig(CommandContext& ctx) {
    return COVGinaIF().SetupClientConfig(ctx.owner) == 1 ? IDS_DETECT_CONFIG_COMPLETE : IDS_DETECT_CONFIG_CANCELED;
}

UINT RunWinlogonConfig(CommandContext& ctx) {
    COVGinaIF gina;
    if (gina.CheckClientConfig() != 0) return IDS_CONFIGURE_DEVICE_DETECT;
    return gina.SetupWinlogonConfig(ctx.owner) == 1 ? IDS_WINLOGON_CONFIG_COMPLETE : IDS_WINLOGON_CONFIG_CANCELED;
}
