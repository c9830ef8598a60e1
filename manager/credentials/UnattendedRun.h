#pragma once
// The unattended batch run: every line of a user data file in one pass, each
// row through the same steps as the batch dialog's "Set Password", every
// outcome written to a report instead of shown in a box. Portable: the logon
// interface, Windows and the report file come in through small interfaces.
#include "Rules.h"
#include "UserDataFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace credentials {

enum class RowResult { Stored, Valid, Failed, Skipped, NotRun };

// Why a row failed; each has the text the batch dialog would show.
enum class RowFailure {
    None,
    Format,      // a rule failed, or the line is no user entry ("Wrong user data file format.")
    Incomplete,  // no user name or no password
    Register,    // SetWinLogonPassword
    Verify,      // the read-back failed or differed
    Windows,     // the Windows account password
    ReadError,   // the file could not be read on
    FewFields,   // the line is not read as a whole row (RowDefect): nothing of it is reported
    QuoteOpen,
    NotText,
    FileShorter,  // not run: the file lost lines after they were counted
};

struct ReportRow {
    std::int32_t line = 0;
    std::u16string index, userName, domain;  // as the file has them
    RowResult result = RowResult::NotRun;
    RowFailure failure = RowFailure::None;
    bool hasCode = false;
    int code = 0;
};

// The calls that store a row, as the batch dialog makes them.
class PasswordSteps {
public:
    virtual ~PasswordSteps() = default;
    // SetWinLogonPassword for the row's user in the row's domain.
    virtual int SetPassword(std::u16string_view user, std::u16string_view password, std::u16string_view domain) = 0;
    // GetWinLogonPassword: the stored password into `stored` when 0.
    virtual int GetPassword(std::u16string_view user, std::u16string_view domain, std::u16string& stored) = 0;
    // The Windows account password: 0, or the Windows status code.
    virtual int SetWindowsPassword(std::u16string_view domain, std::u16string_view user,
                                   std::u16string_view password) = 0;
};

struct RunSettings {
    bool checkOnly = false;  // the rules only: nothing is stored
    bool verify = false;     // EnableVerify
    bool sync = false;       // EnableSyncPassword
};

struct RunCounts {
    std::int32_t stored = 0, valid = 0, failed = 0, skipped = 0, notRun = 0;
    std::int32_t Done() const { return stored + valid + failed + skipped + notRun; }
    void Add(RowResult result);
};

// Where the report's lines go, each one kept before the next row is stored.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual bool Append(const std::string& bytes) = 0;
};
// A row's failure text in the program's language, "" for none.
using RowMessage = std::function<std::u16string(const ReportRow&)>;

enum class Advance {
    Row,         // a line was run (or passed over after a cancel) and reported
    Finished,    // every line has been run
    ReportLost,  // the line in `row` was run but its report line could not be written
};

class UnattendedRun {
public:
    // `record` reads linearly; CountRecords has been called.
    UnattendedRun(BatchRecord& record, PasswordSteps& steps, const TextPlatform& text, RunSettings settings);

    // Runs the next line into `row`; false when every line has been run.
    bool Step(ReportRow& row);
    // After a Cancel: the next line as not run (read, never stored); false at the end.
    bool SkipRest(ReportRow& row);
    // One line from start to report: run it (passed over when `cancel`), then
    // write its report line. The single place where a row gets its outcome.
    Advance Next(bool cancel, ReportSink& report, const RowMessage& message, ReportRow& row);
    // A resumed run: the first `lines` lines were run before, with these results.
    bool Resume(std::int32_t lines, const RunCounts& reported);

    const RunCounts& Counts() const { return counts_; }
    std::int32_t Lines() const { return record_.RecordCount(); }
    std::int32_t Line() const { return record_.CurrentRecord(); }

private:
    void RunRow(ReportRow& row);
    bool Read(ReportRow& row, int& result);
    RowFailure DefectFailure(RowFailure otherwise) const;

    BatchRecord& record_;
    PasswordSteps& steps_;
    const TextPlatform& text_;
    RunSettings settings_;
    RunCounts counts_;
    // Lines past a read error, or past the end of a file that lost lines,
    // cannot be read, only told.
    enum class Rest { Readable, Broken, Shorter } rest_ = Rest::Readable;
    std::int32_t line_ = 0;
};

// The report: CSV in UTF-8 with a byte-order mark and CR LF line ends.
std::string ReportHeader();
// `message`: the failure's text in the program's language, "" for none.
std::string ReportLine(const ReportRow& row, std::u16string_view message);
std::u16string_view ResultWord(RowResult result);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text);
// Empties the row, wiping what it held of the file.
void WipeRow(ReportRow& row);

// The report while a run goes on (REPORT.partial) starts with a line that
// names the user data file it belongs to, so that a run cut off can be
// resumed from it and only from it. The finished report is without it.
struct SourceIdentity {
    std::int32_t lines = 0;
    std::uint64_t size = 0, time = 0;  // bytes; last write time as the file system keeps it
    bool check = false;                // a /check run
    bool operator==(const SourceIdentity&) const = default;
};
std::string PartialHead(const SourceIdentity& source);
struct PartialContents {
    SourceIdentity source;
    std::size_t rowsStart = 0, rowsEnd = 0;  // the whole report lines (a line cut off by a crash is not one)
    std::int32_t lines = 0;                  // lines 1 to `lines` are reported
    RunCounts counts;
};
// False when the bytes are no partial report of a batch run.
bool ReadPartial(std::string_view bytes, PartialContents& out);
// The finished report's bytes from the partial report's.
std::string FinishedReport(std::string_view partial, const PartialContents& contents);

// The command line of an unattended run:
//   /batch FILE [/report REPORT] [/resume PARTIAL] [/check] [/quiet]
// in any order and letter case, "-" as well as "/". An option's value is never
// another option.
struct BatchArguments {
    std::u16string file, report;  // report empty: beside the file
    std::u16string resume;        // the partial report of a run to go on with
    bool check = false, quiet = false;
};
enum class CommandLine { Interactive, Batch, Usage };
// args: the arguments after the program's name. None: the interactive manager.
// `out.quiet` holds for a wrong command line too.
CommandLine ParseBatchArguments(const std::vector<std::u16string>& args, BatchArguments& out);

// The report's name beside the input: FILE.report.csv.
std::u16string DefaultReportPath(std::u16string_view file);
// The n-th candidate for a report that must not overwrite one (n from 1):
// the path itself, then "-2", "-3", ... before its extension.
std::u16string NumberedPath(std::u16string_view path, int n);

} // namespace credentials
