// The administrator list against Wine's real registry. The application name,
// and so the settings key, is this test program's base name.
#include "admin/AdminUserAccess.h"
#include "Framework.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Settings key under HKEY_LOCAL_MACHINE; its last part must equal the module name that SetUp
// checks.
const std::wstring kSettings = L"Software\\Oravel\\admin_access_test";
// Admin entries are values under this subkey, named by their index as decimal text, such as "0"
// and "2".
const std::wstring kList = kSettings + L"\\AdminUsers";

bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    // Opens with read access only to test presence, and closes the handle at once.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

class AdminAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::Module::Current().Init(nullptr);
        // Stops the test if the executable has another name, since the code would then use keys
        // other than these.
        ASSERT_EQ(fw::Module::Current().Name(), L"admin_access_test");
        // Keys left behind by an earlier run are removed first, so each test starts with neither
        // key present.
        RemoveKeys();
    }
    void TearDown() override { RemoveKeys(); }

    // The subkey is deleted first because RegDeleteKeyW does not delete a key that still has
    // subkeys. Errors are ignored since the keys may not exist.
    static void RemoveKeys() {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kList.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSettings.c_str());
    }
    // Creating the list key also creates the settings key above it.
    static void CreateKeys() {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kList.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // An ASSERT inside a void helper returns only from the helper, and the calling test goes on.
    static void SetValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), name, type, data, size), ERROR_SUCCESS);
    }
    static std::wstring RawText(const wchar_t* name, DWORD* bytes) {
        wchar_t data[300] = {};
        // The size leaves out the last wchar_t of the zeroed buffer, so the returned text always
        // ends in a terminator.
        DWORD type = 0, size = sizeof data - sizeof(wchar_t);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kList.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size)
                != ERROR_SUCCESS || type != REG_SZ)
            return L"<none>";
        *bytes = size;
        return data;
    }
};

// With no keys, reads give defaults, writes and deletes return 0 and Add fails, and none of these
// calls create either key.
TEST_F(AdminAccessTest, MissingKeysReadAsDefaultsAndAreNeverCreated) {
    CAdminUserAccess access;
    EXPECT_EQ(access.ReadAdminEntry(0), L"");
    EXPECT_EQ(access.WriteAdminEntry(0, L"Alice"), 0);
    EXPECT_EQ(access.DeleteAdminEntry(0), 0);
    EXPECT_EQ(access.List().Add(u"Alice"), admin::AdminList::AddResult::Failed);
    EXPECT_EQ(access.IsUserPreCheck(), 1);
    EXPECT_EQ(access.IsSyncPassword(), 0);
    EXPECT_FALSE(KeyExists(kList));
    EXPECT_FALSE(KeyExists(kSettings));
}

TEST_F(AdminAccessTest, SettingsAreRead) {
    CreateKeys();
    CAdminUserAccess access;
    EXPECT_EQ(access.IsUserPreCheck(), 1);
    EXPECT_EQ(access.IsSyncPassword(), 0);
    // The values are set after construction and still seen, so the settings must be read from the
    // registry on each call.
    const DWORD off = 0, on = 1;
    SetValue(kSettings, L"UserPreCheck", REG_DWORD, &off, sizeof off);
    SetValue(kSettings, L"EnableSyncPassword", REG_DWORD, &on, sizeof on);
    EXPECT_EQ(access.IsUserPreCheck(), 0);
    EXPECT_EQ(access.IsSyncPassword(), 1);
}

// Names up to the 64 bytes the name rule admits are stored as REG_SZ texts of
// up to 88 characters and come back whole.
TEST_F(AdminAccessTest, LongNamesAreStoredAndReadBackWhole) {
    CreateKeys();
    CAdminUserAccess access;
    for (std::size_t length : {1u, 48u, 49u, 63u, 64u}) {
        const std::wstring name(length, L'n');
        ASSERT_EQ(access.WriteAdminEntry(0, name), 1) << length;
        DWORD bytes = 0;
        const std::wstring stored = RawText(L"0", &bytes);
        // For 64 characters the expected length is 4 * ((64 + 2) / 3) = 4 * 22 = 88, and for 1
        // character it is 4.
        EXPECT_EQ(stored.size(), 4 * ((length + 2) / 3)) << length;
        // The reported size includes the terminator, so an 88-character text takes (88 + 1) * 2 =
        // 178 bytes.
        EXPECT_EQ(bytes, (stored.size() + 1) * sizeof(wchar_t)) << "stored with its terminator";
        EXPECT_EQ(access.ReadAdminEntry(0), name) << length;
    }
}

TEST_F(AdminAccessTest, EntryOfAnotherTypeEndsTheList) {
    CreateKeys();
    CAdminUserAccess access;
    ASSERT_EQ(access.WriteAdminEntry(1, L"Bob"), 1);
    const DWORD number = 7;
    // Overwriting entry 0 with a DWORD makes the list read as empty even though entry 1 still
    // holds Bob, and the next Add takes index 0.
    SetValue(kList, L"0", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(access.ReadAdminEntry(0), L"");
    EXPECT_FALSE(access.List().AnyRegistered());
    EXPECT_EQ(access.List().Add(u"Carol"), admin::AdminList::AddResult::Added);
    EXPECT_EQ(access.ReadAdminEntry(0), L"Carol");
}

TEST_F(AdminAccessTest, RewriteLeavesNoSurplusEntry) {
    CreateKeys();
    CAdminUserAccess access;
    for (const char16_t* name : {u"Alice", u"Bob", u"Carol"})
        ASSERT_EQ(access.List().Add(name), admin::AdminList::AddResult::Added);
    ASSERT_TRUE(access.List().Rewrite({u"Alice", u"Carol"}));
    EXPECT_EQ(access.ReadAdminEntry(0), L"Alice");
    EXPECT_EQ(access.ReadAdminEntry(1), L"Carol");
    DWORD bytes = 0;
    // After three names are rewritten as two, value "2" must be gone, and deleting it returns 0.
    EXPECT_EQ(RawText(L"2", &bytes), L"<none>");
    EXPECT_EQ(access.DeleteAdminEntry(2), 0);
}

} // namespace
