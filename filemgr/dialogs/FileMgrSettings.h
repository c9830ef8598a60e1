#pragma once
// The settings the file manager reads: record protection and journal kind from
// the Quillet keys, and its own window position per user. Portable: the
// registry is behind SettingsStore.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One open key below the Quillet root.
class SettingsKey {
public:
    virtual ~SettingsKey() = default;
    // Only REG_DWORD values count; anything else reads as missing.
    virtual std::optional<std::uint32_t> ReadDword(const std::string& name) const = 0;
    virtual bool WriteDword(const std::string& name, std::uint32_t value) = 0;
};

// Keys below Software\Oravel\Quillet; an empty sub-key names the root itself.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Read-only, machine-wide; null when the key cannot be opened.
    virtual std::unique_ptr<SettingsKey> OpenMachine(const std::string& subKey) = 0;
    // Per user, read and write, created when missing; null when that fails.
    virtual std::unique_ptr<SettingsKey> OpenOrCreateUser(const std::string& subKey) = 0;
};

struct JournalSettings {
    int recordProtection = 1;  // RecMode
    int journalKind = 0;       // CompatibleMode: 1 message records, anything else input records
};

JournalSettings ReadJournalSettings(SettingsStore& store);

struct WindowPosition {
    int x = 20;
    int y = 20;
};

// The saved position under the per-user key named `appName` (defaults 20,20),
// or nothing when that key cannot be opened or created.
std::optional<WindowPosition> ReadWindowPosition(SettingsStore& store, const std::string& appName);
// False when the key cannot be opened or created.
bool SaveWindowPosition(SettingsStore& store, const std::string& appName, WindowPosition position);
