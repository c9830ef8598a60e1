/*
 * Implements the administrator list over an AdminValues store. Each entry's text is decoded
 * through the code page on read and encoded on write. Every scan walks indices from 0 and stops at
 * the first entry that reads as empty. A value that is missing, unreadable or decodes to nothing
 * therefore ends the list.
 */
#include "admin/core/AdminList.h"

#include <climits>

namespace admin {

std::u16string AdminList::ReadEntry(int index) {
    const std::optional<std::u16string> text = values_.Read(index);
    return text ? DecodeEntry(*text, codePage_) : std::u16string();
}

bool AdminList::WriteEntry(int index, std::u16string_view name) {
    const std::u16string text = EncodeEntry(name, codePage_);
    // An encoding that fails yields an empty text, so the store is never written and the result is
    // false.
    return !text.empty() && values_.Write(index, text);
}

bool AdminList::DeleteEntry(int index) { return values_.Delete(index); }

std::vector<std::u16string> AdminList::Names() {
    std::vector<std::u16string> names;
    // The INT_MAX bound keeps i from overflowing; in practice the scan ends at the first empty
    // entry.
    for (int i = 0; i < INT_MAX; ++i) {
        std::u16string name = ReadEntry(i);
        if (name.empty()) break;
        names.push_back(std::move(name));
    }
    return names;
}

bool AdminList::IsRegistered(std::u16string_view name) {
    for (int i = 0; i < INT_MAX; ++i) {
        const std::u16string entry = ReadEntry(i);
        if (entry.empty()) return false;
        if (entry == name) return true;
    }
    return false;
}

AdminList::AddResult AdminList::Add(std::u16string_view name) {
    for (int i = 0; i < INT_MAX; ++i) {
        const std::u16string entry = ReadEntry(i);
        // The comparison comes before the emptiness test, so an empty name matches the first empty
        // entry and reports AlreadyRegistered without writing.
        if (entry == name) return AddResult::AlreadyRegistered;
        if (!entry.empty()) continue;
        return WriteEntry(i, name) ? AddResult::Added : AddResult::Failed;
    }
    return AddResult::Failed;
}

bool AdminList::Rewrite(const std::vector<std::u16string>& remaining) {
    // For example, with A, B, C, D stored and A, C remaining, index 0 is left alone, index 1
    // becomes C, then index 3 and index 2 are deleted in that order.
    const int stored = static_cast<int>(Names().size());
    const int kept = static_cast<int>(remaining.size());
    for (int j = 0; j < kept; ++j) {
        // An entry already in place is not written again: fewer steps that can
        // fail, and a name the code page cannot carry back is left alone.
        if (ReadEntry(j) == remaining[j]) continue;
        if (!WriteEntry(j, remaining[j])) return false;
    }
    for (int i = stored - 1; i >= kept; --i)
        if (!DeleteEntry(i)) return false;
    return true;
}

} // namespace admin
