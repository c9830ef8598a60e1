// Feeds arbitrary bytes as a user data file through a whole run, read row by
// row and in one pass, and arbitrary
// UTF-16 text through the row splitter.
#include "MemorySource.h"
#include "UserDataFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const auto fields = credentials::SplitRow(text);
    std::size_t total = 0;
    for (const auto& field : fields) total += field.size();
    if (total > text.size()) std::abort();

    credentials::testing::MemorySource source(std::string(reinterpret_cast<const char*>(data), size));
    // Both readings must see the same rows.
    credentials::BatchRecord record(source);
    credentials::BatchRecord linear(source, credentials::Reading::Linear);
    const std::int32_t count = record.CountRecords();
    if (count < 0 || static_cast<std::size_t>(count) > size || linear.CountRecords() != count) std::abort();
    int rows = 0;
    for (int result; (result = record.ReadNextRecord()) != -1; ++rows) {
        if (linear.ReadNextRecord() != result || linear.LineBuffer() != record.LineBuffer()) std::abort();
        if (result == 0 && (record.UserName().empty() || record.Password().empty())) std::abort();
        if (result == 1 && !record.LineBuffer().empty()) std::abort();
        if (record.LineBuffer().size() > credentials::kMaxLineBytes) std::abort();
        // A line not read as a whole keeps nothing of its fields for the report.
        if (record.Defect() != credentials::RowDefect::None && !record.LineAsRead().userName.empty()) std::abort();
    }
    if (rows > count) std::abort();
    return 0;
}
