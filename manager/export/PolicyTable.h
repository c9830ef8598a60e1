#pragma once
// The product family's policies as data: one table that every policy file
// writer reads, so that the classic template and the policy definitions always
// offer the same settings with the same current values.
#include "PolicyTemplate.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace policy {

enum class Kind { CheckBox, Spin, Number, DropDown, Text };

// Where a text part's current value comes from.
enum class TextFrom {
    Stored,
    StoredNonEmpty,  // an empty stored text is as good as none
    WellKnownList,   // the list as the logon product reads it, not limited to 260 characters
};

struct Item {
    std::u16string_view key;
    std::u16string_view tabs;  // aligns the VALUE columns of the template
    int number;
};

struct Part {
    std::u16string_view key;  // also the string key of its label
    Kind kind;
    std::u16string_view value;
    bool commented = false;  // documentation only: not offered in the policy editor
    std::uint32_t fallback = 0;
    int min = 0, max = 0, step = 0;
    std::vector<Item> items = {};
    std::u16string_view textFallback = u"";
    TextFrom textFrom = TextFrom::Stored;
};

struct Policy {
    std::u16string_view key;
    std::u16string_view subkey;  // below Software\Oravel
    std::vector<Part> parts;
};

struct Category {
    std::u16string_view key;
    std::u16string_view parent;  // empty for the top
    std::size_t firstPolicy, policyCount;  // a run of Policies()
};

const std::vector<Policy>& Policies();

// In the order the template nests them; each parent comes before its children.
const std::vector<Category>& Categories();

// A strings-section entry: a literal text, a resource string, or the version line.
struct StringEntry {
    std::u16string_view key;
    unsigned id = 0;
    std::u16string_view literal = u"";
};

const std::vector<StringEntry>& Strings();

// The text of a strings-section entry in the table's language.
std::u16string StringText(const StringEntry& entry, SettingsSource& settings, StringTable& strings);

inline constexpr std::u16string_view kKeyPrefix = u"SOFTWARE\\Oravel\\";

// The number a number, check-box or drop-down part shows: the stored value or its default.
std::uint32_t CurrentNumber(const Part& part, SettingsKey& key);

// The text a text part shows.
std::u16string CurrentText(const Part& part, SettingsKey& key, SettingsSource& settings);

// How many characters the product reads of a text part's value.
std::size_t MaxTextLength(const Part& part);

std::u16string Decimal(std::int64_t number);

} // namespace policy
