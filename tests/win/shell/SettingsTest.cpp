// Integration: the settings accessors against Wine's real registry, in a key of
// the test's own below Software\Oravel.
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The test's subkey lives below the same family key that the settings accessors use.
// kMissingSubkey must never exist, which SetUp asserts.
const std::wstring kFamily = L"Software\\Oravel";
const std::wstring kSubkey = L"PvSettingsTest";
const std::wstring kPath = kFamily + L"\\" + kSubkey;
const std::wstring kMissingSubkey = L"PvSettingsTestMissing";

bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Returns wide text as raw bytes, with or without the terminating null: "ab" gives 6 bytes with it
// and 4 without. The version without a terminator checks values stored that way.
std::vector<BYTE> TextBytes(const std::wstring& text, bool terminator) {
    const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(p, p + (text.size() + (terminator ? 1 : 0)) * sizeof(wchar_t));
}

std::vector<BYTE> RawBytes(const void* data, size_t size) {
    const auto* p = static_cast<const BYTE*>(data);
    return std::vector<BYTE>(p, p + size);
}

// Each test starts from an empty subkey and keeps raw_ open with full access. This lets the test
// store and inspect values directly, independently of the accessors under test.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        createdFamily_ = !KeyExists(kFamily);
        // Clears any values and subkeys left by an earlier run; the key itself may survive, and
        // the create call below then simply opens it.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPath.c_str());
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw_, nullptr),
                  ERROR_SUCCESS);
        ASSERT_FALSE(KeyExists(kFamily + L"\\" + kMissingSubkey));
    }
    // Closes raw_ before deleting, then removes the subkey's contents and the subkey. The family
    // key is deleted only when SetUp found it missing, and that delete fails while anything else
    // remains below it.
    void TearDown() override {
        if (raw_) RegCloseKey(raw_);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPath.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPath.c_str());
        if (createdFamily_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kFamily.c_str());  // only when empty again
    }

    void Store(const wchar_t* name, DWORD type, const std::vector<BYTE>& data) {
        ASSERT_EQ(RegSetValueExW(raw_, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
    }
    // Type and bytes as the registry holds them.
    std::pair<DWORD, std::vector<BYTE>> Stored(const wchar_t* name) {
        // A missing value reads as REG_NONE with no bytes, which the tests use to check that a
        // value is gone.
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(raw_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {REG_NONE, {}};
        std::vector<BYTE> data(size);
        RegQueryValueExW(raw_, name, nullptr, &type, data.data(), &size);
        return {type, data};
    }

    HKEY raw_ = nullptr;
    bool createdFamily_ = false;
};

// Each case overwrites the same value and reopens the key, so every read goes through
// OpenSettingsKey. Only REG_SZ text of up to 260 characters is accepted, with or without a stored
// terminator. Text of 261 characters, any other type, an absent value and a null key all give the
// default.
TEST_F(SettingsStore, ReadTextTakesOnlyPlainTextsOfUpTo260Characters) {
    const std::wstring longest(260, L'x');
    const std::wstring oneTooMany(261, L'y');
    const std::wstring multi = std::wstring(L"one") + L'\0' + L"two" + L'\0';
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        std::wstring expected;
    } cases[] = {
        {"plain text", REG_SZ, TextBytes(L"C:\\Journals", true), L"C:\\Journals"},
        {"Japanese text", REG_SZ, TextBytes(L"管理者", true), L"管理者"},
        {"empty text", REG_SZ, TextBytes(L"", true), L""},
        {"260 characters", REG_SZ, TextBytes(longest, true), longest},
        {"260 characters without terminator", REG_SZ, TextBytes(longest, false), longest},
        {"261 characters", REG_SZ, TextBytes(oneTooMany, true), L"default"},
        {"expandable text", REG_EXPAND_SZ, TextBytes(L"%TEMP%", true), L"default"},
        {"multi-string", REG_MULTI_SZ, TextBytes(multi, true), L"default"},
        {"number", REG_DWORD, RawBytes("\x05\0\0\0", 4), L"default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(L"Value", c.type, c.data);
        RegKey key(OpenSettingsKey(kSubkey.c_str()));
        ASSERT_TRUE(key);
        EXPECT_EQ(std::wstring(ReadText(key.get(), L"Value", L"default")), c.expected);
    }

    RegKey key(OpenSettingsKey(kSubkey.c_str()));
    EXPECT_STREQ(ReadText(key.get(), L"Absent", L"default"), L"default");
    EXPECT_STREQ(ReadText(nullptr, L"Value", L"default"), L"default");
}

// Only REG_DWORD data of exactly four bytes is read; text, 64-bit, binary and two-byte data all
// give the default 42.
TEST_F(SettingsStore, ReadDwordTakesOnlyFourByteNumbers) {
    const DWORD seven = 7;
    const ULONGLONG big = 9;
    struct Case {
        const char* what;
        DWORD type;
        std::vector<BYTE> data;
        DWORD expected;
    } cases[] = {
        {"number", REG_DWORD, RawBytes(&seven, sizeof seven), 7},
        {"number stored as text", REG_SZ, TextBytes(L"7", true), 42},
        {"64-bit number", REG_QWORD, RawBytes(&big, sizeof big), 42},
        {"four binary bytes", REG_BINARY, RawBytes(&seven, sizeof seven), 42},
        {"short number", REG_DWORD, RawBytes(&seven, 2), 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(L"Value", c.type, c.data);
        RegKey key(OpenSettingsKey(kSubkey.c_str()));
        ASSERT_TRUE(key);
        EXPECT_EQ(ReadDword(key.get(), L"Value", 42), c.expected);
    }

    RegKey key(OpenSettingsKey(kSubkey.c_str()));
    EXPECT_EQ(ReadDword(key.get(), L"Absent", 42), 42u);
    EXPECT_EQ(ReadDword(nullptr, L"Value", 42), 42u);
}

// Each write is checked twice: the raw bytes must be REG_SZ with a terminator, and ReadText must
// return the same string. The 260-character and empty strings sit at the limits ReadText accepts.
TEST_F(SettingsStore, WrittenValuesReadBackUnchanged) {
    RegKey key(OpenSettingsKeyForWrite(kSubkey.c_str()));
    ASSERT_TRUE(key);
    for (const std::wstring& text : {std::wstring(L"Windows Logon"), std::wstring(L"ユーザー"), std::wstring(260, L'z'),
                                     std::wstring()}) {
        SCOPED_TRACE(text.size());
        ASSERT_EQ(WriteText(key.get(), L"Text", text.c_str()), 1);
        EXPECT_EQ(Stored(L"Text"), std::make_pair(DWORD{REG_SZ}, TextBytes(text, true)));
        EXPECT_EQ(std::wstring(ReadText(key.get(), L"Text", L"default")), text);
    }

    // The template version must be stored as ADMTemplateVersion, a four-byte REG_DWORD.
    WriteTemplateVersion(5, key.get());
    const DWORD five = 5;
    EXPECT_EQ(Stored(L"ADMTemplateVersion"), std::make_pair(DWORD{REG_DWORD}, RawBytes(&five, sizeof five)));
    EXPECT_EQ(ReadDword(key.get(), L"ADMTemplateVersion", 0), 5u);

    // DeleteValue returns 1 when it removed the value and 0 when the value was already gone.
    EXPECT_EQ(DeleteValue(key.get(), L"Text"), 1);
    EXPECT_EQ(Stored(L"Text").first, DWORD{REG_NONE});
    EXPECT_EQ(DeleteValue(key.get(), L"Text"), 0);
}

// A handle from OpenSettingsKey is read-only: WriteText returns 0 and nothing is stored.
TEST_F(SettingsStore, TheReadOnlyHandleCannotWrite) {
    RegKey key(OpenSettingsKey(kSubkey.c_str()));
    ASSERT_TRUE(key);
    EXPECT_EQ(WriteText(key.get(), L"Text", L"value"), 0);
    EXPECT_EQ(Stored(L"Text").first, DWORD{REG_NONE});
}

// Neither open creates the missing key, so both handles are null. Every accessor then falls back
// to its default or to 0, and the key still does not exist afterwards.
TEST_F(SettingsStore, AMissingKeyReadsAsDefaultsAndIsNeverCreated) {
    const std::wstring missing = kFamily + L"\\" + kMissingSubkey;
    RegKey read(OpenSettingsKey(kMissingSubkey.c_str()));
    RegKey write(OpenSettingsKeyForWrite(kMissingSubkey.c_str()));
    EXPECT_FALSE(read);
    EXPECT_FALSE(write);

    EXPECT_EQ(ReadDword(read.get(), L"ADMTemplateVersion", 0), 0u);
    EXPECT_STREQ(ReadText(read.get(), L"Text", L"default"), L"default");
    EXPECT_EQ(WriteText(write.get(), L"Text", L"value"), 0);
    WriteTemplateVersion(1, write.get());
    EXPECT_EQ(DeleteValue(write.get(), L"Text"), 0);
    EXPECT_FALSE(KeyExists(missing));
}

} // namespace
