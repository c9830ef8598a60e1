/*
 * Turns one reported row of an unattended run into a single audit event. Rows that stored or
 * failed become a password event, whose steps are derived from the run's verify and sync options
 * and the row's failure kind. Every other row becomes a not-stored event. Totals copies the run's
 * counts field by field into the event's totals.
 */
#include "BatchEvents.h"

namespace audit {

Event UnattendedRow(const Actor& actor, const RunOptions& options, const credentials::ReportRow& row,
                    std::u16string_view message, int local) {
    using credentials::RowFailure;
    using credentials::RowResult;
    // Valid rows pass this target to their event, while skipped and not-run rows pass none and
    // name no user.
    const Target target{row.userName, row.domain, local};
    switch (row.result) {
    case RowResult::Valid: return UnattendedRowNotStored(actor, row.line, RowKind::Valid, &target);
    case RowResult::Skipped: return UnattendedRowNotStored(actor, row.line, RowKind::Skipped, nullptr);
    case RowResult::NotRun: return UnattendedRowNotStored(actor, row.line, RowKind::NotRun, nullptr);
    case RowResult::Stored:
    case RowResult::Failed: break;
    }
    PasswordOutcome outcome;
    outcome.origin = Origin::Unattended;
    outcome.line = row.line;
    // The run's options set the defaults for a row that went all the way. A failure below replaces
    // them, marking the step where the row stopped and setting the later steps to not reached.
    outcome.readBack = options.verify ? ReadBack::Matched : ReadBack::Off;
    outcome.windows = options.sync ? WindowsPassword::Set : WindowsPassword::NotAsked;
    // A row without a library code carries code 0. hasCode stays true for a row with no failure,
    // so only a failed row without a code shows as "-".
    outcome.result = {row.hasCode ? row.code : 0, std::u16string(message), row.hasCode || row.failure == RowFailure::None};
    switch (row.failure) {
    case RowFailure::None: break;
    case RowFailure::Format:
    case RowFailure::Incomplete:
    case RowFailure::ReadError:
    case RowFailure::FewFields:
    case RowFailure::QuoteOpen:
    case RowFailure::NotText:
    case RowFailure::FileShorter:
        // Every reading or parsing failure counts as the rules step.
        outcome.failed = Step::Rules;
        outcome.readBack = ReadBack::NotReached;
        outcome.windows = WindowsPassword::NotReached;
        break;
    case RowFailure::Register:
        outcome.failed = Step::Store;
        outcome.readBack = ReadBack::NotReached;
        outcome.windows = WindowsPassword::NotReached;
        break;
    case RowFailure::Verify:
        outcome.failed = Step::ReadBack;
        outcome.readBack = ReadBack::Failed;
        outcome.windows = WindowsPassword::NotReached;
        break;
    case RowFailure::Windows:
        outcome.failed = Step::Windows;
        outcome.windows = WindowsPassword::Failed;
        break;
    }
    return PasswordStored(actor, target, outcome);
}

RunTotals Totals(const credentials::RunCounts& counts) {
    return {counts.stored, counts.valid, counts.failed, counts.skipped, counts.notRun};
}

} // namespace audit
