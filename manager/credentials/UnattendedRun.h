#pragma once
// The unattended batch run: every line of a user data file in one pass, each
// row through the same steps as the batch dialog's "Set Password", every
// outcome written to a report instead of shown in a box. Portable: the logon
// interface, Windows and the report file come in through small interfaces.
#include "Rules.h"
#include "UserDataFile.h"

#include <cstdint>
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
};

class UnattendedRun {
public:
    // `record` reads linearly; CountRecords has been called.
    UnattendedRun(BatchRecord& record, PasswordSteps& steps, const TextPlatform& text, RunSettings settings);

    // Runs the next line into `row`; false when every line has been run.
    bool Step(ReportRow& row);
    // After a Cancel: the next line as not run (read, never stored); false at the end.
    bool SkipRest(ReportRow& row);

    const RunCounts& Counts() const { return counts_; }
    std::int32_t Lines() const { return record_.RecordCount(); }
    std::int32_t Line() const { return record_.CurrentRecord(); }

private:
    void RunRow(ReportRow& row);
    bool Read(ReportRow& row, int& result);
    void Count(const ReportRow& row);

    BatchRecord& record_;
    PasswordSteps& steps_;
    const TextPlatform& text_;
    RunSettings settings_;
    RunCounts counts_;
    bool broken_ = false;  // the file stopped being readable
    std::int32_t line_ = 0;
};

// The report: CSV in UTF-8 with a byte-order mark and CR LF line ends.
std::string ReportHeader();
// `message`: the failure's text in the program's language, "" for none.
std::string ReportLine(const ReportRow& row, std::u16string_view message);
std::u16string_view ResultWord(RowResult result);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view text);

// The command line of an unattended run:
//   /batch FILE [/report REPORT] [/check] [/quiet]
// in any order and letter case, "-" as well as "/".
struct BatchArguments {
    std::u16string file, report;  // report empty: beside the file
    bool check = false, quiet = false;
};
enum class CommandLine { Interactive, Batch, Usage };
// args: the arguments after the program's name. None: the interactive manager.
CommandLine ParseBatchArguments(const std::vector<std::u16string>& args, BatchArguments& out);

// The report's name beside the input: FILE.report.csv.
std::u16string DefaultReportPath(std::u16string_view file);
// The n-th candidate for a report that must not overwrite one (n from 1):
// the path itself, then "-2", "-3", ... before its extension.
std::u16string NumberedPath(std::u16string_view path, int n);

} // namespace credentials
