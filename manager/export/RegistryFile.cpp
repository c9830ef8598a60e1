/*
 * Reads and writes registry editor exports as raw bytes. The first part checks one export, cuts
 * out its key sections, and joins several exports into one UTF-16LE file with a single mark and
 * header. The second part parses such a file: ReadRegistryFile decodes the text and splits it into
 * lines, then Reader walks them once. Key sections go to a KeySet that tracks additions and
 * subtree deletions, and values are written into the current key. The surviving keys become a
 * Registry indexed by folded path, and a parse failure leaves its 1-based line and message in the
 * caller's ParseError.
 */
#include "RegistryFile.h"

#include <map>

namespace regfile {
namespace {

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// Only the little-endian mark FF FE is accepted.
bool HasByteOrderMark(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// The UTF-16LE text after the byte-order mark; the caller has checked both the
// mark and an even length.
std::u16string TextAfterMark(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

// Low byte first, so u"A" becomes 41 00; no terminator is added here.
std::string Utf16Bytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

} // namespace

std::optional<std::u16string> KeySections(std::string_view bytes) {
    // An odd length cannot hold whole UTF-16 units, so it is refused before decoding.
    if (bytes.size() % 2 != 0 || !HasByteOrderMark(bytes)) return std::nullopt;
    const std::u16string text = TextAfterMark(bytes);

    const std::size_t headerEnd = kHeader.size();
    // The header must be followed directly by a line end, so a first line that merely starts with
    // the header text is refused.
    if (text.compare(0, headerEnd, kHeader) != 0 || headerEnd >= text.size() || !IsLineEnd(text[headerEnd]))
        return std::nullopt;
    // The blank lines after the header and at the end are stripped, so header CR LF CR LF "[K]" CR
    // LF CR LF yields just "[K]".
    std::size_t first = headerEnd;
    while (first < text.size() && IsLineEnd(text[first])) ++first;
    std::size_t last = text.size();
    while (last > first && IsLineEnd(text[last - 1])) --last;
    // An export that was cut short ends inside a line; a complete one ends with a line end.
    if (first >= last || text[first] != u'[' || last == text.size()) return std::nullopt;
    return text.substr(first, last - first);
}

std::string MergeExports(const std::vector<std::u16string>& sections) {
    // Each section gets a CR LF before and after it, so two sections give the header, a blank
    // line, the first section, a blank line, and the second section.
    std::u16string text(kHeader);
    text += u"\r\n";
    for (const auto& s : sections) {
        text += u"\r\n";
        text += s;
        text += u"\r\n";
    }
    // One mark goes in front of the whole text, and the sections carry no mark or header of their
    // own.
    return "\xFF\xFE" + Utf16Bytes(text);
}

} // namespace regfile

// ------------------------------------------------------------ value reader

namespace regfile {
namespace {

// Only ASCII letters fold, so names that differ only in the case of other letters compare as
// different.
char16_t Fold(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// -1 marks a character that is not a hex digit, and every caller tests for it before using the
// value.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The path as every comparison of registry names sees it.
std::u16string Folded(std::u16string_view path) {
    std::u16string folded(path);
    for (char16_t& c : folded) c = Fold(c);
    return folded;
}

// The keys read so far. A deletion takes the key's whole subtree, as the
// registry editor's import does; with paths kept in folded order a subtree is
// one run of the map, so neither adding nor deleting looks at every key.
class KeySet {
public:
    Key* FindOrAdd(std::u16string_view path) {
        // The map value is the slot index, so slot order records first appearance; a key deleted
        // and then named again gets a new slot at the end.
        auto [at, added] = live_.try_emplace(Folded(path), slots_.size());
        if (added) slots_.push_back(Key{std::u16string(path), {}});
        // The pointer points into slots_ and is valid only until the next FindOrAdd grows the
        // vector; Reader holds it only until the next section line.
        return &*slots_[at->second];
    }

    void DeleteTree(std::u16string_view path) {
        const std::u16string folded = Folded(path);
        Forget(live_.find(folded));
        // Below `path`: every folded path from "path\" up to "path]" (']' follows '\').
        auto below = live_.lower_bound(folded + u'\\');
        // Deleting HKLM\A removes HKLM\A\B but keeps HKLM\AB, because 'B' sorts before '\', and
        // keeps HKLM\A_x, because '_' sorts after ']'.
        const auto end = live_.lower_bound(folded + u']');
        while (below != end) below = Forget(below);
    }

    // The keys left, in the order they first appeared.
    std::vector<Key> Take() {
        std::vector<Key> keys;
        keys.reserve(live_.size());
        // Cleared slots are deleted keys, and the survivors keep their first-appearance order;
        // live_ holds exactly the survivors, so its size is the count.
        for (auto& slot : slots_)
            if (slot) keys.push_back(std::move(*slot));
        return keys;
    }

private:
    using Live = std::map<std::u16string, std::size_t>;

    Live::iterator Forget(Live::iterator at) {
        // Forgetting a path that was never read does nothing.
        if (at == live_.end()) return at;
        slots_[at->second].reset();
        // Returns the next entry so that DeleteTree can keep walking its range.
        return live_.erase(at);
    }

    Live live_;
    std::vector<std::optional<Key>> slots_;
};

class Reader {
public:
    Reader(std::vector<std::u16string_view> lines, ParseError& error) : lines_(std::move(lines)), error_(error) {}

    std::optional<Registry> Read() {
        KeySet keys;
        Key* current = nullptr;
        bool skipping = false;  // inside a deleted key's section
        // Starts at the second line because ReadRegistryFile has already checked the first as the
        // header; HexBytes may advance index_ over continuation lines, and the loop then resumes
        // after them.
        for (index_ = 1; index_ < lines_.size(); ++index_) {
            std::u16string_view line = lines_[index_];
            // A file joined on later brings its own mark, which decodes as U+FEFF at the start of
            // its header line; the mark is dropped here and the header is then skipped.
            if (!line.empty() && line.front() == u'\uFEFF') line.remove_prefix(1);
            line = Trim(line);
            if (line.empty() || line.front() == u';' || line == kHeader) continue;
            if (line.front() == u'[') {
                // The length check refuses "[]", so the path below is never empty and its front
                // can be read.
                if (line.back() != u']' || line.size() < 3) return Fail("a key section must end with ']'");
                std::u16string_view path = line.substr(1, line.size() - 2);
                skipping = path.front() == u'-';
                // Clearing current means the values in a deletion section are skipped and cannot
                // land in the previous key.
                current = nullptr;
                if (skipping) keys.DeleteTree(path.substr(1));
                else current = keys.FindOrAdd(path);
                continue;
            }
            if (skipping) continue;
            if (!current) return Fail("a value comes before any key section");
            if (!ReadValue(line, *current)) return std::nullopt;
        }
        return Registry(keys.Take());
    }

private:
    std::nullopt_t Fail(std::string message) {
        // The stored line is 1-based, and returning nullopt_t lets both Read and the bool helpers
        // use this.
        error_ = {index_ + 1, std::move(message)};
        return std::nullopt;
    }

    bool Failed(std::string message) {
        Fail(std::move(message));
        return false;
    }

    // A quoted text with the escapes \\ and \" (and \n, \r as some exports write
    // line breaks); `at` moves past the closing quote.
    bool Quoted(std::u16string_view line, std::size_t& at, std::u16string& out) {
        if (at >= line.size() || line[at] != u'"') return Failed("expected a text in double quotes");
        for (++at; at < line.size(); ++at) {
            const char16_t c = line[at];
            if (c == u'"') {
                ++at;
                return true;
            }
            if (c != u'\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the text unclosed.
            if (++at >= line.size()) break;
            switch (line[at]) {
            case u'\\': out += u'\\'; break;
            case u'"': out += u'"'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            default: return Failed("unknown escape in a quoted text");
            }
        }
        return Failed("a quoted text is not closed");
    }

    // Hex bytes "aa,bb,..." that may go on over lines ending in a backslash.
    bool HexBytes(std::u16string_view data, std::string& out) {
        for (;;) {
            bool more = false;
            data = Trim(data);
            // A trailing backslash means the list goes on in the next line, which is how the
            // editor wraps long hex data.
            if (!data.empty() && data.back() == u'\\') {
                more = true;
                data.remove_suffix(1);
                data = Trim(data);
            }
            while (!data.empty()) {
                // Each byte takes exactly two digits, so "a,0b" fails.
                if (data.size() < 2 || HexDigit(data[0]) < 0 || HexDigit(data[1]) < 0)
                    return Failed("expected hex bytes such as 0a,1b");
                out.push_back(static_cast<char>(HexDigit(data[0]) * 16 + HexDigit(data[1])));
                data.remove_prefix(2);
                data = Trim(data);
                if (data.empty()) break;
                if (data.front() != u',') return Failed("hex bytes must be separated by commas");
                data.remove_prefix(1);
                data = Trim(data);
                // A trailing comma is allowed only before a continuation, as in "0a,1b,\".
                if (data.empty() && !more) return Failed("a hex byte list ends with a comma");
            }
            if (!more) return true;
            if (index_ + 1 >= lines_.size()) return Failed("the file ends inside a continued line");
            // Advancing index_ makes a later error report the continuation line, and makes Read
            // skip the lines consumed here.
            data = lines_[++index_];
        }
    }

    bool ReadValue(std::u16string_view line, Key& key) {
        std::u16string name;
        std::size_t at = 0;
        // "@" is the default value, kept under the empty name.
        if (line.front() == u'@') {
            at = 1;
        } else if (!Quoted(line, at, name)) {
            return false;
        }
        const std::u16string_view rest = Trim(line.substr(at));
        if (rest.empty() || rest.front() != u'=') return Failed("expected '=' after the value name");
        const std::u16string_view data = Trim(rest.substr(1));

        std::optional<Value> value;
        // "-" removes any value of that name, ignoring ASCII case, and adds nothing; an absent
        // name is simply not found.
        if (data == u"-") {
            std::erase_if(key.values, [&](const auto& v) { return SameName(v.first, name); });
            return true;
        } else if (!data.empty() && data.front() == u'"') {
            std::u16string text;
            std::size_t end = 0;
            if (!Quoted(data, end, text)) return false;
            if (!Trim(data.substr(end)).empty()) return Failed("unexpected text after a quoted value");
            // Stored as REG_SZ in UTF-16LE with a two-byte terminator, so "ab" becomes 61 00 62 00
            // 00 00.
            value = Value{1, Utf16Bytes(text) + std::string(2, '\0')};
        } else if (data.substr(0, 6) == u"dword:") {
            const std::u16string_view digits = data.substr(6);
            // The limit of eight digits keeps the number within 32 bits.
            if (digits.empty() || digits.size() > 8) return Failed("a dword needs 1 to 8 hex digits");
            std::uint32_t number = 0;
            for (char16_t c : digits) {
                if (HexDigit(c) < 0) return Failed("a dword needs 1 to 8 hex digits");
                number = number * 16 + static_cast<std::uint32_t>(HexDigit(c));
            }
            std::string bytes;
            // Written little-endian, so dword:0000012c becomes 2C 01 00 00.
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
            value = Value{4, bytes};
        } else if (data.substr(0, 3) == u"hex") {
            std::u16string_view tail = data.substr(3);
            std::uint32_t type = 3;  // REG_BINARY
            if (!tail.empty() && tail.front() == u'(') {
                const std::size_t close = tail.find(u')');
                // close is the index of ')' within the tail, so positions 2 to 9 allow 1 to 8
                // digits: "hex(7):" gives type 7, and "hex():" fails.
                if (close == std::u16string_view::npos || close == 1 || close > 9)
                    return Failed("a hex type must be hex(N) with 1 to 8 hex digits");
                type = 0;
                for (char16_t c : tail.substr(1, close - 1)) {
                    if (HexDigit(c) < 0) return Failed("a hex type must be hex(N) with 1 to 8 hex digits");
                    type = type * 16 + static_cast<std::uint32_t>(HexDigit(c));
                }
                tail.remove_prefix(close + 1);
            }
            if (tail.empty() || tail.front() != u':') return Failed("expected ':' after hex");
            Value v{type, {}};
            if (!HexBytes(tail.substr(1), v.data)) return false;
            value = std::move(v);
        } else {
            return Failed("unknown kind of value data");
        }
        // A repeated name replaces the earlier data in place, so the value keeps its first
        // position.
        for (auto& existing : key.values)
            if (SameName(existing.first, name)) {
                existing.second = std::move(*value);
                return true;
            }
        key.values.emplace_back(std::move(name), std::move(*value));
        return true;
    }

    std::vector<std::u16string_view> lines_;
    ParseError& error_;
    std::size_t index_ = 0;
};

} // namespace

Registry::Registry(std::vector<Key> keys) : keys_(std::move(keys)) {
    index_.reserve(keys_.size());
    // KeySet has already merged paths that fold alike, so each folded path arrives here once.
    for (std::size_t i = 0; i < keys_.size(); ++i) index_.try_emplace(Folded(keys_[i].path), i);
}

const Key* Registry::Find(std::u16string_view path) const {
    const auto at = index_.find(Folded(path));
    return at == index_.end() ? nullptr : &keys_[at->second];
}

// A linear scan over the key's values that ignores ASCII case.
const Value* Registry::Find(const Key& key, std::u16string_view name) {
    for (const auto& [n, v] : key.values)
        if (SameName(n, name)) return &v;
    return nullptr;
}

std::optional<Registry> ReadRegistryFile(std::string_view bytes, ParseError& error) {
    error = {};
    // The mark is checked before the length, so an odd-length file without a mark reports the
    // missing mark.
    if (!HasByteOrderMark(bytes)) {
        error.message = "not a registry editor export: no UTF-16LE byte-order mark";
        return std::nullopt;
    }
    if (bytes.size() % 2 != 0) {
        error.message = "the file ends in the middle of a character";
        return std::nullopt;
    }
    const std::u16string text = TextAfterMark(bytes);
    std::vector<std::u16string_view> lines;
    const std::u16string_view all(text);
    // The loop runs up to and including start == size, so a text ending in '\n' gives a final
    // empty line, and an empty text gives one empty line.
    for (std::size_t start = 0; start <= all.size();) {
        std::size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos) end = all.size();
        std::u16string_view line = all.substr(start, end - start);
        // Stripping a trailing CR accepts both CR LF and bare LF line ends.
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    // Blanks around the header on the first line are tolerated.
    if (lines.empty() || Trim(lines[0]) != kHeader) {
        error = {1, "the first line must be \"Windows Registry Editor Version 5.00\""};
        return std::nullopt;
    }
    // The Reader fills `error` on failure; its lines are views into `text`, which lives until Read
    // returns.
    return Reader(std::move(lines), error).Read();
}

} // namespace regfile
