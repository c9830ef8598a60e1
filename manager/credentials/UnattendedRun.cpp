/*
 * Runs the rows of a batch file one by one, keeps their counts, and writes and reads back the
 * report's CSV lines. Next takes one row through Step, or through SkipRest after a cancel. Both
 * use Read to fetch the row from the BatchRecord, and Step passes good rows to RunRow, which calls
 * the PasswordSteps in order. Each row's result goes into counts_, and its ReportLine goes to the
 * sink before Next returns. Resume restores counts_ from a partial report and moves the record
 * past the lines already reported. ReadPartial parses exactly what PartialHead and ReportLine
 * write.
 */
#include "UnattendedRun.h"

#include <algorithm>

namespace credentials {

namespace {

// What the Windows account call takes of a domain.
constexpr std::size_t kWindowsDomainChars = 255;

// Spreadsheets leave rows of bare separators where a formatted row was empty.
bool OnlySeparators(std::u16string_view line) {
    // An empty line gives false here: only a non-empty line made of commas, semicolons and tabs,
    // such as ",,;", counts as separators.
    return !line.empty() && line.find_first_not_of(u",;\t") == std::u16string_view::npos;
}

} // namespace

// The record, steps and text are held by reference and must outlive the run.
UnattendedRun::UnattendedRun(BatchRecord& record, PasswordSteps& steps, const TextPlatform& text,
                             RunSettings settings)
    : record_(record), steps_(steps), text_(text), settings_(settings) {}

// Each result raises exactly one counter, so the counters always sum to the rows handed out.
void RunCounts::Add(RowResult result) {
    switch (result) {
    case RowResult::Stored: ++stored; break;
    case RowResult::Valid: ++valid; break;
    case RowResult::Failed: ++failed; break;
    case RowResult::Skipped: ++skipped; break;
    case RowResult::NotRun: ++notRun; break;
    }
}

// The three texts are wiped in place before the row is reset, so their old buffers are cleared,
// not just released.
void WipeRow(ReportRow& row) {
    for (auto* text : {&row.index, &row.userName, &row.domain}) WipeString(*text);
    row = ReportRow{};
}

bool UnattendedRun::Read(ReportRow& row, int& result) {
    WipeRow(row);
    if (rest_ != Rest::Readable) {
        if (line_ >= record_.RecordCount()) return false;
        row.line = ++line_;
        result = rest_ == Rest::Shorter ? -4 : -2;
        return true;
    }
    // The end is the count taken at the start, not the end of the file.
    if (record_.CurrentRecord() >= record_.RecordCount()) return false;
    result = record_.ReadNextRecord();
    // line_ follows the record's own position, so the counted mode numbers on from here.
    row.line = line_ = record_.CurrentRecord();
    const auto& read = record_.LineAsRead();
    // Reserving the exact sizes first lets each assignment fill one buffer without regrowing it.
    row.index.reserve(read.index.size());
    row.userName.reserve(read.userName.size());
    row.domain.reserve(read.domain.size());
    row.index = read.index;
    row.userName = read.userName;
    row.domain = read.domain;
    // A -1 for a row that is not itself incomplete means the read ran out. The current row then
    // gets -4 or -3, and later rows get -4 after a short file or -2 after a broken one.
    if (result == -1 && !record_.RowIncomplete()) {
        // The file ended before the lines counted at the start, or stopped being readable.
        rest_ = record_.Problem() == ReadProblem::None ? Rest::Shorter : Rest::Broken;
        result = rest_ == Rest::Shorter ? -4 : -3;
    }
    return true;
}

bool UnattendedRun::Step(ReportRow& row) {
    int result = 0;
    if (!Read(row, result)) return false;
    // -3 fails the row with a read error, and -4 leaves it not run because the file is shorter. -2
    // is not run with no failure, which happens after a broken read. -1 is an incomplete row
    // unless it holds only separators, and 1 is skipped. Any other value goes on to RunRow.
    switch (result) {
    case -3:
        row.result = RowResult::Failed;
        row.failure = RowFailure::ReadError;
        break;
    case -4:
        row.result = RowResult::NotRun;
        row.failure = RowFailure::FileShorter;
        break;
    case -2:
        row.result = RowResult::NotRun;
        break;
    case -1:
        if (OnlySeparators(record_.LineBuffer())) {
            row.result = RowResult::Skipped;
            break;
        }
        row.result = RowResult::Failed;
        // The record's defect, when it has one, names the failure more exactly than Incomplete.
        row.failure = DefectFailure(RowFailure::Incomplete);
        break;
    case 1:
        row.result = RowResult::Skipped;
        break;
    default:
        RunRow(row);
        break;
    }
    // Every row Step hands out is counted exactly once, whatever its result.
    counts_.Add(row.result);
    return true;
}

RowFailure UnattendedRun::DefectFailure(RowFailure otherwise) const {
    switch (record_.Defect()) {
    case RowDefect::None: break;
    case RowDefect::FewFields: return RowFailure::FewFields;
    case RowDefect::QuoteOpen: return RowFailure::QuoteOpen;
    case RowDefect::NotText: return RowFailure::NotText;
    }
    return otherwise;
}

// The report line is written only after the row has been run. So ReportLost means the row's steps
// already happened but the report does not show it, and the row stays in `row` for the caller. A
// cancel turns each remaining row into not run without calling any step.
Advance UnattendedRun::Next(bool cancel, ReportSink& report, const RowMessage& message, ReportRow& row) {
    if (!(cancel ? SkipRest(row) : Step(row))) return Advance::Finished;
    return report.Append(ReportLine(row, message(row))) ? Advance::Row : Advance::ReportLost;
}

// The counts come from the partial report, not from recounting. PassOver's failure is returned,
// but line_ is still synced to wherever the record stopped.
bool UnattendedRun::Resume(std::int32_t lines, const RunCounts& reported) {
    counts_ = reported;
    const bool passed = record_.PassOver(lines);
    line_ = record_.CurrentRecord();
    return passed;
}

// The read result is ignored: even a short or broken file gives plain not-run rows after a cancel.
bool UnattendedRun::SkipRest(ReportRow& row) {
    int result = 0;
    if (!Read(row, result)) return false;
    row.result = RowResult::NotRun;
    row.failure = RowFailure::None;
    counts_.Add(row.result);
    return true;
}

// The steps run in a fixed order: defects, then the name and password rules, then the stop for
// check-only runs. After that come storing, the optional read-back and the optional Windows sync.
// The first failure ends the row, so a Windows failure leaves the logon password already set. A
// row counts as stored only when every enabled step returned 0.
void UnattendedRun::RunRow(ReportRow& row) {
    auto fail = [&row](RowFailure failure) {
        row.result = RowResult::Failed;
        row.failure = failure;
    };
    auto failWithCode = [&row, &fail](RowFailure failure, int code) {
        fail(failure);
        row.hasCode = true;
        row.code = code;
    };
    const std::u16string& user = record_.UserName();
    const std::u16string& password = record_.Password();
    const std::u16string& domain = record_.Domain();
    if (record_.Defect() != RowDefect::None) return fail(DefectFailure(RowFailure::Format));
    if (CheckUserName(user, text_) != kRuleOk || CheckPassword(password, text_) != kRuleOk)
        return fail(RowFailure::Format);
    if (settings_.checkOnly) {
        row.result = RowResult::Valid;
        return;
    }
    if (const int code = steps_.SetPassword(user, password, domain); code != 0)
        return failWithCode(RowFailure::Register, code);
    if (settings_.verify) {
        std::u16string stored;
        // The read-back password is wiped when this block ends, on the failure returns too.
        stored.reserve(kMaxPasswordChars + 1);
        WipeOnExit<char16_t> wipe(stored);
        if (const int code = steps_.GetPassword(user, domain, stored); code != 0)
            return failWithCode(RowFailure::Verify, code);
        if (stored != password) return fail(RowFailure::Verify);
    }
    if (settings_.sync) {
        // Only the first 255 characters of the domain go to Windows: a 300-character domain passes
        // its first 255.
        const std::u16string_view windowsDomain =
            std::u16string_view(domain).substr(0, std::min(domain.size(), kWindowsDomainChars));
        if (const int code = steps_.SetWindowsPassword(windowsDomain, user, password); code != 0)
            return failWithCode(RowFailure::Windows, code);
    }
    row.result = RowResult::Stored;
}

// A valid surrogate pair becomes one code point, and a lone surrogate becomes U+FFFD. For example,
// D83D DE00 gives 0x1F600, written as F0 9F 98 80.
std::string Utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// A cell that begins like a formula is prefixed with an apostrophe and always quoted, so
// "=SUM(A1)" is written as "'=SUM(A1)" in quotes. Quotes inside are doubled, so a"b becomes
// "a""b".
void AppendField(std::string& line, std::u16string_view field) {
    std::string bytes = Utf8(field);
    // A NUL would end the cell early in many readers.
    for (std::size_t at; (at = bytes.find('\0')) != std::string::npos;) bytes.replace(at, 1, "\xEF\xBF\xBD");
    // A spreadsheet runs a cell that begins like this as a formula.
    const bool formula = !bytes.empty() && std::string_view("=+-@\t\r").find(bytes[0]) != std::string_view::npos;
    if (formula) bytes.insert(bytes.begin(), '\'');
    if (!formula && bytes.find_first_of(",\"\r\n") == std::string::npos) {
        line += bytes;
        return;
    }
    line.push_back('"');
    for (char c : bytes) {
        if (c == '"') line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

} // namespace

// ReadPartial matches the fifth cell against these same words, so changing one makes earlier
// partial reports fail to resume.
std::u16string_view ResultWord(RowResult result) {
    switch (result) {
    case RowResult::Stored: return u"stored";
    case RowResult::Valid: return u"valid";
    case RowResult::Failed: return u"failed";
    case RowResult::Skipped: return u"skipped";
    case RowResult::NotRun: return u"not run";
    }
    return u"";
}

// The BOM, then seven columns; ReportLine writes exactly seven cells to match.
std::string ReportHeader() { return "\xEF\xBB\xBFLine,Index,User Name,Domain,Result,Message,Code\r\n"; }

// The line number is written bare, the five texts go through AppendField, and the code cell stays
// empty without a code. A stored row 3 reads "3,idx,user,dom,stored,,".
std::string ReportLine(const ReportRow& row, std::u16string_view message) {
    std::string line = std::to_string(row.line);
    for (std::u16string_view field : {std::u16string_view(row.index), std::u16string_view(row.userName),
                                      std::u16string_view(row.domain), ResultWord(row.result), message}) {
        line.push_back(',');
        AppendField(line, field);
    }
    line.push_back(',');
    if (row.hasCode) line += std::to_string(row.code);
    line += "\r\n";
    return line;
}

namespace {

// A name matches after '/' or '-', with only ASCII capitals folded, so names must be given in
// lowercase: "-Batch" matches "batch", and "/batchx" does not.
bool IsOption(std::u16string_view arg, std::u16string_view name) {
    if (arg.size() != name.size() + 1 || (arg[0] != u'/' && arg[0] != u'-')) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = arg[i + 1];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != name[i]) return false;
    }
    return true;
}

// This keeps an option word from being taken as a value, so "/batch /quiet" is a usage error.
bool IsAnyOption(std::u16string_view arg) {
    for (std::u16string_view name : {u"batch", u"report", u"resume", u"check", u"quiet"})
        if (IsOption(arg, name)) return true;
    return false;
}

} // namespace

