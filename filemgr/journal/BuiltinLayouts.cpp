#include "BuiltinLayouts.h"

#include <cstring>

namespace {

struct Key {
    unsigned char vk, scan;
    char plain, shifted;  // 0: no character
};

// Character keys, in the order in which a character is looked up: the first
// key that gives it wins, as it does in the system's own lookup.
constexpr Key kUsCharacterKeys[] = {
    {'0', 0x0B, '0', ')'}, {'1', 0x02, '1', '!'}, {'2', 0x03, '2', '@'}, {'3', 0x04, '3', '#'},
    {'4', 0x05, '4', '$'}, {'5', 0x06, '5', '%'}, {'6', 0x07, '6', '^'}, {'7', 0x08, '7', '&'},
    {'8', 0x09, '8', '*'}, {'9', 0x0A, '9', '('},
    {0xBA, 0x27, ';', ':'}, {0xBB, 0x0D, '=', '+'}, {0xBC, 0x33, ',', '<'}, {0xBD, 0x0C, '-', '_'},
    {0xBE, 0x34, '.', '>'}, {0xBF, 0x35, '/', '?'}, {0xC0, 0x29, '`', '~'}, {0xDB, 0x1A, '[', '{'},
    {0xDC, 0x2B, '\\', '|'}, {0xDD, 0x1B, ']', '}'}, {0xDE, 0x28, '\'', '"'}, {0xE2, 0x56, '\\', '|'},
};

constexpr Key kJapaneseCharacterKeys[] = {
    {'0', 0x0B, '0', 0},   {'1', 0x02, '1', '!'}, {'2', 0x03, '2', '"'}, {'3', 0x04, '3', '#'},
    {'4', 0x05, '4', '$'}, {'5', 0x06, '5', '%'}, {'6', 0x07, '6', '&'}, {'7', 0x08, '7', '\''},
    {'8', 0x09, '8', '('}, {'9', 0x0A, '9', ')'},
    {0xBA, 0x28, ':', '*'}, {0xBB, 0x27, ';', '+'}, {0xBC, 0x33, ',', '<'}, {0xBD, 0x0C, '-', '='},
    {0xBE, 0x34, '.', '>'}, {0xBF, 0x35, '/', '?'}, {0xC0, 0x1A, '@', '`'}, {0xDB, 0x1B, '[', '{'},
    {0xDC, 0x7D, '\\', '|'}, {0xDD, 0x2B, ']', '}'}, {0xDE, 0x0D, '^', '~'}, {0xE2, 0x73, '\\', '_'},
};

// Letters in QWERTY order of their virtual keys A..Z.
constexpr unsigned char kLetterScans[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Keys found after the main block: space, the numeric pad and the control characters.
constexpr Key kCommonKeys[] = {
    {0x20, 0x39, ' ', ' '},   {0x6A, 0x37, '*', '*'},   {0x6B, 0x4E, '+', '+'},
    {0x6D, 0x4A, '-', '-'},   {0x6E, 0x53, '.', '.'},   {0x6F, 0x35, '/', '/'},
    {0x60, 0x52, '0', 0},     {0x61, 0x4F, '1', 0},     {0x62, 0x50, '2', 0},
    {0x63, 0x51, '3', 0},     {0x64, 0x4B, '4', 0},     {0x65, 0x4C, '5', 0},
    {0x66, 0x4D, '6', 0},     {0x67, 0x47, '7', 0},     {0x68, 0x48, '8', 0},
    {0x69, 0x49, '9', 0},     {0x08, 0x0E, '\b', '\b'}, {0x09, 0x0F, '\t', '\t'},
    {0x0D, 0x1C, '\r', '\r'}, {0x1B, 0x01, 0x1B, 0x1B}, {0x03, 0x46, 0x03, 0x03},
};

// Keys without characters: virtual key, scan code.
constexpr unsigned char kOtherScans[][2] = {
    {0x0C, 0x4C}, {0x10, 0x2A}, {0x11, 0x1D}, {0x12, 0x38}, {0x14, 0x3A}, {0x21, 0x49},
    {0x22, 0x51}, {0x23, 0x4F}, {0x24, 0x47}, {0x25, 0x4B}, {0x26, 0x48}, {0x27, 0x4D},
    {0x28, 0x50}, {0x2C, 0x54}, {0x2D, 0x52}, {0x2E, 0x53}, {0x5B, 0x5B}, {0x5C, 0x5C},
    {0x5D, 0x5D}, {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F},
    {0x75, 0x40}, {0x76, 0x41}, {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57},
    {0x7B, 0x58}, {0x90, 0x45}, {0x91, 0x46}, {0xA0, 0x2A}, {0xA1, 0x36}, {0xA2, 0x1D},
    {0xA3, 0x1D}, {0xA4, 0x38}, {0xA5, 0x38},
};

// The Japanese keyboard's own keys: conversion, kana, alphanumeric, half/full width.
constexpr unsigned char kJapaneseOnlyScans[][2] = {
    {0x1C, 0x79}, {0x1D, 0x7B}, {0xF0, 0x3A}, {0xF2, 0x70}, {0xF3, 0x29}, {0xF4, 0x29},
};

}  // namespace

BuiltinLayout::BuiltinLayout(Kind kind) {
    std::memset(scan_, 0, sizeof scan_);
    std::memset(plain_, 0, sizeof plain_);
    std::memset(shifted_, 0, sizeof shifted_);
    for (auto& k : keyOf_) k = -1;

    auto add = [this](const Key& k) {
        scan_[k.vk] = k.scan;
        plain_[k.vk] = static_cast<unsigned char>(k.plain);
        shifted_[k.vk] = static_cast<unsigned char>(k.shifted);
        const auto p = static_cast<unsigned char>(k.plain), s = static_cast<unsigned char>(k.shifted);
        if (p && keyOf_[p] == -1) keyOf_[p] = std::int16_t(k.vk);
        if (s && keyOf_[s] == -1) keyOf_[s] = std::int16_t(0x100 | k.vk);
    };

    const bool japanese = kind == Kind::Japanese;
    for (const Key& k : japanese ? kJapaneseCharacterKeys : kUsCharacterKeys) add(k);
    for (int i = 0; i < 26; ++i) {
        const unsigned char vk = static_cast<unsigned char>('A' + i);
        scan_[vk] = kLetterScans[i];
        plain_[vk] = vk;  // the layout names letter keys by their capital
        shifted_[vk] = vk;
        keyOf_['a' + i] = std::int16_t(vk);
        keyOf_['A' + i] = std::int16_t(0x100 | vk);
    }
    for (const Key& k : kCommonKeys) add(k);
    for (const auto& vs : kOtherScans) scan_[vs[0]] = vs[1];
    if (japanese)
        for (const auto& vs : kJapaneseOnlyScans) scan_[vs[0]] = vs[1];

    // Control characters come from Ctrl with a letter or a bracket key.
    for (int c = 1; c <= 26; ++c)
        if (keyOf_[c] == -1) keyOf_[c] = std::int16_t(0x200 | ('A' + c - 1));
    keyOf_[int('\n')] = 0x200 | 0x0D;
    keyOf_[0x1C] = 0x200 | 0xDC;
    keyOf_[0x1D] = 0x200 | 0xDD;
    keyOf_[0x7F] = 0x200 | 0x08;
}

unsigned BuiltinLayout::MapKey(unsigned code, unsigned mapType) const {
    if (code > 0xFF) return 0;
    switch (mapType) {
    case kVkToScan:
        return scan_[code];
    case kVkToChar:
        return plain_[code];
    default:
        return 0;
    }
}

std::int16_t BuiltinLayout::KeyForChar(char ch) const {
    return keyOf_[static_cast<unsigned char>(ch)];
}

const KeyboardLayout& UsLayout() {
    static const BuiltinLayout layout(BuiltinLayout::Kind::US);
    return layout;
}

const KeyboardLayout& JapaneseLayout() {
    static const BuiltinLayout layout(BuiltinLayout::Kind::Japanese);
    return layout;
}
