#pragma once
// The two journal record layouts, byte for byte as they lie in .rif and .iof
// files. Both are kept as raw little-endian bytes rather than C structs: the
// input record is a union on disk (a mouse record's dx shares bytes with a
// keyboard record's wVk and wScan), and lines of the text form that stop early
// rely on exactly that sharing.
#include <array>
#include <cstddef>
#include <cstdint>

namespace journal_bytes {
inline std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
inline std::uint16_t Get16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
}  // namespace journal_bytes

// Window messages and flags that journals carry.
enum : std::uint32_t {
    kWmKeyDown = 0x0100,
    kWmKeyUp = 0x0101,
    kWmMouseMove = 0x0200,
    kWmLButtonDown = 0x0201,
    kWmLButtonUp = 0x0202,
    kWmRButtonDown = 0x0204,
    kWmRButtonUp = 0x0205,
    kWmMButtonDown = 0x0207,
    kWmMButtonUp = 0x0208,
    kWmMouseWheel = 0x020A,

    kInputMouse = 0,
    kInputKeyboard = 1,

    kKeyEventDown = 0,
    kKeyEventUp = 2,
};

enum : std::uint8_t {
    kVkCancel = 3,
    kVkShift = 16,
    kVkCapital = 20,
    // The Japanese half-width/full-width key: typing it must not happen with Shift held.
    kVkOemAuto = 243,
};

// 20 bytes, the layout of the journal-hook event message.
struct MessageRecord {
    static constexpr std::size_t kSize = 20;
    std::array<std::uint8_t, kSize> bytes{};

    std::uint32_t Message() const { return journal_bytes::Get32(&bytes[0]); }
    std::uint32_t ParamL() const { return journal_bytes::Get32(&bytes[4]); }
    std::uint32_t ParamH() const { return journal_bytes::Get32(&bytes[8]); }
    std::uint32_t Time() const { return journal_bytes::Get32(&bytes[12]); }
    std::uint32_t Hwnd() const { return journal_bytes::Get32(&bytes[16]); }
    void SetMessage(std::uint32_t v) { journal_bytes::Put32(&bytes[0], v); }
    void SetParamL(std::uint32_t v) { journal_bytes::Put32(&bytes[4], v); }
    void SetParamH(std::uint32_t v) { journal_bytes::Put32(&bytes[8], v); }
    void SetTime(std::uint32_t v) { journal_bytes::Put32(&bytes[12], v); }
    void SetHwnd(std::uint32_t v) { journal_bytes::Put32(&bytes[16], v); }

    friend bool operator==(const MessageRecord&, const MessageRecord&) = default;
};

// 28 bytes, the 32-bit layout of the SendInput structure. Mouse and keyboard
// accessors read the same bytes differently; bytes 20-27 belong to mouse
// records only and keyboard records keep whatever the buffer held there.
struct InputRecord {
    static constexpr std::size_t kSize = 28;
    std::array<std::uint8_t, kSize> bytes{};

    std::uint32_t Type() const { return journal_bytes::Get32(&bytes[0]); }
    void SetType(std::uint32_t v) { journal_bytes::Put32(&bytes[0], v); }

    // Mouse (type 0).
    std::int32_t Dx() const { return std::int32_t(journal_bytes::Get32(&bytes[4])); }
    std::int32_t Dy() const { return std::int32_t(journal_bytes::Get32(&bytes[8])); }
    std::uint32_t MouseData() const { return journal_bytes::Get32(&bytes[12]); }
    std::uint32_t MouseFlags() const { return journal_bytes::Get32(&bytes[16]); }
    std::uint32_t MouseTime() const { return journal_bytes::Get32(&bytes[20]); }
    std::uint32_t MouseExtraInfo() const { return journal_bytes::Get32(&bytes[24]); }
    void SetDx(std::int32_t v) { journal_bytes::Put32(&bytes[4], std::uint32_t(v)); }
    void SetDy(std::int32_t v) { journal_bytes::Put32(&bytes[8], std::uint32_t(v)); }
    void SetMouseData(std::uint32_t v) { journal_bytes::Put32(&bytes[12], v); }
    void SetMouseFlags(std::uint32_t v) { journal_bytes::Put32(&bytes[16], v); }
    void SetMouseTime(std::uint32_t v) { journal_bytes::Put32(&bytes[20], v); }
    void SetMouseExtraInfo(std::uint32_t v) { journal_bytes::Put32(&bytes[24], v); }

    // Keyboard (type 1).
    std::uint16_t Vk() const { return journal_bytes::Get16(&bytes[4]); }
    std::uint16_t Scan() const { return journal_bytes::Get16(&bytes[6]); }
    std::uint32_t KeyFlags() const { return journal_bytes::Get32(&bytes[8]); }
    std::uint32_t KeyTime() const { return journal_bytes::Get32(&bytes[12]); }
    std::uint32_t KeyExtraInfo() const { return journal_bytes::Get32(&bytes[16]); }
    void SetVk(std::uint16_t v) { journal_bytes::Put16(&bytes[4], v); }
    void SetScan(std::uint16_t v) { journal_bytes::Put16(&bytes[6], v); }
    void SetKeyFlags(std::uint32_t v) { journal_bytes::Put32(&bytes[8], v); }
    void SetKeyTime(std::uint32_t v) { journal_bytes::Put32(&bytes[12], v); }
    void SetKeyExtraInfo(std::uint32_t v) { journal_bytes::Put32(&bytes[16], v); }

    friend bool operator==(const InputRecord&, const InputRecord&) = default;
};

// Journal kind as held by the hook handler: 1 is message records, anything else input records.
constexpr int kJournalKindMessage = 1;
constexpr int kJournalKindInput = 0;
