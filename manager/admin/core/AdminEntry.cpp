#include "admin/core/AdminEntry.h"

#include "encoding/Base64.h"
#include "encoding/Cipher.h"

#include <cstdint>
#include <vector>

namespace admin {

std::u16string EncodeEntry(std::u16string_view name, const AnsiCodePage& codePage) {
    std::string ansi;
    if (name.empty() || !codePage.ToAnsi(name, ansi) || ansi.empty()) return {};
    // Every entry is enciphered from a freshly seeded keystream, so equal names
    // give equal texts and each entry deciphers on its own.
    std::vector<std::uint8_t> bytes(ansi.begin(), ansi.end());
    if (Cipher(kAdminKey, bytes.data(), bytes.size()) != 0) return {};
    Base64Encode encoder;
    encoder.Add(bytes.data(), bytes.size());
    const std::string text = encoder.Encode();
    if (text.size() > kMaxStoredChars) return {};
    return std::u16string(text.begin(), text.end());
}

std::u16string DecodeEntry(std::u16string_view stored, const AnsiCodePage& codePage) {
    if (stored.empty()) return {};
    std::string text;
    // A text that someone put there by hand may not convert exactly; what does
    // convert is still decoded, the decoder skips what is not its alphabet.
    codePage.ToAnsi(stored, text);
    Base64Decode decoder;
    decoder.Decode(text.c_str());
    std::vector<std::uint8_t> bytes = decoder.Data();
    if (bytes.empty() || Cipher(kAdminKey, bytes.data(), bytes.size()) != 0) return {};
    // Names are C strings everywhere they go (the libraries, the controls):
    // a stray NUL ends one.
    std::string_view ansi(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ansi = ansi.substr(0, ansi.find('\0'));
    return codePage.FromAnsi(ansi);
}

} // namespace admin
