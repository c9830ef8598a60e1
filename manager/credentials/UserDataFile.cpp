/*
 * Reads a user data file line by line and turns each line into one batch row. LineReader pulls
 * chunks from a ByteStream into a fixed buffer that is wiped on destruction, looks for a
 * byte-order mark on its first scan, and cuts lines at LF, capping each one at kMaxLineBytes.
 * BatchRecord first counts the lines in one skipping pass. It then reads each row by reopening the
 * file and skipping to it (PerRow) or by going on with one open pass (Linear), decodes the bytes,
 * splits them with SplitRow and sorts the line into a row, an empty line or a defect. CountRecords
 * must come first, because reads stop at recordCount_.
 */
#include "UserDataFile.h"

#include "Rules.h"

#include <algorithm>
#include <limits>

namespace credentials {

// Example: `1,"a,b",p` gives "1", "a,b" and "p", with shape fields 3 and quoteOpen false; an
// unquoted `a""b` opens and closes a quoted stretch and gives "ab".
RowFields SplitRow(std::u16string_view line, RowShape* shape) {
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
            // At the fifth unquoted comma `field` would index past the array, so the scan stops
            // there and the rest of the line is dropped.
            if (++field == kRowFields) break;
        } else {
            fields[field].push_back(c);
        }
    }
    if (shape) {
        // Commas seen plus one, so an empty line counts as one field and a line cut at the fifth
        // comma counts five.
        shape->fields = std::min(field + 1, kRowFields);
        shape->quoteOpen = quoted;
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

bool Utf16(FileEncoding encoding) { return encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE; }

// Strict UTF-8: overlong forms, surrogates and values past U+10FFFF are not text.
bool DecodeUtf8(std::string_view bytes, std::u16string& text) {
    bool valid = true;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t extra = lead < 0x80            ? 0
                                  : (lead & 0xE0) == 0xC0 ? 1
                                  : (lead & 0xF0) == 0xE0 ? 2
                                  : (lead & 0xF8) == 0xF0 ? 3
                                                          : 4;
        char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the bytes fails here and is never read past the end.
        bool ok = extra < 4 && i + extra < bytes.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(bytes[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            else c = (c << 6) | (b & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // kMin is indexed by the number of continuation bytes, so the overlong C0 80 decodes to 0,
        // which is below 0x80, and is rejected.
        if (ok && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        // One U+FFFD for the bad lead byte, then decoding resumes at the next byte, so `text`
        // stays an approximation while the result is false.
        if (!ok) {
            valid = false;
            text.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Example: U+1F600 minus 0x10000 is 0xF600, which becomes the high unit D83D and the low
        // unit DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(c));
        }
        i += extra + 1;
    }
    return valid;
}

bool DecodeUtf16(std::string_view bytes, bool littleEndian, std::u16string& text) {
    // An odd length is invalid; the loop drops the lone last byte.
    bool valid = bytes.size() % 2 == 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(littleEndian ? a | (b << 8) : (a << 8) | b));
    }
    // Unpaired surrogates are not text.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A proper pair skips its low half; a lone half is left in the text but makes the result
        // false.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
        else if (c >= 0xD800 && c <= 0xDFFF) valid = false;
    }
    return valid;
}

} // namespace

// Destroying this through `buffer_` runs ChunkBuffer's destructor, which wipes the bytes last
// read.
struct LineReader::Buffer : ChunkBuffer {};

LineReader::LineReader(std::unique_ptr<ByteStream> stream) : stream_(std::move(stream)), buffer_(new Buffer) {}

LineReader::~LineReader() = default;

// Once a read returns 0, `ended_` stops any further read of the stream.
bool LineReader::Fill() {
    if (ended_) return false;
    at_ = 0;
    size_ = stream_->Read(buffer_->data, kChunk);
    if (size_ == 0) ended_ = true;
    return size_ != 0;
}

