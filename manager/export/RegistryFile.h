#pragma once
// Registry files as the registry editor exports them: UTF-16LE, a byte-order
// mark, the header line, then key sections. Several exports become one file
// that imports in one go.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace regfile {

inline constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";

// The key sections of one export's file bytes, without the blank lines around
// them; nothing when the bytes are not a complete export of at least one key.
std::optional<std::u16string> KeySections(std::string_view fileBytes);

// One registry file: a single byte-order mark and header line, then each
// export's sections in the given order, a blank line before each.
std::string MergeExports(const std::vector<std::u16string>& sections);

// A value as the registry keeps it: its type number (1 REG_SZ, 2 REG_EXPAND_SZ,
// 4 REG_DWORD, 7 REG_MULTI_SZ, ...) and its data bytes; texts are UTF-16LE
// with their terminator.
struct Value {
    std::uint32_t type = 0;
    std::string data;
};

struct Key {
    std::u16string path;  // as the section names it, e.g. HKEY_LOCAL_MACHINE\SOFTWARE\...
    std::vector<std::pair<std::u16string, Value>> values;  // "" is the key's default value
};

// The keys of a registry file, each once, in the order they first appear.
class Registry {
public:
    Registry() = default;
    explicit Registry(std::vector<Key> keys);

    const std::vector<Key>& Keys() const { return keys_; }

    // Registry names ignore letter case.
    const Key* Find(std::u16string_view path) const;
    static const Value* Find(const Key& key, std::u16string_view name);

private:
    std::vector<Key> keys_;
    // Whole hives hold hundreds of thousands of keys: found by folded path.
    std::unordered_map<std::u16string, std::size_t> index_;
};

struct ParseError {
    std::size_t line = 0;  // 1-based; 0 when the file as a whole is wrong
    std::string message;
};

// Reads the values of a registry file as the registry editor writes it:
// UTF-16LE with its byte-order mark and header, CR LF or LF line ends, key
// sections, quoted names, "texts" with their escapes, dword:, hex: and hex(N):
// data with line continuations, and deletions. Files joined one after another
// (each with its own mark and header) read as one.
std::optional<Registry> ReadRegistryFile(std::string_view fileBytes, ParseError& error);

} // namespace regfile
