#pragma once
// The administrator list: entries "0", "1", ... of the AdminUsers key, read up
// to the first entry that reads as empty. Entries behind such a gap are not on
// the list.
#include "admin/core/AdminEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace admin {

// The stored texts by index: the registry in the program, a map in tests.
class AdminValues {
public:
    virtual ~AdminValues() = default;
    // The text of value `index`; nothing when the key or the value is missing,
    // the value is not a text or is too long to be one of ours.
    virtual std::optional<std::u16string> Read(int index) = 0;
    // Never creates the key: false when it is missing.
    virtual bool Write(int index, std::u16string_view text) = 0;
    virtual bool Delete(int index) = 0;
};

class AdminList {
public:
    AdminList(AdminValues& values, const AnsiCodePage& codePage) : values_(values), codePage_(codePage) {}

    // The name of entry `index`, empty when there is none.
    std::u16string ReadEntry(int index);
    bool WriteEntry(int index, std::u16string_view name);
    bool DeleteEntry(int index);

    std::vector<std::u16string> Names();
    bool AnyRegistered() { return !ReadEntry(0).empty(); }
    // Exact, case-sensitive comparison.
    bool IsRegistered(std::u16string_view name);

    enum class AddResult { Added, AlreadyRegistered, Failed };
    // Appends `name` at the first empty index.
    AddResult Add(std::u16string_view name);

    // Stores `remaining` as the whole list, in its order, from index 0.
    // `remaining` is what is left of the stored list after removals, so each
    // name sits at its new index or higher. Writing from index 0 up and then
    // deleting the surplus from the top down keeps every remaining name on the
    // list and the list free of gaps at every step: when a step fails, the
    // list still holds every remaining name (and maybe some removed ones), and
    // running the rewrite again finishes the work.
    bool Rewrite(const std::vector<std::u16string>& remaining);

private:
    AdminValues& values_;
    const AnsiCodePage& codePage_;
};

} // namespace admin
