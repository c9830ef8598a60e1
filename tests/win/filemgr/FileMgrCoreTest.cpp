// Where journals live, what their files are called, and which settings apply.
#include "FileMgrSettings.h"
#include "JournalLocations.h"
#include "Registry.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

namespace {

// ---------------------------------------------------------------- locations

const std::string kSuffix = "\\Local Settings\\Application Data\\Oravel\\QL\\Cache\\";

// The profile contains a percent sign, and the expected result shows it copied unchanged. The
// callback runs once for each of the five levels below the profile, outermost first. The returned
// directory ends with a backslash.
TEST(LocalJournalDirectory, CreatesEachLevelInTurnAndCarriesTheProfileOverVerbatim) {
    std::vector<std::string> created;
    const auto dir = LocalJournalDirectory("C:\\users\\100%d", [&](const std::string& level) { created.push_back(level); });
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, "C:\\users\\100%d" + kSuffix);
    EXPECT_EQ(created, (std::vector<std::string>{
                           "C:\\users\\100%d\\Local Settings",
                           "C:\\users\\100%d\\Local Settings\\Application Data",
                           "C:\\users\\100%d\\Local Settings\\Application Data\\Oravel",
                           "C:\\users\\100%d\\Local Settings\\Application Data\\Oravel\\QL",
                           "C:\\users\\100%d\\Local Settings\\Application Data\\Oravel\\QL\\Cache",
                       }));
}

TEST(LocalJournalDirectory, AProfileTooLongForThePathLimitFailsWithoutCreatingAnything) {
    // The profile length is chosen so that profile plus suffix is exactly 260 characters. The
    // first call shows that a 260-character result is accepted and that a null creator is allowed.
    const std::string longest(260 - kSuffix.size(), 'p');
    EXPECT_EQ(LocalJournalDirectory(longest, nullptr)->size(), 260u);

    int created = 0;
    // One more character gives 261 and the call fails before the creator runs, so no partial
    // directory chain is left behind.
    EXPECT_FALSE(LocalJournalDirectory(longest + "p", [&](const std::string&) { ++created; }));
    EXPECT_EQ(created, 0);
}

// Kind 1 gives ".rif", and both 0 and 7 give ".iof", so every kind other than 1 falls back to
// input records.
TEST(JournalFiles, NamesFollowTheKindAndStayWithinThePathLimit) {
    EXPECT_EQ(FlashJournalRoot("E"), "E:\\Quillet");
    EXPECT_EQ(JournalFileTitle("Pay"), "UGF5");
    EXPECT_EQ(JournalPath("E:\\Quillet\\", JournalFileTitle("Pay"), 1), "E:\\Quillet\\UGF5.rif");
    EXPECT_EQ(JournalPath("E:\\Quillet\\", JournalFileTitle("Pay"), 0), "E:\\Quillet\\UGF5.iof");
    EXPECT_EQ(JournalPath("E:\\Quillet\\", JournalFileTitle("Pay"), 7), "E:\\Quillet\\UGF5.iof");
    // "?>?" encodes with the two characters that replace '+' and '/' of plain Base64.
    EXPECT_EQ(JournalFileTitle("?>?"), "Pz4-");

    // Directory, title "YWJj" and extension: 252 + 4 + 4 characters fit, one more does not.
    const std::string dir = std::string(251, 'd') + "\\";
    // Of the 260 characters, 252 are the directory with its trailing backslash, 4 are the title
    // and 4 are ".iof". One more directory character makes 261, and the empty string is the
    // failure result.
    EXPECT_EQ(JournalPath(dir, "YWJj", 0).size(), 260u);
    EXPECT_EQ(JournalPath("d" + dir, "YWJj", 0), "");
}

