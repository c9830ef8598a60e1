// Rows of the user data file: splitting, counting, reading row after row from
// the file as it is on disk, and lines that are no user entry.
#include "MemorySource.h"
#include "UserDataFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using credentials::BatchRecord;
using credentials::ReadProblem;
using credentials::RowFields;
using credentials::SplitRow;
using credentials::testing::MemorySource;

// Fields missing from a row come back as empty strings, so every row has five. Trace of the third
// case: the third field opens a quote, the comma inside it stays, and the doubled quote becomes
// one, giving a,b"c. The last two cases expect a default RowFields.
TEST(SplitRow, Table) {
    struct Case { const char* what; std::u16string line; RowFields expected; };
    const Case cases[] = {
        {"five fields", u"1,taro,pw,Sales,CORP", {u"1", u"taro", u"pw", u"Sales", u"CORP"}},
        {"four fields leave the domain empty", u"1,taro,pw,Sales", {u"1", u"taro", u"pw", u"Sales", u""}},
        {"quoted password with a comma and a doubled quote", u"1,taro,\"a,b\"\"c\",Sales",
         {u"1", u"taro", u"a,b\"c", u"Sales", u""}},
        {"quoted index and user name", u"\"0,1\",\"taro\",pw", {u"0,1", u"taro", u"pw", u"", u""}},
        {"six or more fields: everything from the fifth comma on is ignored", u"1,taro,pw,info,CORP,extra,\"x",
         {u"1", u"taro", u"pw", u"info", u"CORP"}},
        {"a trailing comma ends the row with an empty field", u"1,taro,pw,", {u"1", u"taro", u"pw", u"", u""}},
        {"spaces are kept", u" 1 , taro ,p w", {u" 1 ", u" taro ", u"p w", u"", u""}},
        {"a quote may start and end anywhere in a field", u"1,ta\"r,o\"x,pw", {u"1", u"tar,ox", u"pw", u"", u""}},
        {"two quotes outside a quoted stretch are an empty stretch", u"1,a\"\"b,pw", {u"1", u"ab", u"pw", u"", u""}},
        {"an unterminated quote runs to the end of the line", u"1,taro,\"pw,info,CORP",
         {u"1", u"taro", u"pw,info,CORP", u"", u""}},
        {"a quoted stretch hides the fifth comma", u"a,b,c,d,\"e,f\",g", {u"a", u"b", u"c", u"d", u"e,f"}},
        {"empty line", u"", {}},
        {"commas only", u",,,,,,", {}},
    };
    // The case description is streamed into the failure message, so a failing row names its case.
    for (const auto& c : cases) EXPECT_EQ(SplitRow(c.line), c.expected) << c.what;
}

// A snapshot of one read: the return code plus the five fields as the accessors report them right
// after that call.
struct Row { int result; std::u16string index, user, password, info, domain; };

Row Next(BatchRecord& record) {
    // The read runs in its own statement, so the accessors below report the row it just loaded.
    const int result = record.ReadNextRecord();
    return {result, record.Index(), record.UserName(), record.Password(), record.UserInfo(), record.Domain()};
}

// Each field is compared with its own EXPECT, so every mismatching field is reported, not just the
// first.
void ExpectRow(const Row& row, const Row& expected) {
    EXPECT_EQ(row.result, expected.result);
    EXPECT_EQ(row.index, expected.index);
    EXPECT_EQ(row.user, expected.user);
    EXPECT_EQ(row.password, expected.password);
    EXPECT_EQ(row.info, expected.info);
    EXPECT_EQ(row.domain, expected.domain);
}

