// The template text against golden files, in both languages, and its file form.
#include "FakeSettings.h"
#include "TemplateFixtures.h"
#include "PolicyTemplate.h"
#include "ExportStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace testing_export;

namespace {

// Each case pairs a golden file name with the fixture that fills the settings and the primary
// language of the string table: 9 for every ".en" golden below and 17 for every ".ja" one.
struct GoldenCase {
    const char* golden;
    FakeSettings (*fixture)();
    int language;  // primary language id of the string table
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.golden; }

class TemplateGolden : public ::testing::TestWithParam<GoldenCase> {};

// Builds the template from the fixture, turns it into UTF-8 and compares it byte for byte with the
// golden file. With PV_UPDATE_GOLDENS set, it writes the golden instead and skips, so an update
// run is never reported as a pass against itself.
TEST_P(TemplateGolden, MatchesGoldenFile) {
    const GoldenCase& c = GetParam();
    FakeSettings settings = c.fixture();
    RcStringTable strings(c.language);
    const std::string actual = testing_rc::ToUtf8(policy::BuildTemplate(settings, strings));
    const std::string path = std::string(PV_EXPORT_GOLDENS) + "/" + c.golden;
    if (std::getenv("PV_UPDATE_GOLDENS")) {
        std::ofstream(path, std::ios::binary) << actual;
        GTEST_SKIP() << "golden written: " << path;
    }
    const std::string expected = ReadFile(path);
    ASSERT_FALSE(expected.empty()) << "missing golden " << path;
    EXPECT_EQ(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateGolden,
    ::testing::Values(GoldenCase{"all_keys.en.adm", AllKeysWithValues, 9},
                      GoldenCase{"all_keys.ja.adm", AllKeysWithValues, 17},
                      GoldenCase{"parvion_only.en.adm", OnlyParvionKeys, 9},
                      GoldenCase{"parvion_only.ja.adm", OnlyParvionKeys, 17},
                      GoldenCase{"edge_values.en.adm", EdgeValues, 9},
                      GoldenCase{"edge_values.ja.adm", EdgeValues, 17}),
    [](const auto& info) {
        // Test names may not contain '.', so "all_keys.en.adm" becomes "all_keys_en_adm".
        std::string name = info.param.golden;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

// Every string the template names must exist in both languages, and each
// Japanese explanation breaks its lines with the two characters \n, twice.
TEST(TemplateStrings, BothLanguagesCarryEveryString) {
    // The template is built with each language's table, and a "<missing" marker anywhere in it
    // fails that language.
    for (int language : {9, 17}) {
        RcStringTable strings(language);
        FakeSettings settings = OnlyParvionKeys();
        const std::u16string text = policy::BuildTemplate(settings, strings);
        EXPECT_EQ(text.find(u"<missing"), std::u16string::npos) << "language " << language;
    }
    RcStringTable ja(17);
    for (unsigned id : {254u, 282u, 288u, 293u, 301u, 306u, 309u, 317u, 324u}) {
        const std::u16string text = ja.Load(id);
        std::size_t count = 0;
        // Each search restarts two units past a hit, beyond the whole backslash-n pair, so
        // "\\n\\n" counts as two and not as overlapping matches.
        for (auto at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 2)) ++count;
        EXPECT_EQ(count, 2u) << "explain text " << id;
        EXPECT_EQ(text.find(u'\n'), std::u16string::npos) << "explain text " << id;
    }
}

// The converter records the wide text it is given and narrows é to byte E9 and other characters by
// a plain cast. So seen shows each LF became CR LF before conversion, and bytes shows nothing,
// such as a byte-order mark, is put in front.
TEST(TemplateFile, CrLfLineEndsThroughTheCodePageAndNoByteOrderMark) {
    std::u16string seen;
    const std::string bytes = policy::TemplateFileBytes(u"A=\"\u00e9\"\n[strings]\n", [&](std::u16string_view wide) {
        seen = wide;
        std::string narrow;
        for (char16_t c : wide) narrow += c == u'\u00e9' ? '\xE9' : static_cast<char>(c);
        return narrow;
    });
    EXPECT_EQ(seen, u"A=\"\u00e9\"\r\n[strings]\r\n");
    EXPECT_EQ(bytes, "A=\"\xE9\"\r\n[strings]\r\n");
}

} // namespace