// Without a mark the encoding stays Ansi and `at_` stays 0, so the first bytes remain line
// content.
void LineReader::DetectEncoding() {
    started_ = true;
    // The mark may arrive in pieces from a stream that returns short reads.
    while (size_ < 3 && !ended_) {
        const std::size_t got = stream_->Read(buffer_->data + size_, kChunk - size_);
        if (got == 0) ended_ = true;
        size_ += got;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(buffer_->data);
    if (size_ >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        encoding_ = FileEncoding::Utf8;
        at_ = 3;
    } else if (size_ >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        encoding_ = FileEncoding::Utf16LE;
        at_ = 2;
    } else if (size_ >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        encoding_ = FileEncoding::Utf16BE;
        at_ = 2;
    }
}

// Takes bytes one unit (one byte, or two for UTF-16) at a time and ends the line at an LF unit. A
// null `bytes` (Skip) only counts the line.
LineReader::Result LineReader::Scan(std::string* bytes, bool& overlong) {
    overlong = false;
    if (!started_) DetectEncoding();
    const bool wide = Utf16(encoding_);
    const std::size_t unit = wide ? 2 : 1;
    // Counted even when nothing is stored, so a last line without LF is still a Line and only a
    // true end of file gives End.
    std::size_t kept = 0;      // bytes of this line seen (kept or not)
    char pending[2] = {};
    std::size_t have = 0;
    // A CR that arrives when the line is full: it is the line end's when LF
    // follows, so that a full line reads the same with CR LF as with LF.
    bool heldCr = false;
    for (;;) {
        if (at_ == size_ && !Fill()) break;
        pending[have++] = buffer_->data[at_++];
        if (have < unit) continue;
        have = 0;
        const bool lineEnd = wide ? (encoding_ == FileEncoding::Utf16LE ? pending[0] == '\n' && pending[1] == 0
                                                                        : pending[0] == 0 && pending[1] == '\n')
                                  : pending[0] == '\n';
        if (lineEnd) {
            if (heldCr) return Result::Line;
            // The CR before the LF is cut only from a stored line that is not overlong.
            if (bytes && !overlong && bytes->size() >= unit) {
                const char* last = bytes->data() + bytes->size() - unit;
                const bool cr = wide ? (encoding_ == FileEncoding::Utf16LE ? last[0] == '\r' && last[1] == 0
                                                                           : last[0] == 0 && last[1] == '\r')
                                     : last[0] == '\r';
                if (cr) bytes->resize(bytes->size() - unit);
            }
            return Result::Line;
        }
        kept += unit;
        if (!bytes) continue;
        const bool cr = wide ? (encoding_ == FileEncoding::Utf16LE ? pending[0] == '\r' && pending[1] == 0
                                                                   : pending[0] == 0 && pending[1] == '\r')
                             : pending[0] == '\r';
        if (heldCr) {
            heldCr = false;
            overlong = true;
        }
        if (bytes->size() + unit <= kMaxLineBytes) bytes->append(pending, unit);
        else if (cr && !overlong) heldCr = true;
        else overlong = true;
    }
    // A CR still held at the end of the file had no LF after it, so it was a character past the
    // cap.
    if (heldCr) overlong = true;
    // A lone byte left over at the end of a UTF-16 file still belongs to its last line.
    if (have && bytes) {
        if (bytes->size() < kMaxLineBytes) bytes->push_back(pending[0]);
        else overlong = true;
    }
    kept += have;
    // A read error wins over any bytes gathered, so a line cut off by a failure is never handed on
    // as a Line.
    if (stream_->Failed()) return Result::Failed;
    // The last line of a file need not end with a line end.
    return kept ? Result::Line : Result::End;
}

LineReader::Result LineReader::Next(std::string& bytes, bool& overlong) {
    bytes.clear();
    return Scan(&bytes, overlong);
}

LineReader::Result LineReader::Skip() {
    bool overlong = false;
    return Scan(nullptr, overlong);
}

bool DecodeLine(FileEncoding encoding, std::string_view bytes, UserDataSource& ansi, std::u16string& text) {
    text.clear();
    switch (encoding) {
    case FileEncoding::Utf8: return DecodeUtf8(bytes, text);
    case FileEncoding::Utf16LE: return DecodeUtf16(bytes, true, text);
    case FileEncoding::Utf16BE: return DecodeUtf16(bytes, false, text);
    case FileEncoding::Ansi: break;
    }
    return ansi.Decode(bytes, text);
}

// The row fields and the decoded line may hold a password, so they are wiped before the object
// goes.
BatchRecord::~BatchRecord() {
    ClearRow();
    WipeString(line_);
}

// Clears the row and the as-read copies. rowUnreadable_ and rowIncomplete_ are reset by
// ReadNextRecord instead.
void BatchRecord::ClearRow() {
    for (auto* text : {&index_, &userInfo_, &userName_, &password_, &domain_, &asRead_.index, &asRead_.userName,
                       &asRead_.domain})
        WipeString(*text);
    defect_ = RowDefect::None;
}

std::int32_t BatchRecord::CountRecords() {
    recordCount_ = 0;
    currentRecord_ = 0;
    problem_ = ReadProblem::None;
    pass_.reset();
    auto stream = source_.Open();
    if (!stream) {
        problem_ = ReadProblem::CannotOpen;
        return 0;
    }
    LineReader reader(std::move(stream));
    std::int64_t lines = 0;
    LineReader::Result result;
    while ((result = reader.Skip()) == LineReader::Result::Line) ++lines;
    if (result == LineReader::Result::Failed) problem_ = ReadProblem::ReadError;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Counts beyond the int32_t range are clamped to its maximum. After a read error the count
    // holds the lines read before it.
    recordCount_ = static_cast<std::int32_t>(lines < kMax ? lines : kMax);
    return recordCount_;
}

// When no pass is open, a fresh one is skipped forward to line `number`. PerRow always reopens, so
// each row sees the file as it is on disk then.
BatchRecord::Line BatchRecord::ReadLine(std::int32_t number, std::string& bytes, bool& overlong,
                                        FileEncoding& encoding) {
    overlong = false;
    if (reading_ == Reading::PerRow || !pass_) {
        auto stream = source_.Open();
        if (!stream) {
            problem_ = ReadProblem::CannotOpen;
            return Line::Failed;
        }
        pass_ = std::make_unique<LineReader>(std::move(stream));
        for (std::int32_t skip = 1; skip < number; ++skip) {
            const auto skipped = pass_->Skip();
            // The file has fewer lines than when it was counted.
            if (skipped == LineReader::Result::End) return Line::Missing;
            if (skipped == LineReader::Result::Failed) {
                problem_ = ReadProblem::ReadError;
                return Line::Failed;
            }
        }
    }
    const auto result = pass_->Next(bytes, overlong);
    encoding = pass_->Encoding();
    if (reading_ == Reading::PerRow) pass_.reset();
    if (result == LineReader::Result::Failed) {
        problem_ = ReadProblem::ReadError;
        return Line::Failed;
    }
    return result == LineReader::Result::Line ? Line::Read : Line::Missing;
}

// The counter moves on before the read, so a missing or failed line still counts as passed.
int BatchRecord::ReadNextRecord() {
    problem_ = ReadProblem::None;
    rowUnreadable_ = false;
    rowIncomplete_ = false;
    if (currentRecord_ >= recordCount_) return -1;
    ++currentRecord_;

    std::string bytes;
    // Reserved for the full cap, so Next never reallocates it and leaves no password copy in freed
    // memory.
    bytes.reserve(kMaxLineBytes);
    WipeOnExit<char> wipeBytes(bytes);
    bool overlong = false;
    FileEncoding encoding = FileEncoding::Ansi;
    const Line found = ReadLine(currentRecord_, bytes, overlong, encoding);
    // The previous row is wiped even when this read fails, so no earlier password survives a
    // failed read.
    ClearRow();
    WipeString(line_);
    if (found != Line::Read) return -1;

    line_.reserve(bytes.size());
    const bool text = DecodeLine(encoding, bytes, source_, line_);
    const bool notText = overlong || !text || line_.find(u'\0') != std::u16string::npos;
    // An empty line of valid text returns 1 without being split.
    if (line_.empty() && !notText) return 1;

    RowShape shape;
    RowFields fields = SplitRow(line_, &shape);
    auto wipeFields = [&fields] { for (auto& f : fields) WipeString(f); };
    // The defects take precedence in this order. Example: `a;b;c` has one field and gives
    // FewFields.
    defect_ = notText           ? RowDefect::NotText
              : shape.quoteOpen ? RowDefect::QuoteOpen
              : shape.fields < 3 ? RowDefect::FewFields
                                 : RowDefect::None;
    // A quote left open swallowed the line's end: what follows it is not the
    // row's, so the row is no user entry even with every field filled.
    rowUnreadable_ = defect_ == RowDefect::NotText || defect_ == RowDefect::QuoteOpen;
    // Only a line without a defect keeps its index, name and domain for the report.
    if (defect_ == RowDefect::None) {
        // Room up front, as for the fields: these copies are wiped with the row.
        asRead_.index.reserve(fields[0].size());
        asRead_.userName.reserve(fields[1].size());
        asRead_.domain.reserve(fields[4].size());
        asRead_.index = fields[0];
        asRead_.userName = fields[1];
        asRead_.domain = fields[4];
    }
    // A QuoteOpen or NotText line that has both a name and a password gets past this check and
    // returns 0. Its defect then shows only through RowUnreadable and Defect.
    if (fields[1].empty() || fields[2].empty()) {
        wipeFields();
        rowIncomplete_ = true;
        // UnreadableLine is set only when a NotText line also lacks a name or a password.
        if (defect_ == RowDefect::NotText) problem_ = ReadProblem::UnreadableLine;
        return -1;
    }
    index_ = fields[0];
    userName_ = fields[1];
    userInfo_ = fields[3];
    password_.reserve(fields[2].size());
    password_ = fields[2];
    // The as-read domain stays empty, while the row's domain becomes this computer's.
    domain_ = fields[4].empty() ? source_.LocalDomain() : fields[4];
    wipeFields();
    return 0;
}

// Example: with 10 lines counted and none passed, PassOver(12) passes 10 and returns false because
// 2 remain.
bool BatchRecord::PassOver(std::int32_t lines) {
    if (reading_ != Reading::Linear) return false;
    if (!pass_) {
        auto stream = source_.Open();
        if (!stream) {
            problem_ = ReadProblem::CannotOpen;
            return false;
        }
        pass_ = std::make_unique<LineReader>(std::move(stream));
    }
    for (; lines > 0 && currentRecord_ < recordCount_; --lines) {
        const auto skipped = pass_->Skip();
        if (skipped != LineReader::Result::Line) {
            if (skipped == LineReader::Result::Failed) problem_ = ReadProblem::ReadError;
            return false;
        }
        ++currentRecord_;
    }
    return lines == 0;
}

} // namespace credentials