// A last line without a newline still counts ("a\nb" gives 2). A trailing newline adds no line
// ("a\n" gives 1). CR LF is one line end. Each empty line counts ("\n\n\n" gives 3). The
// 10000-byte case shows that line length does not change the count.
TEST(BatchRecord, CountsLinesAsATextFileHasThem) {
    struct Case { std::string contents; int lines; };
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"a\n", 1},
        {"a\r\nb\r\n", 2},
        {"a\nb", 2},
        {"\n\n\n", 3},
        {"a\n\nb\n", 3},
        {std::string(10000, 'x') + "\n" + std::string(10000, ','), 2},
    };
    for (const auto& c : cases) {
        MemorySource source(c.contents);
        BatchRecord record(source);
        // Only the first 20 bytes of the contents go into the message, so the 20001-byte case does
        // not flood the output.
        EXPECT_EQ(record.CountRecords(), c.lines) << c.contents.substr(0, 20);
        EXPECT_EQ(record.RecordCount(), c.lines);
        EXPECT_EQ(record.CurrentRecord(), 0);
    }
}

// ReadNextRecord returns 0 for a row with an entry, 1 for an empty line and -1 once the counted
// lines are used up.
TEST(BatchRecord, WalksTheRowsAndEndsAtTheLastLine) {
    MemorySource source("1,taro,pw1,Sales,CORP\r\n"
                        "\r\n"
                        "3,hanako,\"p,w\"\"2\",Dev\r\n"
                        "4,jiro,pw3,Ops,CORP,ignored,\"x\n");
    BatchRecord record(source);
    // The count is asserted, so the row checks below do not run against a wrong count.
    ASSERT_EQ(record.CountRecords(), 4);
    ExpectRow(Next(record), {0, u"1", u"taro", u"pw1", u"Sales", u"CORP"});
    // An empty line returns 1 and leaves all five fields empty.
    ExpectRow(Next(record), {1, u"", u"", u"", u"", u""});
    // With only four fields, the domain is not the empty fifth field but the default text shown.
    ExpectRow(Next(record), {0, u"3", u"hanako", u"p,w\"2", u"Dev", u"WINPC (this computer)"});
    ExpectRow(Next(record), {0, u"4", u"jiro", u"pw3", u"Ops", u"CORP"});
    // The empty line counts toward CurrentRecord, so four reads give 4.
    EXPECT_EQ(record.CurrentRecord(), 4);
    ExpectRow(Next(record), {-1, u"4", u"jiro", u"pw3", u"Ops", u"CORP"});  // nothing read: the row stays
    // Running past the last line is not flagged as an unreadable row.
    EXPECT_FALSE(record.RowUnreadable());
}

// Each second line lacks a user name or a password. This includes " ", which is not an empty line
// and so does not return 1. The read returns -1 and the run ends before the complete third row,
// without any read problem.
TEST(BatchRecord, ARowWithoutUserNameOrPasswordEndsTheRunEvenBeforeCompleteRows) {
    for (const char* line : {"2,hanako,,Dev", "2,,pw,Dev", "2,hanako", ",,,,", " "}) {
        MemorySource source(std::string("1,taro,pw,Sales\n") + line + "\n3,jiro,pw,Ops\n");
        BatchRecord record(source);
        // Three lines are counted, so the -1 below comes from the row content, not from the end of
        // the file.
        ASSERT_EQ(record.CountRecords(), 3);
        ASSERT_EQ(record.ReadNextRecord(), 0);
        ExpectRow(Next(record), {-1, u"", u"", u"", u"", u""});
        EXPECT_EQ(record.Problem(), ReadProblem::None) << line;
    }
}

// Each ReadNextRecord opens the source again and reads forward to its row. A change to the
// contents between calls is therefore seen.
TEST(BatchRecord, ReadsTheFileAsItIsOnDiskForEveryRow) {
    MemorySource source("1,taro,pw1\n2,hanako,pw2\n3,jiro,pw3\n");
    BatchRecord record(source);
    ASSERT_EQ(record.CountRecords(), 3);
    ASSERT_EQ(record.ReadNextRecord(), 0);
    source.contents = "1,taro,pw1\n2,hanako,changed\n3,jiro,pw3\n";
    ExpectRow(Next(record), {0, u"2", u"hanako", u"changed", u"", u"WINPC (this computer)"});
    // One open for CountRecords plus one for each of the two row reads gives 3.
    EXPECT_EQ(source.opens, 3);  // counting, then one pass per row

    source.contents = "1,taro,pw1\n";  // the file lost lines behind the run's back
    // The next row now lies past the end of the shrunken file, which gives -1 with no problem, the
    // same as a normal end.
    EXPECT_EQ(record.ReadNextRecord(), -1);
    EXPECT_EQ(record.Problem(), ReadProblem::None);
}

