// Both directions of the contents editor on journals of 100 to 100,000
// records: journal file to text, and text to a new journal file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BuiltinLayouts.h"
#include "JournalText.h"
#include "StdFileSystem.h"

namespace {

// A text whose conversion gives about `records` records: typed words between mouse and key lines.
std::string SampleText(std::int64_t records, bool messageKind) {
    const std::string mouse = messageKind ? "INPUT_MOUSE WM_LBUTTONDOWN 512 384 1000 65538\r\n"
                                          : "INPUT_MOUSE MOUSEEVENTF_LEFTDOWN 512 384 0 1000 0\r\n";
    const std::string enter = messageKind ? "INPUT_KEYBOARD WM_KEYDOWN 13 28 1200 65538\r\n"
                                          : "INPUT_KEYBOARD KEYEVENTF_KEYUP 13 28 1200 0\r\n";
    const std::string typed = "Pa55word secret\r\n";  // 15 characters, Shift twice
    const std::int64_t perBlock = messageKind ? 2 + 2 * 15 + 2 : 2 + 15 + 2;
    std::string text;
    for (std::int64_t n = 0; n < records; n += perBlock) text += mouse + typed + enter;
    return text;
}

struct Journal {
    Journal() {
        dir = (std::filesystem::temp_directory_path() / "journal-bench").string() + "/";
        std::filesystem::create_directories(dir);
        handler.SetCurrentJournal(dir, "YmVuY2g=");
    }
    ~Journal() { std::filesystem::remove_all(dir); }
    std::string dir;
    StdFileSystem files;
    CHookHandler hook;
    CFileHandler handler{files, hook};
};

void JournalToText(benchmark::State& state, int kind) {
    Journal j;
    j.hook.journalKind = kind;
    WriteJournalText(j.handler, SampleText(state.range(0), kind == 1), UsLayout());
    std::size_t records = kind == 1 ? j.handler.ReadAllMessageRecords().records.size() : j.handler.ReadAllInputRecords().records.size();
    for (auto _ : state) benchmark::DoNotOptimize(ReadJournalText(j.handler, UsLayout()));
    state.counters["records"] = double(records);
    state.SetComplexityN(std::int64_t(records));
    state.SetItemsProcessed(state.iterations() * std::int64_t(records));
}

void TextToJournal(benchmark::State& state, int kind) {
    Journal j;
    j.hook.journalKind = kind;
    const std::string text = SampleText(state.range(0), kind == 1);
    for (auto _ : state) {
        if (!WriteJournalText(j.handler, text, UsLayout()).ok()) state.SkipWithError("write failed");
    }
    std::size_t records = kind == 1 ? j.handler.ReadAllMessageRecords().records.size() : j.handler.ReadAllInputRecords().records.size();
    state.counters["records"] = double(records);
    state.SetComplexityN(std::int64_t(records));
    state.SetItemsProcessed(state.iterations() * std::int64_t(records));
}

void InputJournalToText(benchmark::State& s) { JournalToText(s, 0); }
void MessageJournalToText(benchmark::State& s) { JournalToText(s, 1); }
void TextToInputJournal(benchmark::State& s) { TextToJournal(s, 0); }
void TextToMessageJournal(benchmark::State& s) { TextToJournal(s, 1); }

}  // namespace

BENCHMARK(InputJournalToText)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(MessageJournalToText)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(TextToInputJournal)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
BENCHMARK(TextToMessageJournal)->RangeMultiplier(10)->Range(100, 100000)->Complexity(benchmark::oN);
