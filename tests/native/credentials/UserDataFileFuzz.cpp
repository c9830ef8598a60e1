// Feeds arbitrary bytes as a user data file through both readings and a whole
// unattended check run, whose report must read back as a partial report; as a
// partial report given to /resume; and as UTF-16 text through the row splitter.
#include "FakeText.h"
#include "MemorySource.h"
#include "UnattendedRun.h"
#include "UserDataFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class NoSteps final : public credentials::PasswordSteps {
public:
    int SetPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { std::abort(); }
    int GetPassword(std::u16string_view, std::u16string_view, std::u16string&) override { std::abort(); }
    int SetWindowsPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { std::abort(); }
};

class StringSink final : public credentials::ReportSink {
public:
    std::string bytes;
    bool Append(const std::string& line) override {
        bytes += line;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    credentials::RowShape shape;
    const auto fields = credentials::SplitRow(text, &shape);
    std::size_t total = 0;
    for (const auto& field : fields) total += field.size();
    if (total > text.size() || shape.fields < 1 || shape.fields > credentials::kRowFields) std::abort();

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    credentials::PartialContents contents;
    if (credentials::ReadPartial(bytes, contents) && (contents.rowsEnd > size || contents.rowsStart > contents.rowsEnd))
        std::abort();

    credentials::testing::MemorySource source(bytes);
    // Both readings must see the same rows. The per-row reading opens the file
    // again for every row: the first rows are enough.
    credentials::BatchRecord record(source);
    credentials::BatchRecord linear(source, credentials::Reading::Linear);
    const std::int32_t count = record.CountRecords();
    if (count < 0 || static_cast<std::size_t>(count) > size || linear.CountRecords() != count) std::abort();
    int rows = 0;
    for (int result; rows < 16 && (result = record.ReadNextRecord()) != -1; ++rows) {
        if (linear.ReadNextRecord() != result || linear.LineBuffer() != record.LineBuffer()) std::abort();
        if (result == 0 && (record.UserName().empty() || record.Password().empty())) std::abort();
        if (result == 1 && !record.LineBuffer().empty()) std::abort();
        if (record.LineBuffer().size() > credentials::kMaxLineBytes) std::abort();
        // A line not read as a whole keeps nothing of its fields for the report.
        if (record.Defect() != credentials::RowDefect::None && !record.LineAsRead().userName.empty()) std::abort();
    }
    if (rows > count) std::abort();

    // Every line gets one report line, and the report reads back whole.
    credentials::BatchRecord run(source, credentials::Reading::Linear);
    run.CountRecords();
    NoSteps steps;
    const credentials::testing::FakeText platform;
    credentials::UnattendedRun check(run, steps, platform, {true, false, false});
    StringSink report;
    report.bytes = credentials::PartialHead({count, size, 1, true});
    credentials::ReportRow row;
    const auto message = [](const credentials::ReportRow&) { return std::u16string(u"m"); };
    while (check.Next(false, report, message, row) == credentials::Advance::Row) {}
    if (!credentials::ReadPartial(report.bytes, contents) || contents.lines != count
        || contents.counts.Done() != count || contents.rowsEnd != report.bytes.size())
        std::abort();
    return 0;
}