// A file that cannot be opened also counts 0 lines, as an empty file does. Only Problem() tells
// the two apart.
TEST(BatchRecord, AFileThatCannotBeReadIsReportedNotTakenForTheEnd) {
    MemorySource missing("1,taro,pw\n");
    missing.present = false;
    BatchRecord first(missing);
    EXPECT_EQ(first.CountRecords(), 0);
    EXPECT_EQ(first.Problem(), ReadProblem::CannotOpen);

    MemorySource vanishing("1,taro,pw\n2,hanako,pw\n");
    BatchRecord run(vanishing);
    ASSERT_EQ(run.CountRecords(), 2);
    ASSERT_EQ(run.ReadNextRecord(), 0);
    vanishing.present = false;
    EXPECT_EQ(run.ReadNextRecord(), -1);
    EXPECT_EQ(run.Problem(), ReadProblem::CannotOpen);

    MemorySource failing(std::string(5000, '\n') + "1,taro,pw\n");
    BatchRecord broken(failing);
    failing.failReading = true;
    // With reads failing, counting stops short of the 5001 lines and reports ReadError rather than
    // a short file.
    EXPECT_EQ(broken.CountRecords(), 4096);
    EXPECT_EQ(broken.Problem(), ReadProblem::ReadError);
    failing.failReading = false;
    // Counting again with reads working lets the row reads below cover the whole file.
    broken.CountRecords();
    // Each of the 5000 leading empty lines returns 1. ASSERT stops at the first mismatch instead
    // of reporting thousands.
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(broken.ReadNextRecord(), 1);
    failing.failReading = true;
    // The 5001st read, of the one real row, fails: -1 with ReadError, not taken for the end.
    EXPECT_EQ(broken.ReadNextRecord(), -1);
    EXPECT_EQ(broken.Problem(), ReadProblem::ReadError);
}

// A defect found after the user name and password gives 0 with RowUnreadable set, and the run goes
// on. A defect found earlier gives -1: NotText reports UnreadableLine, while QuoteOpen and
// FewFields report no problem. An empty password gives -1 with no defect.
TEST(BatchRecord, LinesThatAreNoUserEntryAreFlagged) {
    // longInfo alone is kMaxLineBytes long, so any line that contains it and more exceeds the
    // limit.
    const std::string longInfo(credentials::kMaxLineBytes, 'i');
    using credentials::RowDefect;
    struct Case { const char* what; std::string line; int result; bool unreadable; ReadProblem problem; RowDefect defect; };
    const Case cases[] = {
        {"a valid double-byte row", "1,\x88\x9F,pw", 0, false, ReadProblem::None, RowDefect::None},
        {"longer than any row", "1,taro,pw," + longInfo, 0, true, ReadProblem::None, RowDefect::NotText},
        {"a NUL byte", std::string("1,taro,p\0w", 10), 0, true, ReadProblem::None, RowDefect::NotText},
        {"a lead byte without its trail", "1,taro,pw\x88", 0, true, ReadProblem::None, RowDefect::NotText},
        {"too long before the password", "1," + longInfo + ",pw", -1, true, ReadProblem::UnreadableLine,
         RowDefect::NotText},
        {"NUL bytes only", std::string(3, '\0'), -1, true, ReadProblem::UnreadableLine, RowDefect::NotText},
        // A spreadsheet's cell holding a line break: the row goes on in the next line.
        {"a quote left open with every field", "1,pat,pw,\"Pat Kowalski", 0, true, ReadProblem::None,
         RowDefect::QuoteOpen},
        {"a quote left open in the user name", "1,\"pat,pw,Sales,CORP", -1, true, ReadProblem::None,
         RowDefect::QuoteOpen},
        {"other separators", "1;taro;pw;Sales;CORP", -1, false, ReadProblem::None, RowDefect::FewFields},
        {"a column missing", "taro,pw", -1, false, ReadProblem::None, RowDefect::FewFields},
        {"three fields, the password empty", "1,taro,", -1, false, ReadProblem::None, RowDefect::None},
    };
    for (const auto& c : cases) {
        // Every case line is followed by a valid row, so the count must be 2 and a continuing run
        // has a next row to read.
        MemorySource source(c.line + "\r\n2,jiro,pw\r\n");
        BatchRecord record(source);
        ASSERT_EQ(record.CountRecords(), 2) << c.what;
        EXPECT_EQ(record.ReadNextRecord(), c.result) << c.what;
        EXPECT_EQ(record.RowUnreadable(), c.unreadable) << c.what;
        EXPECT_EQ(record.Problem(), c.problem) << c.what;
        EXPECT_EQ(record.Defect(), c.defect) << c.what;
        // Nothing of a line with a defect is kept for the report.
        if (c.defect != RowDefect::None) {
            EXPECT_TRUE(record.LineAsRead().userName.empty()) << c.what;
        }
        // Reading the next row after a flagged line shows that the rest of that line, such as the
        // tail of an overlong line, is not read as a row of its own.
        if (c.result == 0) {
            EXPECT_EQ(record.ReadNextRecord(), 0) << c.what;  // the next line is read as usual
            EXPECT_FALSE(record.RowUnreadable()) << c.what;
            EXPECT_EQ(record.UserName(), u"jiro");
        }
    }
}

