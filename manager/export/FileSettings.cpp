/*
 * Serves policy settings from a parsed registry file or from built-in defaults. FileSettings puts
 * the Oravel root before every subkey and answers a subkey absent from the file with null, so that
 * policy is left out of an export. DefaultSettings hands out an EmptyKey for any subkey, so every
 * policy appears with its fallback values. A value is accepted only with the registry type and
 * size the manager expects; anything else reads as the fallback.
 */
#include "FileSettings.h"

#include "WellKnownList.h"

namespace policy {
namespace {

constexpr std::u16string_view kOravel = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\";
// The registry accessors announce 522 bytes: 260 characters and the terminator.
constexpr std::size_t kMaxTextBytes = 522;

class FileKey : public SettingsKey {
public:
    explicit FileKey(const regfile::Key& key) : key_(key) {}

    std::uint32_t ReadDword(std::u16string_view name, std::uint32_t fallback) override {
        const regfile::Value* v = regfile::Registry::Find(key_, name);
        // Type 4 is REG_DWORD; a value of another type or of another length reads as missing.
        if (!v || v->type != 4 || v->data.size() != 4) return fallback;
        std::uint32_t number = 0;
        // The four data bytes are little-endian: bytes 2C 01 00 00 give 0x0000012C, which is 300.
        for (int i = 3; i >= 0; --i) number = (number << 8) | static_cast<unsigned char>(v->data[i]);
        return number;
    }

    std::u16string ReadText(std::u16string_view name, std::u16string_view fallback) override {
        const regfile::Value* v = regfile::Registry::Find(key_, name);
        // Type 1 is REG_SZ; data over 522 bytes is refused, not cut short.
        if (!v || v->type != 1 || v->data.size() > kMaxTextBytes) return std::u16string(fallback);
        return wellknown::ListFromValueData(reinterpret_cast<const unsigned char*>(v->data.data()), v->data.size());
    }

private:
    const regfile::Key& key_;
};

class EmptyKey : public SettingsKey {
public:
    std::uint32_t ReadDword(std::u16string_view, std::uint32_t fallback) override { return fallback; }
    std::u16string ReadText(std::u16string_view, std::u16string_view fallback) override {
        return std::u16string(fallback);
    }
};

} // namespace

FileSettings::FileSettings(regfile::Registry registry, std::optional<std::uint32_t> version)
    : registry_(std::move(registry)), version_(version) {}

const regfile::Key* FileSettings::Find(std::u16string_view subkey) const {
    return registry_.Find(std::u16string(kOravel) + std::u16string(subkey));
}

std::unique_ptr<SettingsKey> FileSettings::OpenKey(std::u16string_view subkey) {
    const regfile::Key* key = Find(subkey);
    if (!key) return nullptr;
    // FileKey keeps a reference to the key Find returned, not a copy.
    return std::make_unique<FileKey>(*key);
}

std::u16string FileSettings::WellKnownUsers() {
    const regfile::Key* key = Find(u"Parvion\\Gina");
    const regfile::Value* v = key ? regfile::Registry::Find(*key, u"WellknownUserList") : nullptr;
    if (!v || v->type != 1 || v->data.size() > wellknown::kMaxValueBytes) return std::u16string(wellknown::kDefaultList);
    return wellknown::ListFromValueData(reinterpret_cast<const unsigned char*>(v->data.data()), v->data.size());
}

std::uint32_t FileSettings::TemplateVersion() {
    // A version given at construction wins even when the file holds one; with neither, the version
    // is 0.
    if (version_) return *version_;
    const regfile::Key* key = Find(u"ParvionManager");
    return key ? FileKey(*key).ReadDword(u"ADMTemplateVersion", 0) : 0;
}

std::unique_ptr<SettingsKey> DefaultSettings::OpenKey(std::u16string_view) { return std::make_unique<EmptyKey>(); }

std::u16string DefaultSettings::WellKnownUsers() { return std::u16string(wellknown::kDefaultList); }

} // namespace policy