// The extension is matched without regard to case ("UGF5.IOF"), but it must belong to the
// requested kind and match exactly (".iofx" and ".~of" are rejected). An empty title decodes to an
// empty name rather than to nothing.
TEST(JournalFiles, ListingDecodesTitlesOfTheCurrentKindOnly) {
    struct Case {
        std::string file;
        int kind;
        std::optional<std::string> name;
    } cases[] = {
        {"UGF5.iof", 0, "Pay"},
        {"UGF5.IOF", 0, "Pay"},
        {"UGF5.rif", 1, "Pay"},
        {"UGF5.rif", 0, std::nullopt},
        {"UGF5.iof", 1, std::nullopt},
        {"UGF5.iofx", 0, std::nullopt},
        {"UGF5.~of", 0, std::nullopt},
        {"QQBC.iof", 0, "A"},  // "A\0B": the name ends at the zero byte
        {".iof", 0, ""},
    };
    for (const Case& c : cases) {
        // Each failure is labelled with the file and the kind, so the failing row of the table can
        // be seen.
        SCOPED_TRACE(c.file + " kind " + std::to_string(c.kind));
        EXPECT_EQ(JournalNameOfFile(c.file, c.kind), c.name);
    }
}

// ---------------------------------------------------------------- settings

class FakeKey : public SettingsKey {
public:
    // The reference points into a map owned by FakeStore::keys, so writes land in the store and
    // later opens see them. The store must outlive every key it hands out.
    explicit FakeKey(std::map<std::string, std::uint32_t>& values) : values_(values) {}
    std::optional<std::uint32_t> ReadDword(const std::string& name) const override {
        auto it = values_.find(name);
        return it == values_.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
    }
    // Writes never fail, so any save failure in a test has to come from opening the key.
    bool WriteDword(const std::string& name, std::uint32_t value) override {
        values_[name] = value;
        return true;
    }

private:
    std::map<std::string, std::uint32_t>& values_;
};

// Keys by "M:<sub>" and "U:<sub>"; a machine key is there only when listed.
class FakeStore : public SettingsStore {
public:
    // Maps are indexed by "M:" or "U:" plus the subkey name, so "M:" on its own is the machine
    // root key.
    std::map<std::string, std::map<std::string, std::uint32_t>> keys;
    std::vector<std::string> userKeysOpened;
    bool userFails = false;

    // Returning null for an unlisted machine key models a key that is absent from the registry.
    std::unique_ptr<SettingsKey> OpenMachine(const std::string& sub) override {
        auto it = keys.find("M:" + sub);
        return it == keys.end() ? nullptr : std::make_unique<FakeKey>(it->second);
    }
    // Every user open is recorded, even when it then fails. Because operator[] creates an empty
    // map, the user key always exists unless userFails is set.
    std::unique_ptr<SettingsKey> OpenOrCreateUser(const std::string& sub) override {
        userKeysOpened.push_back(sub);
        if (userFails) return nullptr;
        return std::make_unique<FakeKey>(keys["U:" + sub]);
    }
};

