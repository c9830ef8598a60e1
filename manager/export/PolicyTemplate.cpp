/*
 * Turns the policy table into the text of an administrative template, and then into file bytes.
 * BuildTemplate writes the CLASS line, then walks the category tree from its first entry, then
 * writes the strings section. Each category writes its run of policies and then, recursively, its
 * child categories. A policy opens its settings key once, and each of its parts reads its current
 * value through that key, so the defaults written are the stored configuration. All text goes
 * through one Writer, whose commented flag is switched on and off around each part.
 */
#include "PolicyTemplate.h"

#include "PolicyTable.h"

#include <initializer_list>

namespace policy {
namespace {

// Registry numbers are written as the signed 32-bit values the editor shows.
std::u16string Signed(std::uint32_t value) { return Decimal(static_cast<std::int32_t>(value)); }

class Writer {
public:
    explicit Writer(std::u16string& out) : out_(out) {}

    // Documentation-only lines stay out of the policy editor behind ";;" and a tab.
    void Commented(bool on) { commented_ = on; }

    // Each call writes one line ended by a bare LF, which TemplateFileBytes later turns into CR
    // LF; while commented, the ";;\t" prefix goes before the first piece.
    void Line(std::initializer_list<std::u16string_view> pieces) {
        if (commented_) out_ += u";;\t";
        for (auto piece : pieces) out_ += piece;
        out_ += u'\n';
    }

private:
    std::u16string& out_;
    bool commented_ = false;
};

void WritePart(Writer& w, const Part& part, SettingsKey& key, SettingsSource& settings) {
    // The flag covers every line of the part up to END PART and is cleared at the end, so the next
    // part or END POLICY is written uncommented.
    w.Commented(part.commented);
    const std::u16string quotedValue = u"VALUENAME \"" + std::u16string(part.value) + u"\"";
    switch (part.kind) {
    case Kind::CheckBox: {
        const bool checked = CurrentNumber(part, key) == 1;
        w.Line({u"PART !!", part.key, u" CHECKBOX"});
        w.Line({quotedValue});
        w.Line({checked ? u"VALUEON NUMERIC 1 DEFCHECKED" : u"VALUEON NUMERIC 1"});
        w.Line({u"VALUEOFF NUMERIC 0"});
        break;
    }
    case Kind::Spin:
        w.Line({u"PART !!", part.key, u" NUMERIC SPIN ", Decimal(part.step)});
        w.Line({quotedValue});
        w.Line({u"MIN ", Decimal(part.min)});
        w.Line({u"MAX ", Decimal(part.max)});
        w.Line({u"DEFAULT ", Signed(CurrentNumber(part, key))});
        break;
    case Kind::Number:
        w.Line({u"PART !!", part.key, u" NUMERIC"});
        w.Line({quotedValue});
        w.Line({u"DEFAULT ", Signed(CurrentNumber(part, key))});
        break;
    case Kind::DropDown: {
        // Compared as signed, so a stored 0xFFFFFFFF selects an item numbered -1.
        const std::int64_t current = static_cast<std::int32_t>(CurrentNumber(part, key));
        w.Line({u"PART !!", part.key, u" DROPDOWNLIST REQUIRED"});
        w.Line({quotedValue});
        w.Line({u"ITEMLIST"});
        for (const Item& item : part.items)
            w.Line({u"NAME !!", item.key, item.tabs, u"VALUE NUMERIC ", Decimal(item.number),
                    item.number == current ? u" DEFAULT" : u""});
        w.Line({u"END ITEMLIST"});
        break;
    }
    case Kind::Text:
        w.Line({u"PART !!", part.key, u" EDITTEXT"});
        w.Line({quotedValue});
        w.Line({u"DEFAULT \"", CurrentText(part, key, settings), u"\""});
        break;
    }
    w.Line({u"END PART"});
    w.Commented(false);
}

void WritePolicy(Writer& w, const Policy& policy, SettingsSource& settings) {
    const std::unique_ptr<SettingsKey> key = settings.OpenKey(policy.subkey);
    // A key that is missing or cannot be opened drops the whole policy, its POLICY and KEYNAME
    // lines included.
    if (!key) return;
    w.Line({u"POLICY !!", policy.key});
    w.Line({u"EXPLAIN !!", policy.key, u"_Explain"});
    w.Line({u"KEYNAME \"", kKeyPrefix, policy.subkey, u"\""});
    for (const Part& part : policy.parts) WritePart(w, part, *key, settings);
    w.Line({u"END POLICY"});
}

void WriteCategory(Writer& w, std::size_t index, SettingsSource& settings) {
    const auto& categories = Categories();
    const Category& category = categories[index];
    w.Line({u"CATEGORY !!", category.key});
    for (std::size_t i = category.firstPolicy; i < category.firstPolicy + category.policyCount; ++i)
        WritePolicy(w, Policies()[i], settings);
    // Children are searched only after this category's index, which relies on every parent
    // preceding its children in Categories().
    for (std::size_t child = index + 1; child < categories.size(); ++child)
        if (categories[child].parent == category.key) WriteCategory(w, child, settings);
    w.Line({u"END CATEGORY"});
}

} // namespace

std::u16string BuildTemplate(SettingsSource& settings, StringTable& strings) {
    std::u16string out;
    Writer w(out);
    w.Line({u"CLASS MACHINE"});
    // Index 0 is taken as the top; a category not reachable from it is never written.
    WriteCategory(w, 0, settings);
    w.Line({u"[strings]"});
    for (const StringEntry& entry : Strings()) w.Line({entry.key, u"=\"", StringText(entry, settings, strings), u"\""});
    return out;
}

std::string TemplateFileBytes(std::u16string_view text, const Narrow& narrow) {
    std::u16string crlf;
    // Each '\n' gets a '\r' before it, so "A\nB" becomes "A\r\nB"; the reserve allows for one CR
    // per 16 characters.
    crlf.reserve(text.size() + text.size() / 16);
    for (char16_t c : text) {
        if (c == u'\n') crlf += u'\r';
        crlf += c;
    }
    return narrow(crlf);
}

} // namespace policy
