#include "PolicyDefinitions.h"

#include "PolicyTable.h"
#include "Utf8.h"

#include <map>
#include <memory>

namespace policy {
namespace {

constexpr std::string_view kSchemaNamespace = "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions";
// The target namespace names this family's definitions among all others in a
// Central Store: it must never change, or policies set with an older file
// would no longer be recognised.
constexpr std::string_view kTargetPrefix = "parvion";
constexpr std::string_view kTargetNamespace = "Oravel.Policies.ParvionManager";
constexpr std::u16string_view kSupportedKey = u"SUPPORTED_ParvionManager";

// XML 1.0 cannot carry most control characters even as references; a stored
// text holding one still gives a file every parser reads.
bool XmlChar(char16_t c) { return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == 0x09 || c == 0x0A || c == 0x0D; }

// Escaped text; line breaks and tabs as references, so that no parser's
// normalisation changes them.
std::string Escape(std::u16string_view text) {
    std::u16string clean;
    clean.reserve(text.size());
    for (char16_t c : text) clean += XmlChar(c) ? c : u'\uFFFD';
    std::string out;
    for (char c : utf8::FromUtf16(clean)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Ascii(std::u16string_view text) { return utf8::FromUtf16(text); }

std::string Unsigned(std::uint32_t value) { return std::to_string(value); }

// The revision follows the template version, so that a newer export replaces
// an older one in the editor's eyes. The schema allows at most 4 digits before
// the dot and 5 after it: versions up to 99,999 keep the "1.<version>" of the
// files written so far, each further 100,000 raise the part before the dot,
// and the highest revision the schema allows is where it stops.
std::string Revision(SettingsSource& settings) {
    constexpr std::uint32_t kMinorSpan = 100000, kMaxMajor = 9999;
    const std::uint32_t version = settings.TemplateVersion();
    const std::uint32_t major = 1 + version / kMinorSpan;
    if (major > kMaxMajor) return Unsigned(kMaxMajor) + "." + Unsigned(kMinorSpan - 1);
    return Unsigned(major) + "." + Unsigned(version % kMinorSpan);
}

// A spin box's default within its bounds: the nearest one for a stored number
// outside them, read signed as the template shows it.
std::int64_t SpinDefault(const Part& part, SettingsKey& key) {
    const std::int64_t stored = static_cast<std::int32_t>(CurrentNumber(part, key));
    return stored < part.min ? part.min : stored > part.max ? part.max : stored;
}

class Xml {
public:
    void Line(int depth, std::string_view text) {
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
        out_ += text;
        out_ += "\r\n";
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

std::string Root(std::string_view element, SettingsSource& settings) {
    return "<" + std::string(element) +
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " revision=\"" + Revision(settings) + "\" schemaVersion=\"1.0\" xmlns=\"" + std::string(kSchemaNamespace) +
           "\">";
}

std::string StringRef(std::u16string_view key) { return "$(string." + Ascii(key) + ")"; }

void WriteElement(Xml& x, const Part& part) {
    const std::string ids = "id=\"" + Ascii(part.key) + "\" valueName=\"" + Ascii(part.value) + "\"";
    switch (part.kind) {
    case Kind::CheckBox:
        x.Line(4, "<boolean " + ids + ">");
        x.Line(5, "<trueValue><decimal value=\"1\" /></trueValue>");
        x.Line(5, "<falseValue><decimal value=\"0\" /></falseValue>");
        x.Line(4, "</boolean>");
        break;
    case Kind::Spin:
        x.Line(4, "<decimal " + ids + " minValue=\"" + std::to_string(part.min) + "\" maxValue=\"" +
                      std::to_string(part.max) + "\" />");
        break;
    case Kind::Number:
        // No bounds in the template: any 32-bit number (the schema's default maximum is 9999).
        x.Line(4, "<decimal " + ids + " minValue=\"0\" maxValue=\"4294967295\" />");
        break;
    case Kind::DropDown:
        x.Line(4, "<enum " + ids + " required=\"true\">");
        for (const Item& item : part.items) {
            x.Line(5, "<item displayName=\"" + StringRef(item.key) + "\">");
            x.Line(6, "<value><decimal value=\"" + std::to_string(item.number) + "\" /></value>");
            x.Line(5, "</item>");
        }
        x.Line(4, "</enum>");
        break;
    case Kind::Text:
        x.Line(4, "<text " + ids + " maxLength=\"" + std::to_string(MaxTextLength(part)) + "\" />");
        break;
    }
}

void WritePolicy(Xml& x, const Policy& policy, std::u16string_view category) {
    const std::string name = Ascii(policy.key);
    x.Line(2, "<policy name=\"" + name + "\" class=\"Machine\" displayName=\"" + StringRef(policy.key) +
                  "\" explainText=\"" + StringRef(std::u16string(policy.key) + u"_Explain") +
                  "\" presentation=\"$(presentation." + name + ")\" key=\"" +
                  Escape(std::u16string(kKeyPrefix) + std::u16string(policy.subkey)) + "\">");
    x.Line(3, "<parentCategory ref=\"" + Ascii(category) + "\" />");
    x.Line(3, "<supportedOn ref=\"" + Ascii(kSupportedKey) + "\" />");
    x.Line(3, "<elements>");
    for (const Part& part : policy.parts)
        if (!part.commented) WriteElement(x, part);
    x.Line(3, "</elements>");
    x.Line(2, "</policy>");
}

// The labels of the parts, by string key, in the table's language.
std::map<std::u16string_view, std::u16string> Texts(SettingsSource& settings, StringTable& strings) {
    std::map<std::u16string_view, std::u16string> texts;
    for (const StringEntry& entry : Strings()) texts[entry.key] = StringText(entry, settings, strings);
    return texts;
}

// The template language reads the two characters \n as a line break; the
// definitions carry the break itself.
std::u16string WithLineBreaks(std::u16string text) {
    for (auto at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 1))
        text.replace(at, 2, u"\n");
    return text;
}

void WritePresentationControl(Xml& x, const Part& part, const std::u16string& label, SettingsKey& key,
                              SettingsSource& settings) {
    const std::string ref = "refId=\"" + Ascii(part.key) + "\"";
    switch (part.kind) {
    case Kind::CheckBox:
        x.Line(4, "<checkBox " + ref + " defaultChecked=\"" + (CurrentNumber(part, key) == 1 ? "true" : "false") +
                      "\">" + Escape(label) + "</checkBox>");
        break;
    case Kind::Spin:
    case Kind::Number: {
        const bool spin = part.kind == Kind::Spin;
        const std::string value = spin ? std::to_string(SpinDefault(part, key)) : Unsigned(CurrentNumber(part, key));
        x.Line(4, "<decimalTextBox " + ref + " defaultValue=\"" + value +
                      "\" spin=\"" + (spin ? "true" : "false") + "\"" +
                      (spin ? " spinStep=\"" + std::to_string(part.step) + "\"" : std::string()) + ">" +
                      Escape(label) + "</decimalTextBox>");
        break;
    }
    case Kind::DropDown: {
        // The default item is given by its place in the list; a stored number
        // that no item has marks none, as in the template.
        const std::int64_t current = static_cast<std::int32_t>(CurrentNumber(part, key));
        std::string defaultItem;
        for (std::size_t i = 0; i < part.items.size(); ++i)
            if (part.items[i].number == current) defaultItem = " defaultItem=\"" + std::to_string(i) + "\"";
        x.Line(4, "<dropdownList " + ref + " noSort=\"true\"" + defaultItem + ">" + Escape(label) + "</dropdownList>");
        break;
    }
    case Kind::Text: {
        const std::u16string text = CurrentText(part, key, settings);
        x.Line(4, "<textBox " + ref + ">");
        x.Line(5, "<label>" + Escape(label) + "</label>");
        if (!text.empty()) x.Line(5, "<defaultValue>" + Escape(text) + "</defaultValue>");
        x.Line(4, "</textBox>");
        break;
    }
    }
}

} // namespace

std::string BuildDefinitions(SettingsSource& settings) {
    Xml x;
    x.Line(0, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    x.Line(0, Root("policyDefinitions", settings));
    x.Line(1, "<policyNamespaces>");
    x.Line(2, "<target prefix=\"" + std::string(kTargetPrefix) + "\" namespace=\"" + std::string(kTargetNamespace) +
                  "\" />");
    x.Line(1, "</policyNamespaces>");
    x.Line(1, "<resources minRequiredRevision=\"" + Revision(settings) + "\" />");
    x.Line(1, "<supportedOn>");
    x.Line(2, "<definitions>");
    x.Line(3, "<definition name=\"" + Ascii(kSupportedKey) + "\" displayName=\"" + StringRef(kSupportedKey) + "\" />");
    x.Line(2, "</definitions>");
    x.Line(1, "</supportedOn>");
    x.Line(1, "<categories>");
    for (const Category& category : Categories()) {
        const std::string head = "<category name=\"" + Ascii(category.key) + "\" displayName=\"" +
                                 StringRef(category.key) + "\"";
        if (category.parent.empty()) {
            x.Line(2, head + " />");
        } else {
            x.Line(2, head + ">");
            x.Line(3, "<parentCategory ref=\"" + Ascii(category.parent) + "\" />");
            x.Line(2, "</category>");
        }
    }
    x.Line(1, "</categories>");
    x.Line(1, "<policies>");
    for (const Category& category : Categories())
        for (std::size_t i = category.firstPolicy; i < category.firstPolicy + category.policyCount; ++i)
            if (settings.OpenKey(Policies()[i].subkey)) WritePolicy(x, Policies()[i], category.key);
    x.Line(1, "</policies>");
    x.Line(0, "</policyDefinitions>");
    return x.Take();
}

std::string BuildDefinitionResources(SettingsSource& settings, StringTable& strings) {
    const auto texts = Texts(settings, strings);
    Xml x;
    x.Line(0, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    x.Line(0, Root("policyDefinitionResources", settings));
    x.Line(1, "<displayName>" + Escape(strings.Load(IDS_DEFINITIONS_NAME)) + "</displayName>");
    x.Line(1, "<description>" + Escape(strings.Load(IDS_DEFINITIONS_DESCRIPTION)) + "</description>");
    x.Line(1, "<resources>");
    x.Line(2, "<stringTable>");
    x.Line(3, "<string id=\"" + Ascii(kSupportedKey) + "\">" + Escape(strings.Load(IDS_DEFINITIONS_SUPPORTED)) +
                  "</string>");
    for (const StringEntry& entry : Strings())
        x.Line(3, "<string id=\"" + Ascii(entry.key) + "\">" + Escape(WithLineBreaks(texts.at(entry.key))) +
                      "</string>");
    x.Line(2, "</stringTable>");
    x.Line(2, "<presentationTable>");
    for (const Policy& policy : Policies()) {
        const std::unique_ptr<SettingsKey> key = settings.OpenKey(policy.subkey);
        if (!key) continue;
        x.Line(3, "<presentation id=\"" + Ascii(policy.key) + "\">");
        for (const Part& part : policy.parts)
            if (!part.commented) WritePresentationControl(x, part, texts.at(part.key), *key, settings);
        x.Line(3, "</presentation>");
    }
    x.Line(2, "</presentationTable>");
    x.Line(1, "</resources>");
    x.Line(0, "</policyDefinitionResources>");
    return x.Take();
}

} // namespace policy
