#include "UnattendedRun.h"

#include <algorithm>

namespace credentials {

namespace {

// What the Windows account call takes of a domain.
constexpr std::size_t kWindowsDomainChars = 255;

} // namespace

UnattendedRun::UnattendedRun(BatchRecord& record, PasswordSteps& steps, const TextPlatform& text,
                             RunSettings settings)
    : record_(record), steps_(steps), text_(text), settings_(settings) {}

bool UnattendedRun::Read(ReportRow& row, int& result) {
    row = ReportRow{};
    if (broken_) {
        // Lines past a read error cannot be read, only told.
        if (line_ >= record_.RecordCount()) return false;
        row.line = ++line_;
        result = -2;
        return true;
    }
    if (record_.CurrentRecord() >= record_.RecordCount()) return false;
    result = record_.ReadNextRecord();
    row.line = line_ = record_.CurrentRecord();
    const auto& read = record_.LineAsRead();
    row.index = read.index;
    row.userName = read.userName;
    row.domain = read.domain;
    if (result == -1 && !record_.RowIncomplete()) {
        if (record_.Problem() == ReadProblem::None) return false;  // the file ended early
        broken_ = true;
        result = -3;
    }
    return true;
}

bool UnattendedRun::Step(ReportRow& row) {
    int result = 0;
    if (!Read(row, result)) return false;
    switch (result) {
    case -3:
        row.result = RowResult::Failed;
        row.failure = RowFailure::ReadError;
        break;
    case -2:
        row.result = RowResult::NotRun;
        break;
    case -1:
        row.result = RowResult::Failed;
        row.failure = record_.RowUnreadable() ? RowFailure::Format : RowFailure::Incomplete;
        break;
    case 1:
        row.result = RowResult::Skipped;
        break;
    default:
        RunRow(row);
        break;
    }
    Count(row);
    return true;
}

bool UnattendedRun::SkipRest(ReportRow& row) {
    int result = 0;
    if (!Read(row, result)) return false;
    row.result = RowResult::NotRun;
    row.failure = RowFailure::None;
    Count(row);
    return true;
}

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
    if (record_.RowUnreadable() || CheckUserName(user, text_) != kRuleOk || CheckPassword(password, text_) != kRuleOk)
        return fail(RowFailure::Format);
    if (settings_.checkOnly) {
        row.result = RowResult::Valid;
        return;
    }
    if (const int code = steps_.SetPassword(user, password, domain); code != 0)
        return failWithCode(RowFailure::Register, code);
    if (settings_.verify) {
        std::u16string stored;
        stored.reserve(kMaxPasswordChars + 1);
        WipeOnExit<char16_t> wipe(stored);
        if (const int code = steps_.GetPassword(user, domain, stored); code != 0)
            return failWithCode(RowFailure::Verify, code);
        if (stored != password) return fail(RowFailure::Verify);
    }
    if (settings_.sync) {
        const std::u16string_view windowsDomain =
            std::u16string_view(domain).substr(0, std::min(domain.size(), kWindowsDomainChars));
        if (const int code = steps_.SetWindowsPassword(windowsDomain, user, password); code != 0)
            return failWithCode(RowFailure::Windows, code);
    }
    row.result = RowResult::Stored;
}

void UnattendedRun::Count(const ReportRow& row) {
    switch (row.result) {
    case RowResult::Stored: ++counts_.stored; break;
    case RowResult::Valid: ++counts_.valid; break;
    case RowResult::Failed: ++counts_.failed; break;
    case RowResult::Skipped: ++counts_.skipped; break;
    case RowResult::NotRun: ++counts_.notRun; break;
    }
}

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

void AppendField(std::string& line, std::u16string_view field) {
    const std::string bytes = Utf8(field);
    if (bytes.find_first_of(",\"\r\n") == std::string::npos) {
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

std::string ReportHeader() { return "\xEF\xBB\xBFLine,Index,User Name,Domain,Result,Message,Code\r\n"; }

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

bool IsOption(std::u16string_view arg, std::u16string_view name) {
    if (arg.size() != name.size() + 1 || (arg[0] != u'/' && arg[0] != u'-')) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = arg[i + 1];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != name[i]) return false;
    }
    return true;
}

} // namespace

CommandLine ParseBatchArguments(const std::vector<std::u16string>& args, BatchArguments& out) {
    out = BatchArguments{};
    if (args.empty()) return CommandLine::Interactive;
    bool batch = false, report = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        auto value = [&](bool& seen, std::u16string& into) {
            if (seen || i + 1 >= args.size() || args[i + 1].empty()) return false;
            seen = true;
            into = args[++i];
            return true;
        };
        if (IsOption(arg, u"batch")) {
            if (!value(batch, out.file)) return CommandLine::Usage;
        } else if (IsOption(arg, u"report")) {
            if (!value(report, out.report)) return CommandLine::Usage;
        } else if (IsOption(arg, u"check") && !out.check) {
            out.check = true;
        } else if (IsOption(arg, u"quiet") && !out.quiet) {
            out.quiet = true;
        } else {
            return CommandLine::Usage;  // "/?", unknown or repeated options, stray words
        }
    }
    return batch ? CommandLine::Batch : CommandLine::Usage;
}

std::u16string DefaultReportPath(std::u16string_view file) { return std::u16string(file) + u".report.csv"; }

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
