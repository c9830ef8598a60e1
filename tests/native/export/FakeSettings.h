/*
 * An in-memory settings source for the template writer. `keys` maps a subkey path to its named
 * values. OpenKey returns a FakeKey that refers to that map entry, or null when the subkey is
 * absent. A FakeKey read returns the fallback when the name is missing or the variant holds the
 * other type. WellKnownUsers applies the same rule to one fixed subkey and value, falling back to
 * `wellknown::kDefaultList`. An opened key refers to the map, so the FakeSettings and the entry
 * must outlive it.
 */
#pragma once
// An in-memory registry below Software\Oravel for the template writer.
#include "PolicyTemplate.h"
#include "WellKnownList.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace testing_export {

using Value = std::variant<std::uint32_t, std::u16string>;
using Values = std::map<std::u16string, Value, std::less<>>;

class FakeKey : public policy::SettingsKey {
public:
    explicit FakeKey(const Values& values) : values_(values) {}
    std::uint32_t ReadDword(std::u16string_view name, std::uint32_t fallback) override {
        auto it = values_.find(name);
        if (it == values_.end() || !std::holds_alternative<std::uint32_t>(it->second)) return fallback;
        return std::get<std::uint32_t>(it->second);
    }
    std::u16string ReadText(std::u16string_view name, std::u16string_view fallback) override {
        auto it = values_.find(name);
        if (it == values_.end() || !std::holds_alternative<std::u16string>(it->second)) return std::u16string(fallback);
        return std::get<std::u16string>(it->second);
    }

private:
    // Held by reference, not copied: values added to the entry after OpenKey are still seen, and
    // std::map entries keep their address when other subkeys are inserted.
    const Values& values_;
};

class FakeSettings : public policy::SettingsSource {
public:
    // The transparent `std::less<>` comparator lets `find` take a u16string_view without building
    // a u16string first.
    std::map<std::u16string, Values, std::less<>> keys;  // subkey below Software\Oravel -> values
    std::uint32_t version = 0;

    std::unique_ptr<policy::SettingsKey> OpenKey(std::u16string_view subkey) override {
        auto it = keys.find(subkey);
        if (it == keys.end()) return nullptr;
        return std::make_unique<FakeKey>(it->second);
    }
    // A missing subkey, a missing value and a DWORD stored under that name all yield the default
    // list.
    std::u16string WellKnownUsers() override {
        auto key = keys.find(std::u16string_view(u"Parvion\\Gina"));
        if (key == keys.end()) return std::u16string(wellknown::kDefaultList);
        auto value = key->second.find(std::u16string_view(u"WellknownUserList"));
        if (value == key->second.end() || !std::holds_alternative<std::u16string>(value->second))
            return std::u16string(wellknown::kDefaultList);
        return std::get<std::u16string>(value->second);
    }
    std::uint32_t TemplateVersion() override { return version; }
};

} // namespace testing_export