// A 100000-byte line with no comma has neither a user name nor a password, so the run ends with
// UnreadableLine. LineBuffer stays within kMaxLineBytes rather than growing to the line's length.
TEST(BatchRecord, AnOverlongLineDoesNotDisturbTheLinesAfterIt) {
    MemorySource source(std::string(100000, 'x') + "\n2,jiro,pw\n");
    BatchRecord record(source);
    ASSERT_EQ(record.CountRecords(), 2);
    EXPECT_EQ(record.ReadNextRecord(), -1);
    EXPECT_EQ(record.Problem(), ReadProblem::UnreadableLine);
    EXPECT_LE(record.LineBuffer().size(), credentials::kMaxLineBytes);
}

// `full` is "1,taro,pw," (10 bytes) plus kMaxLineBytes - 10 bytes, exactly kMaxLineBytes. That
// length is readable, and one byte more marks the row unreadable but still returns 0.
TEST(BatchRecord, AFullLineReadsTheSameWithEitherLineEnd) {
    const std::string full = "1,taro,pw," + std::string(credentials::kMaxLineBytes - 10, 'i');
    struct Case { std::string line; bool unreadable; };
    const Case cases[] = {{full, false}, {full + "i", true}};
    for (const auto& c : cases) {
        for (const char* end : {"\n", "\r\n"}) {
            // The nested loops share one set of assertions, so the trace labels each failure with
            // the line length and line end.
            SCOPED_TRACE(testing::Message() << c.line.size() << " bytes, CR LF: " << (end[0] == '\r'));
            // Both reading modes run on the same input and must agree.
            for (credentials::Reading reading : {credentials::Reading::PerRow, credentials::Reading::Linear}) {
                MemorySource source(c.line + end + "2,jiro,pw" + end);
                BatchRecord record(source, reading);
                ASSERT_EQ(record.CountRecords(), 2);
                EXPECT_EQ(record.ReadNextRecord(), 0);
                EXPECT_EQ(record.RowUnreadable(), c.unreadable);
                if (!c.unreadable) {
                    // The buffer holds exactly the line's bytes, so neither LF nor CR LF counts
                    // toward the limit.
                    EXPECT_EQ(record.LineBuffer().size(), c.line.size());
                }
                EXPECT_EQ(record.ReadNextRecord(), 0);
                EXPECT_EQ(record.UserName(), u"jiro");
            }
        }
    }
}

} // namespace