// No words at all means the interactive manager. Each valued option may appear once with a value,
// and each flag once. Without /batch the result is Usage, even for a correct "/check".
CommandLine ParseBatchArguments(const std::vector<std::u16string>& args, BatchArguments& out) {
    out = BatchArguments{};
    if (args.empty()) return CommandLine::Interactive;
    // A wrong command line under /quiet must not wait for anybody either.
    for (const auto& arg : args) out.quiet = out.quiet || IsOption(arg, u"quiet");
    bool batch = false, report = false, resume = false, quiet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        // The value is refused when the option was seen before or when the next word is missing,
        // empty or an option. Otherwise the next word is consumed.
        auto value = [&](bool& seen, std::u16string& into) {
            if (seen || i + 1 >= args.size() || args[i + 1].empty() || IsAnyOption(args[i + 1])) return false;
            seen = true;
            into = args[++i];
            return true;
        };
        if (IsOption(arg, u"batch")) {
            if (!value(batch, out.file)) return CommandLine::Usage;
        } else if (IsOption(arg, u"report")) {
            if (!value(report, out.report)) return CommandLine::Usage;
        } else if (IsOption(arg, u"resume")) {
            if (!value(resume, out.resume)) return CommandLine::Usage;
        } else if (IsOption(arg, u"check") && !out.check) {
            out.check = true;
        } else if (IsOption(arg, u"quiet") && !quiet) {
            quiet = true;
        } else {
            return CommandLine::Usage;  // "/?", unknown or repeated options, stray words
        }
    }
    return batch ? CommandLine::Batch : CommandLine::Usage;
}

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kPartialMark = "#partial report,";

