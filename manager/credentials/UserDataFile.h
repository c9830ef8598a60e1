#pragma once
// The user data file of a batch password registration: CSV text, one user per
// line, no header. Each row has up to five fields (index, user name, password,
// user information, domain name). The batch dialog reads the file afresh from
// its first line for every row, so it sees the file as it is on disk at each
// step; an unattended run reads it once from start to end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace credentials {

inline constexpr std::size_t kRowFields = 5;
using RowFields = std::array<std::u16string, kRowFields>;

// Splits one line into its five fields. A double quote starts or ends a quoted
// stretch anywhere in a field; inside one a comma is ordinary text and two
// double quotes stand for one. Everything from the fifth unquoted comma on is
// ignored. Spaces are kept. `shape`, when given, tells how many fields the
// line had (at most five) and whether a quoted stretch was still open at its end.
struct RowShape {
    std::size_t fields = 0;
    bool quoteOpen = false;
};
RowFields SplitRow(std::u16string_view line, RowShape* shape = nullptr);

// A line longer than this many bytes is not a user entry: no row of names
// and passwords within the rules comes near it.
inline constexpr std::size_t kMaxLineBytes = 4096;

// The file's bytes, from the start, for one pass.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Up to `size` bytes into `buffer`; 0 at the end of the file or on a read error.
    virtual std::size_t Read(char* buffer, std::size_t size) = 0;
    // True when a Read ended on an error rather than at the end of the file.
    virtual bool Failed() const = 0;
};

// How the file's text is stored: a byte-order mark at its start says UTF-8 or
// UTF-16; without one it is in the ANSI code page of the program's language.
enum class FileEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// One pass over the file, line by line. The line end (LF, or CR LF) and the
// byte-order mark are not part of a line.
class LineReader {
public:
    explicit LineReader(std::unique_ptr<ByteStream> stream);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    enum class Result { Line, End, Failed };
    // The next line's bytes in the file's encoding, at most kMaxLineBytes of
    // them (`overlong` tells that more were dropped).
    Result Next(std::string& bytes, bool& overlong);
    // Passes over the next line without keeping it.
    Result Skip();
    FileEncoding Encoding() const { return encoding_; }

private:
    Result Scan(std::string* bytes, bool& overlong);
    bool Fill();
    void DetectEncoding();

    std::unique_ptr<ByteStream> stream_;
    struct Buffer;
    std::unique_ptr<Buffer> buffer_;
    std::size_t at_ = 0, size_ = 0;
    bool started_ = false, ended_ = false;
    FileEncoding encoding_ = FileEncoding::Ansi;
};

// The line's text: UTF-8 and UTF-16 decoded here, ANSI by `ansi`. False when the
// bytes are not valid text in that encoding (`text` then holds an approximation).
class UserDataSource;
bool DecodeLine(FileEncoding encoding, std::string_view bytes, UserDataSource& ansi, std::u16string& text);

// Where a run gets its file and the facts about this computer that rows need.
class UserDataSource {
public:
    virtual ~UserDataSource() = default;
    // A fresh pass over the file; null when it cannot be opened.
    virtual std::unique_ptr<ByteStream> Open() = 0;
    // The line's text from the file's code page. False when the bytes are not
    // valid text in it; `text` then still holds a readable approximation.
    virtual bool Decode(std::string_view bytes, std::u16string& text) = 0;
    // The domain of a row that names none: this computer's name followed by
    // " (this computer)".
    virtual std::u16string LocalDomain() = 0;
};

// Why a line is not read as a whole row. Such a line reports nothing of its
// fields: with a field missing or misplaced, any of them may hold the password.
enum class RowDefect {
    None,
    FewFields,  // fewer than three fields (other separators, a column missing)
    QuoteOpen,  // a quote still open at the line's end (a cell holding a line break)
    NotText,    // too long, NUL characters, or bytes that are not text
};

// Why the last read found no row, beyond the rows' own content.
enum class ReadProblem {
    None,
    CannotOpen,      // the file could not be opened (again)
    ReadError,       // reading stopped on an error
    UnreadableLine,  // the line ending the run was too long or not text
};

// How the rows are read: the batch dialog opens the file again for every row;
// an unattended run keeps one pass open from the first row to the last.
enum class Reading { PerRow, Linear };

// The state of one batch run: the row shown now and where it is in the file.
class BatchRecord {
public:
    explicit BatchRecord(UserDataSource& source, Reading reading = Reading::PerRow)
        : source_(source), reading_(reading) {}
    ~BatchRecord();
    BatchRecord(const BatchRecord&) = delete;
    BatchRecord& operator=(const BatchRecord&) = delete;

    // Counts the file's lines; sets RecordCount to it and CurrentRecord to 0.
    // 0 also when the file cannot be opened (Problem() then says so).
    std::int32_t CountRecords();

    // 0: a row was read; 1: an empty line was read (all fields empty);
    // -1: no row (end of the file, or the row lacks a user name or a password).
    int ReadNextRecord();

    // The current row was read from a line too long, with NUL bytes or with
    // sequences that are not text: it is no user entry, whatever its fields say.
    bool RowUnreadable() const { return rowUnreadable_; }
    // The last read found a line that lacks a user name or a password (the -1
    // then does not mean the end of the file).
    bool RowIncomplete() const { return rowIncomplete_; }
    // Why the last line read is not a whole row; None when it is one.
    RowDefect Defect() const { return defect_; }
    // A resumed linear run: passes over lines already run without reading
    // them as rows. False when the file ended or failed before.
    bool PassOver(std::int32_t lines);
    // What the last line read names when it was read as a whole (never its
    // password): the domain as the file has it, empty for this computer.
    // Empty for a line with a defect.
    struct AsRead {
        std::u16string index, userName, domain;
    };
    const AsRead& LineAsRead() const { return asRead_; }
    ReadProblem Problem() const { return problem_; }

    const std::u16string& Index() const { return index_; }
    const std::u16string& UserInfo() const { return userInfo_; }
    const std::u16string& UserName() const { return userName_; }
    const std::u16string& Password() const { return password_; }
    const std::u16string& Domain() const { return domain_; }
    const std::u16string& LineBuffer() const { return line_; }
    std::int32_t RecordCount() const { return recordCount_; }
    std::int32_t CurrentRecord() const { return currentRecord_; }

private:
    enum class Line { Read, Missing, Failed };
    Line ReadLine(std::int32_t number, std::string& bytes, bool& overlong, FileEncoding& encoding);
    void ClearRow();

    UserDataSource& source_;
    Reading reading_;
    std::unique_ptr<LineReader> pass_;  // the open pass of a linear run
    std::u16string index_, userInfo_, userName_, password_, domain_, line_;
    AsRead asRead_;
    std::int32_t recordCount_ = 0;
    std::int32_t currentRecord_ = 0;
    bool rowUnreadable_ = false;
    bool rowIncomplete_ = false;
    RowDefect defect_ = RowDefect::None;
    ReadProblem problem_ = ReadProblem::None;
};

} // namespace credentials
