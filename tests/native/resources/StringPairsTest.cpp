// Several subsystems carry the same text under string ids of their own (the
// administrator dialogs and the credential dialogs both say "Data is too
// long.  Try again."). Whatever an English text says, its Japanese must say
// the same under every id: a user sees one message, not two translations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Tables {
    std::map<unsigned, std::string> english, japanese;  // UTF-8 as written
};

// The STRINGTABLE lines of every script, sorted by the LANGUAGE statement before them.
Tables ReadScripts(const std::filesystem::path& folder) {
    Tables tables;
    const std::regex language(R"(^\s*LANGUAGE\s+(\w+))");
    const std::regex entry(R"re(^\s+(\d+)\s+"(.*)"\s*$)re");
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".rc") continue;
        std::ifstream in(file.path());
        std::map<unsigned, std::string>* table = nullptr;
        bool inTable = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::smatch m;
            if (std::regex_search(line, m, language)) {
                const std::string primary = m[1];
                table = primary == "LANG_JAPANESE" || primary == "17" ? &tables.japanese
                      : primary == "LANG_ENGLISH" || primary == "9"   ? &tables.english
                                                                      : nullptr;
            } else if (line.find("STRINGTABLE") != std::string::npos) {
                inTable = true;
            } else if (line.rfind("END", 0) == 0) {
                inTable = false;
            } else if (inTable && table && std::regex_match(line, m, entry)) {
                (*table)[static_cast<unsigned>(std::stoul(m[1]))] = m[2];
            }
        }
    }
    return tables;
}

TEST(StringPairs, TheSameEnglishTextReadsTheSameInJapanese) {
    const Tables tables = ReadScripts(PV_MANAGER_RESOURCES);
    ASSERT_GT(tables.english.size(), 100u);
    ASSERT_EQ(tables.english.size(), tables.japanese.size());

    std::map<std::string, std::vector<unsigned>> idsByText;
    for (const auto& [id, text] : tables.english) idsByText[text].push_back(id);
    int pairs = 0;
    for (const auto& [text, ids] : idsByText) {
        if (ids.size() < 2) continue;
        ++pairs;
        for (unsigned id : ids) {
            ASSERT_TRUE(tables.japanese.count(id)) << id;
            EXPECT_EQ(tables.japanese.at(id), tables.japanese.at(ids.front()))
                << "\"" << text << "\": ids " << ids.front() << " and " << id;
        }
    }
    EXPECT_GT(pairs, 0);  // the scan sees the shared texts at all
}

} // namespace