// One report line's cells, from `at` to the CR LF that ends it outside quotes;
// `at` moves past it. False when the bytes end first.
bool ReportCells(std::string_view bytes, std::size_t& at, std::vector<std::string>& cells) {
    // Quote marks toggle quoting and are not kept, and "" inside quotes is one literal quote. Only
    // a CR LF outside quotes ends the line. When the bytes run out first, `at` is left where it
    // was, so a cut-off last line is never consumed.
    cells.assign(1, {});
    bool quoted = false;
    for (std::size_t i = at; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quoted) {
            if (c != '"') cells.back().push_back(c);
            else if (i + 1 < bytes.size() && bytes[i + 1] == '"') cells.back().push_back(bytes[++i]);
            else quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            cells.emplace_back();
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            at = i + 2;
            return true;
        } else {
            cells.back().push_back(c);
        }
    }
    return false;
}

// At most 19 digits, so value * 10 cannot overflow 64 bits; "" and "12a" are refused, and leading
// zeros are accepted.
bool Number(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 19) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return true;
}

} // namespace

// The mark line reads like "#partial report,lines=120,size=4096,time=...,store" and is followed by
// the column header without a second BOM.
std::string PartialHead(const SourceIdentity& source) {
    std::string head(kBom);
    head += kPartialMark;
    head += "lines=" + std::to_string(source.lines) + ",size=" + std::to_string(source.size) + ",time="
            + std::to_string(source.time) + (source.check ? ",check\r\n" : ",store\r\n");
    return head + ReportHeader().substr(kBom.size());
}

