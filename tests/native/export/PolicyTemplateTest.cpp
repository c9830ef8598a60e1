// The template text against golden files, in both languages, and its file form.
#include "FakeSettings.h"
#include "PolicyTemplate.h"
#include "RcStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using testing_export::FakeSettings;
using testing_export::Values;

namespace {

class RcStringTable : public policy::StringTable {
public:
    RcStringTable(int primary, int sub) : table_(testing_rc::LoadStringTable(PV_EXPORT_RC, primary, sub)) {}
    std::u16string Load(unsigned id) override {
        auto it = table_.find(id);
        return it == table_.end() ? u"<missing " + testing_rc::FromUtf8(std::to_string(id)) + u">" : it->second;
    }

private:
    std::map<unsigned, std::u16string> table_;
};

FakeSettings AllKeysWithValues() {
    FakeSettings s;
    s.version = 12;
    s.keys[u"Parvion\\Gina"] = Values{
        {u"EnableGina", 1u}, {u"EnableDomain", 1u}, {u"EnableWorkgroup", 0u}, {u"EnableRemoveDrive", 1u},
        {u"EnableLogOff", 1u}, {u"AutoStartLogon", 1u}, {u"DisableRegistPassword", 0u},
        {u"SelfRegistPassword", 1u}, {u"DisableWelcomeCAD", 1u}, {u"ActionCAD", 2u}, {u"DialogTimeout", 60u},
        {u"InvalidVerify", 1u}, {u"ProductCode", u"PID_1234"}, {u"ProductName", u"Disk Drive"},
        {u"HubName", u"PID_5678"}, {u"LogSyncPeriod", 5000u}, {u"LogMaxWait", 3u},
        {u"LocalLogFileName", u"gina.log"}, {u"DisableSCProvider", 1u}, {u"UseODBC", 1u},
        {u"ODBCDataSourceName", u"ParvionDSN"}, {u"ODBCUserName", u"odbcuser"},
        {u"ODBCAuthentication", u"s3cret"}, {u"ODBCTimeout", 5u}, {u"UseLocalDB", 1u},
        {u"DBFileName", u"C:\\Parvion\\local.db"}, {u"WellknownUserList", u"Administrator;Guest;svc_backup;"},
    };
    s.keys[u"Parvion\\Plugins"] = Values{
        {u"AutoDetectDevice", 1u}, {u"Directory", u"C:\\Program Files\\Parvion\\Plugins"},
        {u"SelectedVenderCode", 4660u}, {u"VenderCodeList", u"4660;4661;"},
    };
    s.keys[u"Quillet"] = Values{{u"RecMode", 0u}, {u"EnableConfig", 1u}, {u"EnableAuthentication", 0u}};
    s.keys[u"Quillet\\QuilletPlayer"] = Values{
        {u"EnablePlayer", 1u}, {u"TypeDelay", 0u}, {u"MaxDelay", 20u},
        {u"EnableSlider", 0u}, {u"MinRate", 90u}, {u"EnableSelectDevice", 1u},
    };
    s.keys[u"Quillet\\QuilletRecorder"] = Values{{u"EnableRecorder", 0u}, {u"TypeDelay", 1u}, {u"MaxDelay", 100u}};
    s.keys[u"Quillet\\QuilletFileMgr"] = Values{{u"EnableFileMgr", 0u}};
    s.keys[u"Quillet\\QuilletConfig"] = Values{
        {u"EnableSelectStorage", 1u}, {u"EnableFeatures", 0u}, {u"StorageArea", 1u}, {u"CompatibleMode", 1u},
    };
    s.keys[u"Sorbic\\OVCert"] = Values{
        {u"EnableSelectDevice", 1u}, {u"EnableRetry", 0u}, {u"EnableAuth", 1u},
        {u"EnableCache", 0u}, {u"EnableDeleteKey", 1u},
    };
    s.keys[u"Sorbic\\OVCSP"] = Values{{u"EnableAuth", 1u}, {u"EnableCache", 0u}};
    return s;
}

FakeSettings OnlyParvionKeys() {
    FakeSettings s;
    s.keys[u"Parvion\\Gina"] = {};
    s.keys[u"Parvion\\Plugins"] = {};
    return s;
}

// Stored values at the edges of what the writer has to cope with.
FakeSettings EdgeValues() {
    FakeSettings s;
    s.version = 3;
    s.keys[u"Parvion\\Gina"] = Values{
        {u"EnableGina", 2u},                    // not 1: unchecked
        {u"ActionCAD", 7u},                     // no item has this number
        {u"LocalLogFileName", u""},             // empty reads as the built-in name
        {u"ProductName", u"100% %s %d %%"},     // written as it stands
        {u"DialogTimeout", u"30"},              // wrong type: the default
        {u"LogMaxWait", 0xFFFFFFFFu},           // shown signed
        {u"WellknownUserList", u""},            // an empty list stays empty
    };
    s.keys[u"Parvion\\Plugins"] = {};
    s.keys[u"Quillet"] = Values{{u"RecMode", 2u}};
    for (auto key : {u"Quillet\\QuilletPlayer", u"Quillet\\QuilletRecorder", u"Quillet\\QuilletFileMgr",
                     u"Quillet\\QuilletConfig", u"Sorbic\\OVCert", u"Sorbic\\OVCSP"})
        s.keys[key] = {};
    return s;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct GoldenCase {
    const char* golden;
    FakeSettings (*fixture)();
    int language;  // primary language id of the string table
};

class TemplateGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(TemplateGolden, MatchesGoldenFile) {
    const GoldenCase& c = GetParam();
    FakeSettings settings = c.fixture();
    RcStringTable strings(c.language, 1);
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
        std::string name = info.param.golden;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

// Every string the template names must exist in both languages, and each
// Japanese explanation breaks its lines with the two characters \n, twice.
TEST(TemplateStrings, BothLanguagesCarryEveryString) {
    for (int language : {9, 17}) {
        RcStringTable strings(language, 1);
        FakeSettings settings = OnlyParvionKeys();
        const std::u16string text = policy::BuildTemplate(settings, strings);
        EXPECT_EQ(text.find(u"<missing"), std::u16string::npos) << "language " << language;
    }
    RcStringTable ja(17, 1);
    for (unsigned id : {254u, 282u, 288u, 293u, 301u, 306u, 309u, 317u, 324u}) {
        const std::u16string text = ja.Load(id);
        std::size_t count = 0;
        for (auto at = text.find(u"\\n"); at != std::u16string::npos; at = text.find(u"\\n", at + 2)) ++count;
        EXPECT_EQ(count, 2u) << "explain text " << id;
        EXPECT_EQ(text.find(u'\n'), std::u16string::npos) << "explain text " << id;
    }
}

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
