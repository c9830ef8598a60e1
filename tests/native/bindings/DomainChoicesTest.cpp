/*
 * Tests how domain entries are offered for a logon: which entries ChooseDomainEntries lists, which
 * one it selects and whether the choice is enabled, for a workgroup computer, a domain member and
 * a domain controller. It also covers its optional comparison argument and the prefix match of
 * IsLocalDomain. Every case starts from the same member environment and changes only what it
 * tests.
 */
#include "core/DomainChoices.h"

#include <gtest/gtest.h>

using namespace domain;

namespace {

// A domain member named WS01 in domain CORP, whose local entry is "WS01 (this computer)"; each
// test changes only the fields it is about.
Environment Member(std::u16string lastLogonDomain, bool controller = false) {
    Environment env;
    env.computerName = u"WS01";
    env.localEntry = u"WS01 (this computer)";
    env.lastLogonDomain = std::move(lastLogonDomain);
    env.domainName = u"CORP";
    env.domainMember = true;
    env.domainController = controller;
    return env;
}

using Entries = std::vector<std::u16string>;

} // namespace

// A workgroup has one entry, the local one, and the choice is disabled so it cannot be changed.
TEST(ChooseDomainEntries, WorkgroupOffersOnlyTheLocalEntryDisabled) {
    Environment env = Member(u"WS01");
    env.domainMember = false;
    env.domainName = u"WORKGROUP";
    const Choices choices = ChooseDomainEntries(env);
    EXPECT_EQ(choices.entries, Entries{u"WS01 (this computer)"});
    EXPECT_EQ(choices.selected, 0);
    EXPECT_FALSE(choices.enabled);
}

// An empty domain name counts as no domain even on a controller: only the local entry is offered,
// and the choice is disabled.
TEST(ChooseDomainEntries, ADomainWithoutANameIsNoDomain) {
    for (bool controller : {false, true}) {
        Environment env = Member(u"", controller);
        env.domainName = u"";
        const Choices choices = ChooseDomainEntries(env);
        EXPECT_EQ(choices.entries, Entries{u"WS01 (this computer)"});
        EXPECT_EQ(choices.selected, 0);
        EXPECT_FALSE(choices.enabled);
    }
}

// A member lists the local entry first and the domain second; index 0 is chosen only when the last
// logon domain equals the computer name as a whole, ignoring letter case, and index 1 in every
// other case.
TEST(ChooseDomainEntries, MemberWorkstationPrefersTheLastLogonDomain) {
    struct Case { std::u16string lastLogon; int selected; };
    const Case cases[] = {
        {u"WS01", 0},    // last logon to a local account ("." already replaced by the computer name)
        {u"ws01", 0},    // letter case does not matter
        {u"CORP", 1},    // last logon to the domain
        {u"corp", 1},
        {u"", 1},        // no last logon: the domain entry
        {u"OTHER", 1},
        {u"WS01X", 1},   // the whole name must match, not its beginning
    };
    for (const Case& c : cases) {
        const Choices choices = ChooseDomainEntries(Member(c.lastLogon));
        EXPECT_EQ(choices.entries, (Entries{u"WS01 (this computer)", u"CORP"}));
        EXPECT_EQ(choices.selected, c.selected) << std::string(c.lastLogon.begin(), c.lastLogon.end());
        EXPECT_TRUE(choices.enabled);
    }
}

// A controller lists only the domain, whatever the last logon was, so index 0 is the domain here.
TEST(ChooseDomainEntries, DomainControllerOffersOnlyTheDomain) {
    for (const std::u16string& lastLogon : {std::u16string(u"WS01"), std::u16string(u"CORP"), std::u16string()}) {
        const Choices choices = ChooseDomainEntries(Member(lastLogon, true));
        EXPECT_EQ(choices.entries, Entries{u"CORP"});
        EXPECT_EQ(choices.selected, 0);
        EXPECT_TRUE(choices.enabled);
    }
}

// With an exact comparison in place of the default, "ws01" does not match "WS01", so the domain
// entry (index 1) is chosen.
TEST(ChooseDomainEntries, UsesTheGivenComparison) {
    const Choices choices = ChooseDomainEntries(
        Member(u"ws01"), [](std::u16string_view a, std::u16string_view b) { return a == b; });
    EXPECT_EQ(choices.selected, 1);  // exact comparison: "ws01" is not this computer
}

// Unlike the choice above, a domain that only begins with the computer name counts as local
// ("Ws01Other"); a shorter name ("WS0") or a different first letter ("XWS01") does not.
TEST(IsLocalDomain, ComparesOverTheComputerNameOnly) {
    struct Case { std::u16string domain; bool local; };
    const Case cases[] = {
        {u"WS01", true},
        {u"ws01", true},
        {u"WS01 (this computer)", true},
        {u"Ws01Other", true},  // begins with the computer name
        {u"WS0", false},
        {u"CORP", false},
        {u"", false},
        {u"XWS01", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLocalDomain(c.domain, u"WS01"), c.local) << std::string(c.domain.begin(), c.domain.end());
}
