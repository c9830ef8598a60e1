// The unattended run's events: what the run reports, row by row.
#include "Audit.h"

#include "BatchEvents.h"
#include "OVGinaIF.h"
#include "WinLogonEnv.h"

namespace audit {

namespace {

// The run's state between BatchStarted and BatchEnded: the file and report names, the options that
// shape each row's event, and the per-result totals that BatchRow adds to.
struct RunInProgress {
    bool started = false;
    std::u16string file, report;
    RunOptions options;
    RunTotals totals;
};

// One run state for the process, shared by every Batch function; it is a function-local static
// built on first use.
RunInProgress& Run() {
    static RunInProgress run;
    return run;
}

} // namespace

void BatchStarted(const std::wstring& file, const RunOptions& options, int lines, const std::wstring& report) {
    RunInProgress& run = Run();
    // Replaces any earlier run's state whole, so the totals restart at zero and started is already
    // true before the first row arrives.
    run = RunInProgress{true, U16(file), U16(report), options, {}};
    Record(UnattendedStarted(Who(), run.file, options, lines));
}

void BatchRow(const credentials::ReportRow& row, const std::wstring& message) {
    RunInProgress& run = Run();
    switch (row.result) {
    case credentials::RowResult::Stored: ++run.totals.stored; break;
    case credentials::RowResult::Valid: ++run.totals.valid; break;
    case credentials::RowResult::Failed: ++run.totals.failed; break;
    case credentials::RowResult::Skipped: ++run.totals.skipped; break;
    case credentials::RowResult::NotRun: ++run.totals.notRun; break;
    }
    // A row without a domain is for this computer, as the run stores it.
    if (!row.domain.empty()) {
        // The local flag comes from the row's own domain text, widened for the Windows comparison
        // in LocalFlag.
        const int local = LocalFlag(std::wstring(row.domain.begin(), row.domain.end()).c_str());
        return Record(UnattendedRow(Who(), run.options, row, U16(message), local));
    }
    // The copy takes the "this computer" entry text as its domain, so the event names the same
    // entry the dialogs show, and the local flag is worked out from that text.
    credentials::ReportRow here = row;
    const std::wstring domain = LocalEntryText();
    here.domain = U16(domain);
    Record(UnattendedRow(Who(), run.options, here, U16(message), LocalFlag(domain.c_str())));
}

void BatchEnded(int exitCode) {
    RunInProgress& run = Run();
    // With no run started, or one already ended, no end event is written; clearing started makes a
    // second call do nothing.
    if (!run.started) return;
    Record(UnattendedEnded(Who(), run.file, run.totals, run.report, exitCode));
    run.started = false;
}

void BatchNotStarted(const std::wstring& file, const std::wstring& why, int exitCode) {
    // hasCode is false: the exit code travels with the text but is not shown as a library result
    // code.
    Result result{exitCode, U16(why), false};
    Record(UnattendedNotStarted(Who(), U16(file), result, exitCode));
}

} // namespace audit
