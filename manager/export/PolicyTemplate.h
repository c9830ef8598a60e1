#pragma once
// The administrative template (.adm) that carries the product family's
// current configuration as policies. The text is built from a settings source
// and a string table, so that it needs no platform to be produced.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace policy {

// One open policy key.
class SettingsKey {
public:
    virtual ~SettingsKey() = default;
    // The stored REG_DWORD, else `fallback`.
    virtual std::uint32_t ReadDword(std::u16string_view name, std::uint32_t fallback) = 0;
    // The stored REG_SZ text (at most 260 characters), else `fallback`.
    virtual std::u16string ReadText(std::u16string_view name, std::u16string_view fallback) = 0;
};

// Where the configuration comes from.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    // The key below Software\Oravel, or null when it does not exist or cannot be opened.
    virtual std::unique_ptr<SettingsKey> OpenKey(std::u16string_view subkey) = 0;
    // The well-known user list as the logon product would read it.
    virtual std::u16string WellKnownUsers() = 0;
    // The template version from the manager's own settings (0 when absent).
    virtual std::uint32_t TemplateVersion() = 0;
};

// Resource strings in the current language, by id.
class StringTable {
public:
    virtual ~StringTable() = default;
    virtual std::u16string Load(unsigned id) = 0;
};

// The whole template, every line ended by "\n".
std::u16string BuildTemplate(SettingsSource& settings, StringTable& strings);

// The file's bytes: each "\n" becomes CR LF, as a text-mode stream writes it,
// and every line is converted by `narrow` (the runtime locale's code page).
// No byte-order mark.
using Narrow = std::function<std::string(std::u16string_view)>;
std::string TemplateFileBytes(std::u16string_view text, const Narrow& narrow);

} // namespace policy
