/*
 * Reads the journal settings and the window position through SettingsStore, using defaults
 * wherever a key or value is missing.
 */
#include "FileMgrSettings.h"

namespace {

constexpr const char* kConfigKey = "QuilletConfig";

// A null key, or a value that is missing or not REG_DWORD, gives fallback; otherwise the result is
// the stored 32-bit value as int.
int DwordOr(const SettingsKey* key, const char* name, int fallback) {
    if (!key) return fallback;
    const std::optional<std::uint32_t> value = key->ReadDword(name);
    return value ? static_cast<int>(*value) : fallback;
}

} // namespace

JournalSettings ReadJournalSettings(SettingsStore& store) {
    JournalSettings settings;
    const std::unique_ptr<SettingsKey> root = store.OpenMachine("");
    settings.recordProtection = DwordOr(root.get(), "RecMode", 1);
    // EnableConfig, default 1, decides whether the per-user CompatibleMode may override the
    // machine value.
    const int enableConfig = DwordOr(root.get(), "EnableConfig", 1);

    const std::unique_ptr<SettingsKey> machineConfig = store.OpenMachine(kConfigKey);
    settings.journalKind = DwordOr(machineConfig.get(), "CompatibleMode", 0);
    if (enableConfig == 1) {
        const std::unique_ptr<SettingsKey> userConfig = store.OpenOrCreateUser(kConfigKey);
        // The machine value is the fallback. Machine 1 with no user value gives 1, and a user
        // value of 0 gives 0. With EnableConfig 0 the user key is never opened.
        settings.journalKind = DwordOr(userConfig.get(), "CompatibleMode", settings.journalKind);
    }
    return settings;
}

std::optional<WindowPosition> ReadWindowPosition(SettingsStore& store, const std::string& appName) {
    const std::unique_ptr<SettingsKey> key = store.OpenOrCreateUser(appName);
    if (!key) return std::nullopt;
    WindowPosition position;
    position.y = DwordOr(key.get(), "PosY", position.y);
    position.x = DwordOr(key.get(), "PosX", position.x);
    return position;
}

bool SaveWindowPosition(SettingsStore& store, const std::string& appName, WindowPosition position) {
    const std::unique_ptr<SettingsKey> key = store.OpenOrCreateUser(appName);
    if (!key) return false;
    // Both writes are tried, and the result is true only if both succeed.
    const bool x = key->WriteDword("PosX", static_cast<std::uint32_t>(position.x));
    const bool y = key->WriteDword("PosY", static_cast<std::uint32_t>(position.y));
    return x && y;
}