// The mark line must split into five cells, and its lines value must fit an int32. After the
// header, each row needs seven cells, a known result word, and a line number one above the
// previous one, starting at 1 and not above lines. Any bad row rejects the file, while a cut-off
// last line just ends the loop. rowsEnd stops after the last whole row, which is where Reopen
// truncates.
bool ReadPartial(std::string_view bytes, PartialContents& out) {
    out = PartialContents{};
    if (bytes.substr(0, kBom.size()) != kBom || bytes.substr(kBom.size(), kPartialMark.size()) != kPartialMark)
        return false;
    std::size_t at = kBom.size();
    std::vector<std::string> cells;
    std::uint64_t lines = 0;
    auto value = [&cells](std::size_t i, std::string_view name, std::uint64_t& into) {
        return cells[i].rfind(name, 0) == 0 && Number(std::string_view(cells[i]).substr(name.size()), into);
    };
    if (!ReportCells(bytes, at, cells) || cells.size() != 5 || !value(1, "lines=", lines) || lines > 0x7FFFFFFF
        || !value(2, "size=", out.source.size) || !value(3, "time=", out.source.time)
        || (cells[4] != "check" && cells[4] != "store"))
        return false;
    out.source.lines = static_cast<std::int32_t>(lines);
    out.source.check = cells[4] == "check";
    const std::string header = ReportHeader().substr(kBom.size());
    if (bytes.substr(at, header.size()) != header) return false;
    out.rowsStart = out.rowsEnd = at += header.size();
    // The rows of a run come in the file's order, from its first line; a line
    // cut off by a crash is no row, and the run goes on before it.
    while (ReportCells(bytes, at, cells)) {
        std::uint64_t line = 0;
        if (cells.size() != 7 || !Number(cells[0], line) || line != static_cast<std::uint64_t>(out.lines) + 1
            || line > lines)
            return false;
        RowResult result = RowResult::NotRun;
        bool known = false;
        for (RowResult r : {RowResult::Stored, RowResult::Valid, RowResult::Failed, RowResult::Skipped, RowResult::NotRun})
            if (cells[4] == Utf8(ResultWord(r))) {
                result = r;
                known = true;
            }
        if (!known) return false;
        out.counts.Add(result);
        out.lines = static_cast<std::int32_t>(line);
        out.rowsEnd = at;
    }
    return true;
}

// The mark line is dropped: the BOM and header come first, then everything from rowsStart to the
// end of the bytes.
std::string FinishedReport(std::string_view partial, const PartialContents& contents) {
    return ReportHeader() + std::string(partial.substr(contents.rowsStart));
}

std::u16string DefaultReportPath(std::u16string_view file) { return std::u16string(file) + u".report.csv"; }

// n of 1 or less keeps the path. Otherwise "-n" goes before the last name's extension: "out.csv"
// with 3 gives "out-3.csv". A dot in a folder or at the start of the name is no extension, so
// "C:\a.b\out" with 2 gives "C:\a.b\out-2".
std::u16string NumberedPath(std::u16string_view path, int n) {
    if (n <= 1) return std::u16string(path);
    const std::size_t name = path.find_last_of(u"\\/:");
    const std::size_t dot = path.rfind(u'.');
    const bool hasExtension = dot != std::u16string_view::npos && (name == std::u16string_view::npos || dot > name + 1);
    const std::size_t at = hasExtension ? dot : path.size();
    std::u16string numbered(path.substr(0, at));
    numbered.push_back(u'-');
    for (char c : std::to_string(n)) numbered.push_back(static_cast<char16_t>(c));
    numbered += path.substr(at);
    return numbered;
}

} // namespace credentials
