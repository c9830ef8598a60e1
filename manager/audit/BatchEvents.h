#pragma once
// The events of an unattended run's rows, from the rows as the run reports them.
#include "AuditEvents.h"
#include "UnattendedRun.h"

namespace audit {

// One event for the row: a password event when it stored or failed, else
// what came of it. A row that failed before it was read as a whole (format,
// incomplete, unreadable) names no user: its fields may hold its password.
// `local`: the local flag of the row's domain.
Event UnattendedRow(const Actor& actor, const RunOptions& options, const credentials::ReportRow& row,
                    std::u16string_view message, int local);

RunTotals Totals(const credentials::RunCounts& counts);

} // namespace audit
