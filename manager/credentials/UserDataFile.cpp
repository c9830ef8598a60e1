#include "UserDataFile.h"

#include "Rules.h"

#include <limits>

namespace credentials {

RowFields SplitRow(std::u16string_view line) {
    RowFields fields;
    // Room for the whole line up front: a field that grows by reallocation
    // would leave copies of a password behind in freed memory.
    for (auto& field : fields) field.reserve(line.size());
    std::size_t field = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                fields[field].push_back(u'"');
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            if (++field == kRowFields) break;
        } else {
            fields[field].push_back(c);
        }
    }
    return fields;
}

namespace {

constexpr std::size_t kChunk = 4096;

// Wipes a read buffer on every way out: it may hold passwords.
struct ChunkBuffer {
    char data[kChunk];
    ~ChunkBuffer() { Wipe(data, sizeof data); }
};

} // namespace

BatchRecord::~BatchRecord() {
    ClearRow();
    WipeString(line_);
}

void BatchRecord::ClearRow() {
    for (auto* text : {&index_, &userInfo_, &userName_, &password_, &domain_}) WipeString(*text);
}

std::int32_t BatchRecord::CountRecords() {
    recordCount_ = 0;
    currentRecord_ = 0;
    problem_ = ReadProblem::None;
    auto stream = source_.Open();
    if (!stream) {
        problem_ = ReadProblem::CannotOpen;
        return 0;
    }
    ChunkBuffer chunk;
    std::int64_t lines = 0;
    bool open = false;  // bytes seen since the last line end
    while (std::size_t got = stream->Read(chunk.data, kChunk)) {
        for (std::size_t i = 0; i < got; ++i) {
            if (chunk.data[i] == '\n') {
                ++lines;
                open = false;
            } else {
                open = true;
            }
        }
    }
    if (open) ++lines;
    if (stream->Failed()) problem_ = ReadProblem::ReadError;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    recordCount_ = static_cast<std::int32_t>(lines < kMax ? lines : kMax);
    return recordCount_;
}

BatchRecord::Line BatchRecord::ReadLine(std::int32_t number, std::string& bytes, bool& overlong) {
    overlong = false;
    auto stream = source_.Open();
    if (!stream) {
        problem_ = ReadProblem::CannotOpen;
        return Line::Failed;
    }
    ChunkBuffer chunk;
    std::int32_t line = 1;
    bool inTarget = number == 1;
    bool sawTargetByte = false;
    while (std::size_t got = stream->Read(chunk.data, kChunk)) {
        for (std::size_t i = 0; i < got; ++i) {
            const char c = chunk.data[i];
            if (!inTarget) {
                if (c == '\n' && ++line == number) inTarget = true;
                continue;
            }
            if (c == '\n') {
                if (!bytes.empty() && bytes.back() == '\r' && !overlong) bytes.pop_back();
                return Line::Read;
            }
            sawTargetByte = true;
            if (bytes.size() < kMaxLineBytes) bytes.push_back(c);
            else overlong = true;
        }
    }
    if (stream->Failed()) {
        problem_ = ReadProblem::ReadError;
        return Line::Failed;
    }
    // The last line of a file need not end with a line end.
    return inTarget && sawTargetByte ? Line::Read : Line::Missing;
}

int BatchRecord::ReadNextRecord() {
    problem_ = ReadProblem::None;
    rowUnreadable_ = false;
    if (currentRecord_ >= recordCount_) return -1;
    ++currentRecord_;

    std::string bytes;
    bytes.reserve(kMaxLineBytes);
    WipeOnExit<char> wipeBytes(bytes);
    bool overlong = false;
    const Line found = ReadLine(currentRecord_, bytes, overlong);
    ClearRow();
    WipeString(line_);
    if (found != Line::Read) return -1;

    line_.reserve(bytes.size());
    const bool text = source_.Decode(bytes, line_);
    rowUnreadable_ = overlong || !text || bytes.find('\0') != std::string::npos;
    if (line_.empty() && !rowUnreadable_) return 1;

    RowFields fields = SplitRow(line_);
    auto wipeFields = [&fields] { for (auto& f : fields) WipeString(f); };
    if (fields[1].empty() || fields[2].empty()) {
        wipeFields();
        if (rowUnreadable_) problem_ = ReadProblem::UnreadableLine;
        return -1;
    }
    index_ = fields[0];
    userName_ = fields[1];
    password_.reserve(fields[2].size());
    password_ = fields[2];
    userInfo_ = fields[3];
    domain_ = fields[4].empty() ? source_.LocalDomain() : fields[4];
    wipeFields();
    return 0;
}

} // namespace credentials
