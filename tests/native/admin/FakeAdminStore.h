#pragma once
// A code page and an AdminUsers key for tests: the code page carries ASCII in
// one byte and hiragana/katakana in two (lead byte 0x82 or 0x83), like a
// double-byte code page; the key is a map that can refuse any write or
// deletion.
#include "admin/core/AdminList.h"

#include <map>
#include <optional>
#include <string>

namespace admin_test {

class FakeCodePage : public admin::AnsiCodePage {
public:
    bool ToAnsi(std::u16string_view text, std::string& ansi) const override {
        ansi.clear();
        bool exact = true;
        for (char16_t c : text) {
            if (c < 0x80) {
                ansi += static_cast<char>(c);
            } else if (c >= 0x3040 && c < 0x3240) {
                const unsigned offset = c - 0x3040;
                ansi += static_cast<char>(0x82 + offset / 0x100);
                ansi += static_cast<char>(offset % 0x100);
            } else {
                ansi += '?';
                exact = false;
            }
        }
        return exact;
    }
    std::u16string FromAnsi(std::string_view ansi) const override {
        std::u16string text;
        for (std::size_t i = 0; i < ansi.size(); ++i) {
            const auto b = static_cast<unsigned char>(ansi[i]);
            if (b < 0x80) {
                text += static_cast<char16_t>(b);
            } else if ((b == 0x82 || b == 0x83) && i + 1 < ansi.size()) {
                text += static_cast<char16_t>(0x3040 + (b - 0x82) * 0x100 + static_cast<unsigned char>(ansi[++i]));
            } else {
                text += u'\u30FB';
            }
        }
        return text;
    }
};

class FakeValues : public admin::AdminValues {
public:
    struct Value {
        std::u16string text;
        bool isText = true;  // false: a value of another type (REG_DWORD)
    };

    std::optional<std::u16string> Read(int index) override {
        if (!keyExists) return std::nullopt;
        const auto it = values.find(index);
        if (it == values.end() || !it->second.isText) return std::nullopt;
        return it->second.text;
    }
    bool Write(int index, std::u16string_view text) override {
        if (!keyExists || Fails()) return false;
        values[index] = Value{std::u16string(text), true};
        return true;
    }
    bool Delete(int index) override {
        if (!keyExists || Fails()) return false;
        return values.erase(index) == 1;
    }

    std::map<int, Value> values;
    bool keyExists = true;
    int changes = 0;      // writes and deletions attempted so far
    int failAt = -1;      // the attempt (counted from 0) that fails

private:
    bool Fails() { return changes++ == failAt; }
};

} // namespace admin_test
