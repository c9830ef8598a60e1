// Reading a whole exported hive: time should grow in step with the number of
// keys (compare the 10k and 100k rows), with deletions and repeated sections
// mixed in as joined exports have them.
#include "RegistryFile.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string HiveExport(std::int64_t keys) {
    std::u16string text = u"Windows Registry Editor Version 5.00\r\n\r\n";
    for (std::int64_t i = 0; i < keys; ++i) {
        std::u16string number;
        for (char c : std::to_string(i)) number += static_cast<char16_t>(c);
        text += u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion\\K" + number.substr(0, 2) + u"\\Key" + number + u"]\r\n";
        text += u"\"Value\"=dword:0000002a\r\n\"Text\"=\"some text " + number + u"\"\r\n\r\n";
        // Now and then a subtree goes and a section comes again.
        if (i % 1000 == 999) text += u"[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion\\K" + number.substr(0, 2) + u"]\r\n\r\n";
        if (i % 500 == 0) text += u"[hkey_local_machine\\software\\oravel\\parvion]\r\n\"Again\"=dword:1\r\n\r\n";
    }
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

void BM_ReadHiveExport(benchmark::State& state) {
    const std::string bytes = HiveExport(state.range(0));
    for (auto _ : state) {
        regfile::ParseError error;
        auto registry = regfile::ReadRegistryFile(bytes, error);
        if (!registry) state.SkipWithError(error.message.c_str());
        benchmark::DoNotOptimize(registry);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadHiveExport)->RangeMultiplier(2)->Range(10000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