// With no keys, recordProtection is 1 and journalKind is 0. RecMode 0 on the machine root turns
// protection off, and CompatibleMode 1 selects kind 1. A user key with no value keeps the
// machine's value. EnableConfig 0 or 2 means the user key is never even opened.
TEST(JournalSettingsTest, MachineAndUserValuesDecideAsConfigured) {
    using Values = std::map<std::string, std::map<std::string, std::uint32_t>>;
    struct Case {
        const char* what;
        Values keys;
        int recordProtection;
        int journalKind;
        bool userKeyOpened;
    } cases[] = {
        {"no keys at all", {}, 1, 0, true},
        {"machine values", {{"M:", {{"RecMode", 0}}}, {"M:QuilletConfig", {{"CompatibleMode", 1}}}}, 0, 1, true},
        {"user overrides", {{"M:", {}}, {"M:QuilletConfig", {{"CompatibleMode", 0}}}, {"U:QuilletConfig", {{"CompatibleMode", 1}}}}, 1, 1, true},
        {"user value missing keeps the machine's", {{"M:QuilletConfig", {{"CompatibleMode", 1}}}}, 1, 1, true},
        {"EnableConfig 0 ignores the user", {{"M:", {{"EnableConfig", 0}}}, {"U:QuilletConfig", {{"CompatibleMode", 1}}}}, 1, 0, false},
        {"EnableConfig 2 ignores the user", {{"M:", {{"EnableConfig", 2}}}, {"U:QuilletConfig", {{"CompatibleMode", 1}}}}, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeStore store;
        // Each case gets a fresh store, so user keys created by one case cannot leak into the
        // next.
        store.keys = c.keys;
        const JournalSettings settings = ReadJournalSettings(store);
        EXPECT_EQ(settings.recordProtection, c.recordProtection);
        EXPECT_EQ(settings.journalKind, c.journalKind);
        EXPECT_EQ(!store.userKeysOpened.empty(), c.userKeyOpened);
    }
}

TEST(WindowPositionTest, DefaultsTo20_20AndIsNothingWithoutAKey) {
    FakeStore store;
    const auto position = ReadWindowPosition(store, "QuilletAdminFileMgr");
    // With nothing stored, the read still succeeds because the fake creates the user key, and the
    // position falls back to 20,20.
    ASSERT_TRUE(position);
    EXPECT_EQ(position->x, 20);
    EXPECT_EQ(position->y, 20);

    EXPECT_TRUE(SaveWindowPosition(store, "QuilletAdminFileMgr", {-8, 300}));
    // -8 is stored as its 32-bit pattern 4294967288 and reads back as signed -8, so negative
    // screen positions survive a round trip.
    EXPECT_EQ(store.keys["U:QuilletAdminFileMgr"]["PosX"], static_cast<std::uint32_t>(-8));
    EXPECT_EQ(ReadWindowPosition(store, "QuilletAdminFileMgr")->x, -8);

    // Once the user key cannot be opened, both reading and saving fail. This separates "no key"
    // from "key without values", which falls back to the default.
    store.userFails = true;
    EXPECT_FALSE(ReadWindowPosition(store, "QuilletAdminFileMgr"));
    EXPECT_FALSE(SaveWindowPosition(store, "QuilletAdminFileMgr", {1, 1}));
}

TEST(Win32SettingsStoreTest, OnlyDwordValuesCountAndUserKeysAreCreated) {
    const char* kKey = "Software\\Oravel\\Quillet\\PvFileMgrCoreTest";
    HKEY existing = nullptr;
    // The code records whether each parent key already existed, so the cleanup removes only the
    // keys this test created.
    const bool quilletExisted = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Oravel\\Quillet", 0, KEY_READ, &existing) ==
                                ERROR_SUCCESS;
    if (existing) RegCloseKey(existing);
    const bool oravelExisted = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Oravel", 0, KEY_READ, &existing) ==
                               ERROR_SUCCESS;
    if (existing) RegCloseKey(existing);

    Win32SettingsStore store;
    // Nothing creates a machine key of this name, so the open yields null instead of creating one.
    EXPECT_EQ(store.OpenMachine("PvFileMgrCoreTest"), nullptr);
    {
        // The key object lives only inside this block, so it is released before the deletions
        // below run.
        auto key = store.OpenOrCreateUser("PvFileMgrCoreTest");
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(key->WriteDword("PosX", 137));
        EXPECT_EQ(key->ReadDword("PosX"), 137u);
        // A text value "1" (two bytes with its terminator) under a name the code reads as a DWORD
        // must read as nothing, not as 1.
        RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "CompatibleMode", REG_SZ, "1", 2);
        EXPECT_EQ(key->ReadDword("CompatibleMode"), std::nullopt);
        EXPECT_EQ(key->ReadDword("Missing"), std::nullopt);
    }
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    if (!quilletExisted) RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Oravel\\Quillet");
    if (!oravelExisted) RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Oravel");
}

} // namespace
