// The unattended batch run's core on 1,000 to 100,000 generated rows with the
// logon interface and Windows faked in memory: its cost per row stays flat.
// Beside it the batch dialog's reading (the file read again from its first
// line for every row), the reference whose cost grows with the square of the file.
#include "BenchRows.h"
#include "FakeText.h"
#include "MemorySource.h"
#include "UnattendedRun.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace credentials;

void UnattendedRunLinear(benchmark::State& state) {
    testing::MemorySource source(testing::GeneratedRows(state.range(0)));
    const testing::FakeText text;
    testing::ReadBackDiffers steps;
    std::size_t reportBytes = 0;
    for (auto _ : state) {
        BatchRecord record(source, Reading::Linear);
        record.CountRecords();
        UnattendedRun run(record, steps, text, {false, true, true});
        ReportRow row;
        while (run.Step(row)) reportBytes += ReportLine(row, u"Failed to verify Parvion password.").size();
    }
    benchmark::DoNotOptimize(reportBytes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UnattendedRunLinear)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The dialog's reading of the same rows; 100,000 rows would take minutes.
void DialogReadingPerRow(benchmark::State& state) {
    testing::MemorySource source(testing::GeneratedRows(state.range(0)));
    for (auto _ : state) {
        BatchRecord record(source, Reading::PerRow);
        record.CountRecords();
        while (record.ReadNextRecord() != -1) {
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(DialogReadingPerRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
