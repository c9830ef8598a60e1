// The policy definitions against golden files (reviewed against the format's
// documentation), and what their text must survive.
#include "FakeSettings.h"
#include "PolicyDefinitions.h"
#include "ExportStrings.h"
#include "TemplateFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

using namespace testing_export;

namespace {

// Compares with the golden file, or writes it when PV_UPDATE_GOLDENS is set.
void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(PV_EXPORT_GOLDENS) + "/" + name;
    if (std::getenv("PV_UPDATE_GOLDENS")) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    const std::string expected = ReadFile(path);
    ASSERT_FALSE(expected.empty()) << "missing golden " << path;
    EXPECT_EQ(expected, actual) << name;
    EXPECT_EQ(actual.find("<missing"), std::string::npos) << name;
}

struct DefinitionsCase {
    const char* name;
    FakeSettings (*fixture)();
};

void PrintTo(const DefinitionsCase& c, std::ostream* out) { *out << c.name; }

class DefinitionsGolden : public ::testing::TestWithParam<DefinitionsCase> {};

TEST_P(DefinitionsGolden, MatchGoldenFiles) {
    const DefinitionsCase& c = GetParam();
    FakeSettings settings = c.fixture();
    ExpectGolden(std::string(c.name) + ".admx", policy::BuildDefinitions(settings));
    for (const auto& language : policy::kDefinitionsLanguages) {
        RcStringTable strings(language.primary);
        ExpectGolden(std::string(c.name) + "." + std::string(language.folder) + ".adml",
                     policy::BuildDefinitionResources(settings, strings));
    }
}

// The same registry set-ups as the template's golden files.
INSTANTIATE_TEST_SUITE_P(Definitions, DefinitionsGolden,
    ::testing::Values(DefinitionsCase{"all_keys", AllKeysWithValues},
                      DefinitionsCase{"parvion_only", OnlyParvionKeys},
                      DefinitionsCase{"edge_values", EdgeValues}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored texts come from anyone who can write the registry: markup, quotes,
// characters XML cannot carry and half a surrogate pair must still give a
// document that every parser reads, with the text as close as XML allows.
TEST(DefinitionsText, StoredTextsAreEscapedAndKeptReadable) {
    FakeSettings settings = OnlyParvionKeys();
    settings.keys[u"Parvion\\Gina"][u"ProductCode"] = std::u16string(u"a<b>&\"c\"\x01\u0007\tx\r\ny\xD800z");
    RcStringTable strings(9);
    const std::string adml = policy::BuildDefinitionResources(settings, strings);
    EXPECT_NE(adml.find("<defaultValue>a&lt;b&gt;&amp;&quot;c&quot;\xEF\xBF\xBD\xEF\xBF\xBD&#9;x&#13;&#10;y"
                        "\xEF\xBF\xBDz</defaultValue>"),
              std::string::npos);
}

// The revision grows with every export and stays within the schema's
// versionString pattern, [0-9]{1,4}\.[0-9]{1,5}, whatever number is stored;
// the files' minRequiredRevision and revisions are the same.
TEST(DefinitionsText, RevisionGrowsWithinTheSchemasPattern) {
    const std::regex pattern(R"([0-9]{1,4}\.[0-9]{1,5})");
    struct Case { std::uint32_t version; const char* revision; };
    const Case cases[] = {{0, "1.0"},           {3, "1.3"},           {99999, "1.99999"},
                          {100000, "2.0"},      {100001, "2.1"},      {999899999, "9999.99999"},
                          {999900000, "9999.99999"}, {0xFFFFFFFFu, "9999.99999"}};
    std::pair<long, long> previous{0, -1};
    for (const Case& c : cases) {
        FakeSettings settings = OnlyParvionKeys();
        settings.version = c.version;
        const std::string admx = policy::BuildDefinitions(settings);
        RcStringTable strings(9);
        const std::string adml = policy::BuildDefinitionResources(settings, strings);
        const std::string revision = "revision=\"" + std::string(c.revision) + "\"";
        EXPECT_NE(admx.find(" " + revision), std::string::npos) << c.version;
        EXPECT_NE(admx.find("minRequiredRevision=\"" + std::string(c.revision) + "\""), std::string::npos) << c.version;
        EXPECT_NE(adml.find(" " + revision), std::string::npos) << c.version;
        EXPECT_TRUE(std::regex_match(c.revision, pattern)) << c.revision;
        const std::string r(c.revision);
        const std::pair<long, long> parts{std::stol(r.substr(0, r.find('.'))), std::stol(r.substr(r.find('.') + 1))};
        EXPECT_TRUE(parts >= previous) << c.revision;
        if (c.version <= 999899999) EXPECT_GT(parts, previous) << c.revision;
        previous = parts;
    }
}

// A stored number outside a spin box's bounds gives the nearest bound as the
// default (read signed, as the template shows it); the template keeps its text.
TEST(DefinitionsText, SpinDefaultsStayWithinTheirBounds) {
    struct Case { std::uint32_t stored; const char* shown; const char* admDefault; };
    const Case cases[] = {{60, "60", "DEFAULT 60"},       {121, "120", "DEFAULT 121"},
                          {0x7FFFFFFF, "120", "DEFAULT 2147483647"}, {0xFFFFFFFFu, "0", "DEFAULT -1"}};
    for (const Case& c : cases) {
        FakeSettings settings = OnlyParvionKeys();
        settings.keys[u"Parvion\\Gina"][u"DialogTimeout"] = c.stored;
        RcStringTable strings(9);
        const std::string adml = policy::BuildDefinitionResources(settings, strings);
        EXPECT_NE(adml.find("<decimalTextBox refId=\"DialogTimeout\" defaultValue=\"" + std::string(c.shown) + "\""),
                  std::string::npos)
            << c.stored;
        const std::u16string adm = policy::BuildTemplate(settings, strings);
        const std::u16string part = adm.substr(adm.find(u"PART !!DialogTimeout"));
        const std::string want(c.admDefault);
        EXPECT_NE(part.substr(0, part.find(u"END PART")).find(std::u16string(want.begin(), want.end())),
                  std::u16string::npos)
            << c.stored;
    }
}

} // namespace
