// The unattended run's cost per row with and without its events (written to
// the in-process fake writer), at 10,000 and 100,000 rows: the events keep the
// run linear.
#include "AuditTrail.h"
#include "BatchEvents.h"
#include "../credentials/FakeText.h"
#include "../credentials/MemorySource.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace credentials;

std::string Rows(std::int64_t count) {
    std::string rows;
    for (std::int64_t i = 1; i <= count; ++i)
        rows += std::to_string(i) + ",user" + std::to_string(i) + ",Secret" + std::to_string(i) + ",Sales,CORP\r\n";
    return rows;
}

class StoreAll final : public PasswordSteps {
public:
    int SetPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { return 0; }
    int GetPassword(std::u16string_view, std::u16string_view, std::u16string& stored) override {
        stored = u"Secret";
        return 0;
    }
    int SetWindowsPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { return 0; }
};

void UnattendedRunEvents(benchmark::State& state) {
    const bool events = state.range(1) != 0;
    testing::MemorySource source(Rows(state.range(0)));
    const testing::FakeText text;
    StoreAll steps;
    audit::MemoryWriter writer;
    audit::Trail trail;
    trail.SetWriter(&writer);
    trail.Who() = {u"CORP\\operator", u"Administrator"};
    const audit::RunOptions options{false, true, true, true};
    std::size_t reportBytes = 0;
    for (auto _ : state) {
        writer.events.clear();
        BatchRecord record(source, Reading::Linear);
        record.CountRecords();
        UnattendedRun run(record, steps, text, {false, true, true});
        ReportRow row;
        while (run.Step(row)) {
            const std::u16string_view message = u"Failed to verify Parvion password.";
            reportBytes += ReportLine(row, message).size();
            if (events) trail.Record(audit::UnattendedRow(trail.Who(), options, row, message, 0));
        }
    }
    benchmark::DoNotOptimize(reportBytes);
    state.SetLabel(events ? "with events" : "without events");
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
