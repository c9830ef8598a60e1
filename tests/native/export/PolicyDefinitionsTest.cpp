// The policy definitions against golden files (reviewed against the format's
// documentation), and what their text must survive.
#include "FakeSettings.h"
#include "PolicyDefinitions.h"
#include "ExportStrings.h"
#include "TemplateFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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

// An empty text is no default at all; a version number that a signed reading
// would show negative is still the unsigned number the schema takes.
TEST(DefinitionsText, RevisionFollowsTheTemplateVersion) {
    FakeSettings settings = OnlyParvionKeys();
    settings.version = 0xFFFFFFFFu;
    const std::string admx = policy::BuildDefinitions(settings);
    EXPECT_NE(admx.find("revision=\"1.4294967295\""), std::string::npos);
    EXPECT_NE(admx.find("minRequiredRevision=\"1.4294967295\""), std::string::npos);
}

} // namespace
