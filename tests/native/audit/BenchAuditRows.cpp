// The unattended run's cost per row with and without its events (written to
// the in-process fake writer), at 10,000 and 100,000 rows: the events keep the
// run linear.
#include "AuditTrail.h"
#include "BatchEvents.h"
#include "../credentials/BenchRows.h"
#include "../credentials/FakeText.h"
#include "../credentials/MemorySource.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace credentials;

// range(0) is the number of rows and range(1) turns the events on (non-zero) or off.
void UnattendedRunEvents(benchmark::State& state) {
    const bool events = state.range(1) != 0;
    testing::MemorySource source(testing::GeneratedRows(state.range(0)));
    const testing::FakeText text;
    testing::ReadBackDiffers steps;
    audit::MemoryWriter writer;
    audit::Trail trail;
    trail.SetWriter(&writer);
    // The actor is set once and reused for every row's event.
    trail.Who() = {u"CORP\\operator", u"Administrator"};
    const audit::RunOptions options{false, true, true, true};
    std::size_t reportBytes = 0;
    // Clearing the stored events on each iteration keeps the fake writer from growing across
    // iterations.
    for (auto _ : state) {
        writer.events.clear();
        // The record and run are rebuilt on each iteration, so every pass counts and reads the
        // whole source again.
        BatchRecord record(source, Reading::Linear);
        record.CountRecords();
        UnattendedRun run(record, steps, text, {false, true, true});
        ReportRow row;
        while (run.Step(row)) {
            const std::u16string_view message = u"Failed to verify Parvion password.";
            // The report line is built in both configurations, so the only difference between them
            // is recording the events.
            reportBytes += ReportLine(row, message).size();
            if (events) trail.Record(audit::UnattendedRow(trail.Who(), options, row, message, 0));
        }
    }
    // Keeps the report lengths in use so their building is not optimized away.
    benchmark::DoNotOptimize(reportBytes);
    state.SetLabel(events ? "with events" : "without events");
    // Counting rows with kIsRate and kInvert reports the time per row instead of rows per second.
    state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(UnattendedRunEvents)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
