// libFuzzer target for the Base64 variant: the decoder on arbitrary text,
// and the encoder on the same bytes followed by a round trip through the decoder.
#include "encoding/Base64.h"
#include "encoding/Cipher.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Decoder: any terminated text. Check the output bound: at most 3 bytes per 4 values,
    // plus one final group of missing values.
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t textLen = std::char_traits<char>::length(text.c_str());  // up to first NUL
    Base64Decode dec;
    dec.Decode(text.c_str());
    if (dec.Data().size() > 3 * (textLen / 4 + 1)) std::abort();

    // Encoder round trip on the raw bytes.
    Base64Encode enc;
    enc.Add(data, size / 2);
    enc.Add(data + size / 2, size - size / 2);
    const std::string encoded = enc.Encode();
    if (encoded.size() != 4 * ((size + 2) / 3)) std::abort();
    for (char c : encoded) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '+' || c == '-' || c == '=';
        if (!ok) std::abort();
    }
    Base64Decode back;
    back.Decode(encoded.c_str());
    const auto& out = back.Data();
    if (out.size() != size) std::abort();
    for (std::size_t i = 0; i < size; ++i)
        if (out[i] != data[i]) std::abort();

    // Cipher involution on the same bytes.
    if (size > 0) {
        std::string buf(reinterpret_cast<const char*>(data), size);
        auto* p = reinterpret_cast<std::uint8_t*>(buf.data());
        if (Cipher(kJournalKey, p, size) != 0 || Cipher(kJournalKey, p, size) != 0) std::abort();
        if (buf.compare(0, size, reinterpret_cast<const char*>(data), size) != 0) std::abort();
    }
    return 0;
}
