/*
 * Tests AdminList over a FakeValues store and a FakeCodePage, using the encoded text that
 * admin::EncodeEntry gives. Each test plants entries either through WriteEntry (Store) or by hand
 * in values.values, then checks what Names, IsRegistered, Add and Rewrite see. values.changes
 * counts the store's writes and deletions, and values.failAt picks one of them to fail. That lets
 * the rewrite tests break every step of a rewrite in turn.
 */
#include "FakeAdminStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using admin::AdminList;
using admin_test::FakeCodePage;
using admin_test::FakeValues;
using Names = std::vector<std::u16string>;

// cp and values are declared before list, so both are built before list{values, cp} is initialized
// from them.
class AdminListTest : public ::testing::Test {
protected:
    void Store(const Names& names) {
        for (std::size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(list.WriteEntry(static_cast<int>(i), names[i]));
        // Resetting the counter after setup means values.changes later holds only the changes the
        // test itself caused.
        values.changes = 0;
    }
    // The encoded text of a name, for planting raw entries with a gap or in an unusual shape.
    std::u16string Stored(const std::u16string& name) { return admin::EncodeEntry(name, cp); }

    FakeCodePage cp;
    FakeValues values;
    AdminList list{values, cp};
};

// Index 1 is empty, so Carol at index 2 is unreachable, and Add fills index 1, the first gap.
TEST_F(AdminListTest, ListEndsAtTheFirstGap) {
    values.values[0] = {Stored(u"Alice")};
    values.values[2] = {Stored(u"Carol")};
    EXPECT_EQ(list.Names(), Names{u"Alice"});
    EXPECT_FALSE(list.IsRegistered(u"Carol"));

    ASSERT_EQ(list.Add(u"Bob"), AdminList::AddResult::Added);
    EXPECT_EQ(list.ReadEntry(1), u"Bob");
}

// Each first entry, whether empty or "====" (which decodes to nothing), hides the valid Bob at
// index 1.
TEST_F(AdminListTest, EntriesThatAreNotOursEndTheList) {
    values.values[1] = {Stored(u"Bob")};
    for (const FakeValues::Value& first : {FakeValues::Value{u"", false}, FakeValues::Value{u"", true},
                                           FakeValues::Value{u"====", true}}) {
        values.values[0] = first;
        EXPECT_FALSE(list.AnyRegistered());
        EXPECT_TRUE(list.Names().empty());
        EXPECT_FALSE(list.IsRegistered(u"Bob"));
    }
}

// Matching is exact: case, surrounding spaces and prefixes all count as different names.
TEST_F(AdminListTest, NamesAreComparedExactly) {
    Store({u"Admin", u"Bob"});
    EXPECT_TRUE(list.IsRegistered(u"Admin"));
    EXPECT_TRUE(list.IsRegistered(u"Bob"));
    for (const char16_t* other : {u"admin", u"ADMIN", u"Admin ", u" Admin", u"Adm", u""})
        EXPECT_FALSE(list.IsRegistered(other)) << std::u16string(other).size();
}

// A duplicate is refused before anything is written, so changes stays 0; "bob" differs by case and
// is appended.
TEST_F(AdminListTest, AddAppendsAndRefusesNamesAlreadyListed) {
    Store({u"Alice", u"Bob"});
    EXPECT_EQ(list.Add(u"Bob"), AdminList::AddResult::AlreadyRegistered);
    EXPECT_EQ(values.changes, 0);
    EXPECT_EQ(list.Add(u"bob"), AdminList::AddResult::Added);
    EXPECT_EQ(list.Names(), (Names{u"Alice", u"Bob", u"bob"}));
}

// The 48-character prefix of the 64-character name is not registered, so lookups compare whole
// decoded names.
TEST_F(AdminListTest, LongNamesAreListedAndFoundWhole) {
    const std::u16string long64(64, u'x');
    const std::u16string kana32(32, u'\u30A2');  // 64 bytes
    const std::u16string prefix(48, u'x');
    ASSERT_EQ(list.Add(long64), AdminList::AddResult::Added);
    ASSERT_EQ(list.Add(kana32), AdminList::AddResult::Added);
    EXPECT_EQ(list.Names(), (Names{long64, kana32}));
    EXPECT_TRUE(list.IsRegistered(long64));
    EXPECT_FALSE(list.IsRegistered(prefix));
    EXPECT_EQ(list.Add(long64), AdminList::AddResult::AlreadyRegistered);
}

// Unencodable names are refused without touching the store; with keyExists false, Add and
// DeleteEntry both fail.
TEST_F(AdminListTest, WritesThatCannotBeStoredFail) {
    EXPECT_FALSE(list.WriteEntry(0, u""));
    EXPECT_FALSE(list.WriteEntry(0, u"\u4E00"));
    EXPECT_TRUE(values.values.empty());
    EXPECT_EQ(list.Add(u"\u4E00"), AdminList::AddResult::Failed);

    values.keyExists = false;
    EXPECT_EQ(list.Add(u"Alice"), AdminList::AddResult::Failed);
    EXPECT_FALSE(list.DeleteEntry(0));
}

TEST_F(AdminListTest, SameNameTwiceIsStoredAsTheSameText) {
    ASSERT_TRUE(list.WriteEntry(0, u"Admin"));
    ASSERT_TRUE(list.WriteEntry(1, u"Admin"));
    EXPECT_EQ(values.values[0].text, values.values[1].text);
}

struct RewriteCase {
    const char* what;
    Names stored;
    Names remaining;
};

// Each case pairs the names stored from index 0 with the names passed to Rewrite.
const RewriteCase kRewrites[] = {
    {"second of three removed", {u"Alice", u"Bob", u"Carol"}, {u"Alice", u"Carol"}},
    {"first of three removed", {u"Alice", u"Bob", u"Carol"}, {u"Bob", u"Carol"}},
    {"last of three removed", {u"Alice", u"Bob", u"Carol"}, {u"Alice", u"Bob"}},
    {"all removed", {u"Alice", u"Bob", u"Carol"}, {}},
    {"two of five removed", {u"A", u"B", u"C", u"D", u"E"}, {u"B", u"D", u"E"}},
    {"duplicates", {u"A", u"B", u"A", u"C"}, {u"B", u"A", u"C"}},
    {"long names", {std::u16string(64, u'x'), std::u16string(50, u'y'), std::u16string(32, u'\u3042')},
     {std::u16string(64, u'x'), std::u16string(32, u'\u3042')}},
    {"nothing removed", {u"Alice", u"Bob"}, {u"Alice", u"Bob"}},
};

// Besides the names read back, indexes from names.size() up to 7 must be absent; the largest case
// stores 5, so no stale entry can hide past 8.
void ExpectExactly(FakeValues& values, AdminList& list, const Names& names, const char* what) {
    EXPECT_EQ(list.Names(), names) << what;
    for (std::size_t i = names.size(); i < 8; ++i)
        EXPECT_EQ(values.values.count(static_cast<int>(i)), 0u) << what << ": index " << i << " left behind";
}

TEST_F(AdminListTest, RewriteStoresTheRemainingNamesFromIndexZero) {
    for (const RewriteCase& c : kRewrites) {
        values.values.clear();
        Store(c.stored);
        ASSERT_TRUE(list.Rewrite(c.remaining)) << c.what;
        ExpectExactly(values, list, c.remaining, c.what);
    }
}

// Rewrite only works up to the first gap, so Carol at index 2 survives an empty rewrite.
TEST_F(AdminListTest, RewriteLeavesEntriesBehindAGapAlone) {
    values.values[0] = {Stored(u"Alice")};
    values.values[2] = {Stored(u"Carol")};
    ASSERT_TRUE(list.Rewrite({}));
    EXPECT_TRUE(list.Names().empty());
    EXPECT_EQ(values.values.count(2), 1u);
}

// Whichever write or deletion fails, every remaining administrator is still on
// the list (no gap has cut it short), and running the rewrite again finishes it.
TEST_F(AdminListTest, RewriteFailingAtAnyStepKeepsEveryRemainingAdministrator) {
    // A clean run first counts how many store changes the rewrite makes; then each of those steps
    // is made to fail in turn, on a freshly stored list.
    for (const RewriteCase& c : kRewrites) {
        values.values.clear();
        values.failAt = -1;
        Store(c.stored);
        ASSERT_TRUE(list.Rewrite(c.remaining));
        const int steps = values.changes;

        for (int failAt = 0; failAt < steps; ++failAt) {
            values.values.clear();
            values.failAt = -1;
            Store(c.stored);
            values.failAt = failAt;
            EXPECT_FALSE(list.Rewrite(c.remaining)) << c.what << ", step " << failAt;
            for (const std::u16string& name : c.remaining)
                EXPECT_TRUE(list.IsRegistered(name)) << c.what << ", step " << failAt << ": a name was lost";

            values.failAt = -1;
            // After the failure, a second rewrite with no failing step must reach the same final
            // list as a clean one.
            ASSERT_TRUE(list.Rewrite(c.remaining)) << c.what << ", step " << failAt;
            ExpectExactly(values, list, c.remaining, c.what);
        }
    }
}

} // namespace
