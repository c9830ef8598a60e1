// The user data file's encodings, the one-pass reading of an unattended run,
// each row's outcome and the report's lines.
#include "FakeText.h"
#include "MemorySource.h"
#include "UnattendedRun.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace credentials;
using credentials::testing::FakeText;
using credentials::testing::MemorySource;

std::string Utf16(std::u16string_view text, bool littleEndian) {
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        bytes.push_back(littleEndian ? lo : hi);
        bytes.push_back(littleEndian ? hi : lo);
    }
    return bytes;
}

// Each image holds the same two rows and is read with both readings. The second row has three
// fields, so its domain comes from the source's LocalDomain. The Index check shows the mark is not
// left on the first field, and a third ReadNextRecord gives -1.
TEST(UserDataEncoding, AByteOrderMarkChoosesTheEncodingWithoutOneTheCodePage) {
    const std::u16string text = u"1,\u592A\u90CE,p\u00E9,Sales,CORP\r\n2,hanako,pw2\r\n";
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" "1,\xE5\xA4\xAA\xE9\x83\x8E,p\xC3\xA9,Sales,CORP\r\n2,hanako,pw2\r\n"},
        {"UTF-16LE with mark", Utf16(text, true)},
        {"UTF-16BE with mark", Utf16(text, false)},
        {"UTF-16LE, LF only, no last line end", Utf16(u"1,\u592A\u90CE,p\u00E9,Sales,CORP\n2,hanako,pw2", true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (Reading reading : {Reading::PerRow, Reading::Linear}) {
            MemorySource source(c.bytes);
            BatchRecord record(source, reading);
            ASSERT_EQ(record.CountRecords(), 2);
            ASSERT_EQ(record.ReadNextRecord(), 0);
            EXPECT_FALSE(record.RowUnreadable());
            EXPECT_EQ(record.Index(), u"1");  // no mark in the first field
            EXPECT_EQ(record.UserName(), u"\u592A\u90CE");
            EXPECT_EQ(record.Password(), u"p\u00E9");
            EXPECT_EQ(record.Domain(), u"CORP");
            ASSERT_EQ(record.ReadNextRecord(), 0);
            EXPECT_EQ(record.Password(), u"pw2");
            EXPECT_EQ(record.Domain(), u"WINPC (this computer)");
            EXPECT_EQ(record.ReadNextRecord(), -1);
        }
    }
    // Without a mark the bytes go to the program's code page, even when they
    // would be UTF-8: the test source's double-byte page reads 0x8E 0x9F as one character.
    MemorySource ansi("1,taro,\x8E\x9F,x\n");
    BatchRecord record(ansi);
    ASSERT_EQ(record.CountRecords(), 1);
    ASSERT_EQ(record.ReadNextRecord(), 0);
    // MemorySource::Decode reads 0x8E 0x9F as one character: (0x8E - 0x81) << 8 is 0x0D00, and
    // adding 0x4E00 and the trail byte 0x9F gives U+5B9F.
    EXPECT_EQ(record.Password(), u"\u5B9F");
}

TEST(UserDataEncoding, BytesThatAreNotTextInTheMarkedEncodingMakeTheLineNoUserEntry) {
    // Each image is marked, but its password holds bytes that are not text in that encoding. The
    // line is still counted and ReadNextRecord still returns 0 for it; only RowUnreadable tells
    // the difference.
    const std::string cases[] = {
        "\xEF\xBB\xBF" "1,taro,p\xC3w\n",       // cut sequence
        "\xEF\xBB\xBF" "1,taro,p\xC0\xAFw\n",   // overlong slash
        "\xEF\xBB\xBF" "1,taro,p\xED\xA0\x80w\n",  // surrogate
        Utf16(u"1,taro,p\xD800w\n", true),      // unpaired surrogate
        Utf16(std::u16string(u"1,taro,p\0w\n", 10), true),  // NUL
    };
    for (const auto& bytes : cases) {
        MemorySource source(bytes);
        BatchRecord record(source);
        ASSERT_EQ(record.CountRecords(), 1);
        ASSERT_EQ(record.ReadNextRecord(), 0);
        EXPECT_TRUE(record.RowUnreadable());
    }
}

TEST(LinearReading, OnePassToCountAndOneToRunWhateverTheLength) {
    std::string contents;
    for (int i = 0; i < 3000; ++i) contents += std::to_string(i) + ",user" + std::to_string(i) + ",pw\r\n";
    MemorySource source(contents);
    BatchRecord record(source, Reading::Linear);
    ASSERT_EQ(record.CountRecords(), 3000);
    int rows = 0;
    while (record.ReadNextRecord() == 0) ++rows;
    EXPECT_EQ(rows, 3000);
    // Each row is about 16 bytes. The linear reading opens the source once to count and once to
    // read, however many rows there are.
    EXPECT_EQ(source.opens, 2);
}

TEST(LinearReading, AReadErrorPartWayIsToldAsSuchNotAsTheEnd) {
    std::string contents;
    for (int i = 0; i < 1000; ++i) contents += "1,taro,pw\n";  // more than one chunk
    for (Reading reading : {Reading::PerRow, Reading::Linear}) {
        MemorySource source(contents);
        BatchRecord record(source, reading);
        ASSERT_EQ(record.CountRecords(), 1000);
        // Each Stream takes the flag when Open creates it, so setting it after the count affects
        // only the later passes. Each of those passes serves its first chunk and then a read
        // error. Some rows but not all are read, and Problem must name the error rather than
        // report a normal end.
        source.failReading = true;
        int rows = 0;
        while (record.ReadNextRecord() == 0) ++rows;
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, 1000);
        EXPECT_EQ(record.Problem(), ReadProblem::ReadError);
    }
}

// The two interfaces in memory, with results a test can force per user.
class FakeSteps final : public PasswordSteps {
public:
    // A user listed in setFails, getFails or windowsFails gets that code back from the matching
    // call instead of 0. A failed SetPassword leaves store untouched.
    std::map<std::u16string, std::u16string> store;  // user -> password
    std::map<std::u16string, int> setFails, getFails, windowsFails;
    std::map<std::u16string, std::u16string> storedAs;  // what a read-back answers instead
    // Counts calls to all three steps, so a test can tell which steps a setting ran.
    int calls = 0;

    int SetPassword(std::u16string_view user, std::u16string_view password, std::u16string_view) override {
        ++calls;
        const std::u16string name(user);
        if (setFails.count(name)) return setFails[name];
        store[name] = password;
        return 0;
    }
    int GetPassword(std::u16string_view user, std::u16string_view, std::u16string& stored) override {
        ++calls;
        const std::u16string name(user);
        if (getFails.count(name)) return getFails[name];
        // A forced read-back answer wins over the stored password, so the verify step can be made
        // to see a different one.
        stored = storedAs.count(name) ? storedAs[name] : store[name];
        return 0;
    }
    int SetWindowsPassword(std::u16string_view, std::u16string_view user, std::u16string_view) override {
        ++calls;
        const std::u16string name(user);
        // Touches no map: only a forced code decides this step's outcome.
        return windowsFails.count(name) ? windowsFails[name] : 0;
    }
};

// One report row as the tests compare it: the file line, its result, the failure kind and the
// row's code.
struct Outcome {
    std::int32_t line;
    RowResult result;
    RowFailure failure;
    int code;  // 0: none
};

std::vector<Outcome> RunAll(const std::string& file, FakeSteps& steps, RunSettings settings, int cancelAfter = -1) {
    MemorySource source(file);
    BatchRecord record(source, Reading::Linear);
    record.CountRecords();
    const FakeText text;
    UnattendedRun run(record, steps, text, settings);
    std::vector<Outcome> outcomes;
    ReportRow row;
    // n starts at 0 and only grows, so the default cancelAfter of -1 never stops the loop. With
    // cancelAfter 1, one row runs and SkipRest then yields each remaining row without running it.
    for (int n = 0; n != cancelAfter && run.Step(row); ++n)
        outcomes.push_back({row.line, row.result, row.failure, row.hasCode ? row.code : 0});
    while (run.SkipRest(row)) outcomes.push_back({row.line, row.result, row.failure, 0});
    // The run's Done count must cover every row handed out, including Skipped and NotRun rows.
    EXPECT_EQ(run.Counts().Done(), static_cast<std::int32_t>(outcomes.size()));
    return outcomes;
}

void ExpectOutcomes(const std::vector<Outcome>& got, const std::vector<Outcome>& expected) {
    // Sizes must match first; the trace then names the index of the first differing row.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].line, expected[i].line);
        EXPECT_EQ(got[i].result, expected[i].result);
        EXPECT_EQ(got[i].failure, expected[i].failure);
        EXPECT_EQ(got[i].code, expected[i].code);
    }
}

// The lines cover a stored row, a refused character in a name, an empty line, a row with no
// password, and three rows the tests can force to fail at each of the three steps.
const std::string kFile =
    "1,taro,pw1,Sales\n"
    "2,bad/name,pw2\n"
    "\n"
    "4,hanako,,Dev\n"          // no password: failed, and the run goes on
    "5,jiro,pw5,Ops,CORP\n"
    "6,saburo,pw6\n"
    "7,shiro,pw7\n";

TEST(UnattendedRun, EveryLineHasItsOutcomeAndAFailureNeverStopsTheRun) {
    FakeSteps steps;
    steps.setFails[u"jiro"] = -4;
    steps.getFails[u"saburo"] = -200;
    steps.windowsFails[u"shiro"] = 2221;
    // With the last two settings on, every step runs. jiro fails at SetPassword and is not stored,
    // saburo is stored but its read-back fails, and shiro fails at the platform password. Each
    // code comes back in its row, and the lines after each failure still run.
    ExpectOutcomes(RunAll(kFile, steps, {false, true, true}),
                   {{1, RowResult::Stored, RowFailure::None, 0},
                    {2, RowResult::Failed, RowFailure::Format, 0},
                    {3, RowResult::Skipped, RowFailure::None, 0},
                    {4, RowResult::Failed, RowFailure::Incomplete, 0},
                    {5, RowResult::Failed, RowFailure::Register, -4},
                    {6, RowResult::Failed, RowFailure::Verify, -200},
                    {7, RowResult::Failed, RowFailure::Windows, 2221}});
    EXPECT_EQ(steps.store.count(u"hanako"), 0u);
    EXPECT_EQ(steps.store.count(u"jiro"), 0u);
}

TEST(UnattendedRun, ReadBackThatDiffersInLetterCaseFailsAndStepsFollowTheSettings) {
    FakeSteps steps;
    // The read-back differs from the typed password only in letter case, and that must count as a
    // mismatch. With {false, true, false}, each of the two rows costs SetPassword and GetPassword,
    // 4 calls, and no platform step.
    steps.storedAs[u"taro"] = u"PW1";
    ExpectOutcomes(RunAll("1,taro,pw1\n2,hanako,pw2\n", steps, {false, true, false}),
                   {{1, RowResult::Failed, RowFailure::Verify, 0}, {2, RowResult::Stored, RowFailure::None, 0}});
    EXPECT_EQ(steps.calls, 4);

    FakeSteps plain;
    plain.storedAs[u"taro"] = u"PW1";  // never asked
    // Default settings run SetPassword alone, one call, so the row is stored.
    ExpectOutcomes(RunAll("1,taro,pw1\n", plain, {}), {{1, RowResult::Stored, RowFailure::None, 0}});
    EXPECT_EQ(plain.calls, 1);
}

TEST(UnattendedRun, CheckOnlyCallsNothing) {
    FakeSteps steps;
    // With the first setting on, rows are only judged. Rows that would run become Valid, the other
    // lines get the same outcomes as in a real run, and no step is called.
    ExpectOutcomes(RunAll(kFile, steps, {true, true, true}),
                   {{1, RowResult::Valid, RowFailure::None, 0},
                    {2, RowResult::Failed, RowFailure::Format, 0},
                    {3, RowResult::Skipped, RowFailure::None, 0},
                    {4, RowResult::Failed, RowFailure::Incomplete, 0},
                    {5, RowResult::Valid, RowFailure::None, 0},
                    {6, RowResult::Valid, RowFailure::None, 0},
                    {7, RowResult::Valid, RowFailure::None, 0}});
    EXPECT_EQ(steps.calls, 0);
}

TEST(UnattendedRun, AfterACancelTheRestIsNotRunAndNotStored) {
    FakeSteps steps;
    // One row runs; the other six come from SkipRest as NotRun, and only taro reaches the store.
    const auto outcomes = RunAll(kFile, steps, {}, 1);
    ASSERT_EQ(outcomes.size(), 7u);
    EXPECT_EQ(outcomes[0].result, RowResult::Stored);
    for (std::size_t i = 1; i < outcomes.size(); ++i) EXPECT_EQ(outcomes[i].result, RowResult::NotRun);
    EXPECT_EQ(steps.store.size(), 1u);
}

TEST(UnattendedRun, AReadErrorFailsItsLineAndLeavesTheRestNotRun) {
    std::string contents;
    for (int i = 0; i < 1000; ++i) contents += "1,taro,pw\n";
    MemorySource source(contents);
    BatchRecord record(source, Reading::Linear);
    ASSERT_EQ(record.CountRecords(), 1000);
    // Every one of the 1000 lines still gets a row. Lines read before the error are Stored, the
    // line where reading stopped is Failed, and each later line is NotRun.
    source.failReading = true;
    FakeSteps steps;
    const FakeText text;
    UnattendedRun run(record, steps, text, {});
    ReportRow row;
    std::vector<RowResult> results;
    while (run.Step(row)) results.push_back(row.result);
    ASSERT_EQ(results.size(), 1000u);
    const auto failed = std::find(results.begin(), results.end(), RowResult::Failed);
    ASSERT_NE(failed, results.end());
    EXPECT_TRUE(std::all_of(results.begin(), failed, [](RowResult r) { return r == RowResult::Stored; }));
    EXPECT_TRUE(std::all_of(failed + 1, results.end(), [](RowResult r) { return r == RowResult::NotRun; }));
}

TEST(Report, HeaderAndLinesAreCsvInUtf8WithoutThePassword) {
    // The header starts with the UTF-8 byte-order mark and has no password column. A cell holding
    // a comma, a quote or a line break is quoted, with its quotes doubled, and names are written
    // as UTF-8.
    EXPECT_EQ(ReportHeader(), "\xEF\xBB\xBFLine,Index,User Name,Domain,Result,Message,Code\r\n");
    ReportRow row;
    row.line = 12;
    row.index = u"a,\"b\"";
    row.userName = u"\u592A\u90CE";
    row.result = RowResult::Failed;
    row.hasCode = true;
    row.code = -4;
    EXPECT_EQ(ReportLine(row, u"Failed. Timed out."),
              "12,\"a,\"\"b\"\"\",\xE5\xA4\xAA\xE9\x83\x8E,,failed,Failed. Timed out.,-4\r\n");
    row.result = RowResult::NotRun;
    row.hasCode = false;
    row.index = u"x\ny";
    EXPECT_EQ(ReportLine(row, u""), "12,\"x\ny\",\xE5\xA4\xAA\xE9\x83\x8E,,not run,,\r\n");

    // A whole run's report never holds a password, whatever its outcome.
    FakeSteps steps;
    steps.setFails[u"jiro"] = -4;
    MemorySource source("1,taro,Secret1\n2,jiro,\"Se,cret\"\"2\"\n3,hanako,,Sec3\n4,bad/,Secret4\n");
    BatchRecord record(source, Reading::Linear);
    record.CountRecords();
    const FakeText text;
    UnattendedRun run(record, steps, text, {});
    std::string report = ReportHeader();
    while (run.Step(row)) report += ReportLine(row, u"message");
    // Each password here, and the fourth field Sec3, starts with "Se", which no header, message or
    // result word holds. Any case-sensitive match would therefore be a leak.
    EXPECT_EQ(report.find("Se"), std::string::npos) << report;
}


// The report's bytes of a whole run, as the program writes them.
class StringSink final : public ReportSink {
public:
    std::string bytes;
    int failAt = 0;  // the n-th append fails (0: none)
    int appends = 0;
    bool Append(const std::string& line) override {
        // appends is raised before the comparison, so the first call is number 1 and a failAt of 0
        // never matches.
        if (++appends == failAt) return false;
        bytes += line;
        return true;
    }
};

std::u16string FailureName(const ReportRow& row) {
    // Adds the enum value to u'0', so value 3 gives "failure 3". The expected text elsewhere uses
    // std::to_string, which matches only while the values stay below 10.
    return row.failure == RowFailure::None ? u"" : u"failure " + std::u16string(1, u'0' + static_cast<int>(row.failure));
}

// Runs the whole file into `sink`; the last Advance.
Advance RunInto(MemorySource& source, FakeSteps& steps, RunSettings settings, StringSink& sink, ReportRow& row,
                std::int32_t resumeAfter = 0, RunCounts carried = {}) {
    BatchRecord record(source, Reading::Linear);
    record.CountRecords();
    const FakeText text;
    UnattendedRun run(record, steps, text, settings);
    // Resume is called before the first Next, with the number of lines already reported and the
    // counts read back from the partial report.
    if (resumeAfter) EXPECT_TRUE(run.Resume(resumeAfter, carried));
    Advance advance;
    // Next gives Row for each line it handles and writes; any other value ends the loop and is
    // returned.
    while ((advance = run.Next(false, sink, FailureName, row)) == Advance::Row) {}
    return advance;
}

TEST(Report, NothingOfALineNotReadAsAWholeIsReported) {
    struct Case { const char* what; std::string line; RowFailure failure; };
    // Every line but the last fails before its fields are trusted, in both modes. Its report line
    // may hold only the line number, the result and the failure, with empty index, name and
    // domain. The quote opened on the seventh line runs across the line break, so both lines are
    // QuoteOpen. 0x88 leads a double-byte character in MemorySource's page, and the comma after it
    // is no trail byte, so that line is not text.
    const Case cases[] = {
        {"index missing", "taro,Kq7-Alpha", RowFailure::FewFields},
        {"one field", "Kq7-Bravo", RowFailure::FewFields},
        {"two fields", "3,Kq7-Charlie", RowFailure::FewFields},
        {"semicolons", "4;taro;Kq7-Delta;Sales;CORP", RowFailure::FewFields},
        {"tabs", "5\ttaro\tKq7-Echo\tSales\tCORP", RowFailure::FewFields},
        {"a quote left open", "6,\"taro,Kq7-Foxtrot,Sales,CORP", RowFailure::QuoteOpen},
        {"a line break inside quotes", "7,pat,Kq7-Golf,\"Pat Kowalski", RowFailure::QuoteOpen},
        {"... and the line after it", "Accounting\",CORP,Kq7-Hotel", RowFailure::QuoteOpen},
        {"not text", "9,taro,Kq7-India\x88,Sales", RowFailure::NotText},
    };
    std::string file;
    for (const auto& c : cases) file += c.line + "\r\n";
    file += "10,jiro,,Sales,CORP\r\n";  // every field there: it keeps its index, user name and domain
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "check" : "run");
        MemorySource source(file);
        FakeSteps steps;
        StringSink sink;
        ReportRow row;
        EXPECT_EQ(RunInto(source, steps, {check, false, false}, sink, row), Advance::Finished);
        EXPECT_TRUE(steps.store.empty());
        std::string expected;
        for (std::size_t i = 0; i < std::size(cases); ++i)
            expected += std::to_string(i + 1) + ",,,,failed,failure "
                        + std::to_string(static_cast<int>(cases[i].failure)) + ",\r\n";
        // The last line has all fields but no password, so it keeps its index, name and the domain
        // CORP.
        expected += "10,10,jiro,CORP,failed,failure " + std::to_string(static_cast<int>(RowFailure::Incomplete)) + ",\r\n";
        EXPECT_EQ(sink.bytes, expected);
        // No piece of any password, wherever it sat in the line.
        for (const auto& c : cases) {
            const std::size_t at = c.line.find("Kq7-");
            // The password runs from "Kq7-" to the first separator, quote or 0x88 byte. Every
            // four-byte piece of it ("Kq7-", "q7-A" and so on) must be absent from the report.
            const std::string password = c.line.substr(at, c.line.find_first_of(",\t;\"\x88", at) - at);
            for (std::size_t n = 0; n + 4 <= password.size(); ++n)
                EXPECT_EQ(sink.bytes.find(password.substr(n, 4)), std::string::npos) << c.what;
        }
    }
}

TEST(Report, CellsThatASpreadsheetWouldRunAreTakenAsText) {
    struct Case { std::u16string name; std::string cell; };
    // A cell starting with =, +, -, @, a tab or a carriage return gets an apostrophe in front and
    // is quoted. An = later in the cell changes nothing, and a NUL is written as U+FFFD, the bytes
    // EF BF BD.
    const Case cases[] = {
        {u"=1+1", "\"'=1+1\""},
        {u"+x", "\"'+x\""},
        {u"-x", "\"'-x\""},
        {u"@SUM(A1)", "\"'@SUM(A1)\""},
        {u"\tx", "\"'\tx\""},
        {u"\rx", "\"'\rx\""},
        {u"a=b", "a=b"},
        {std::u16string(u"a\0b", 3), "a\xEF\xBF\xBD" "b"},
    };
    for (const auto& c : cases) {
        ReportRow row;
        row.line = 1;
        row.userName = c.name;
        row.result = RowResult::Failed;
        EXPECT_EQ(ReportLine(row, u""), "1,," + c.cell + ",,failed,,\r\n");
    }
}

TEST(UnattendedRun, LinesOfSeparatorsOnlyAreSkippedLikeEmptyLines) {
    FakeSteps steps;
    // Lines made only of commas or only of semicolons count as empty: each is Skipped under its
    // own line number.
    ExpectOutcomes(RunAll("1,taro,pw1\n,,,,\n,,\n;;;;\n\n2,jiro,pw2\n", steps, {}),
                   {{1, RowResult::Stored, RowFailure::None, 0},
                    {2, RowResult::Skipped, RowFailure::None, 0},
                    {3, RowResult::Skipped, RowFailure::None, 0},
                    {4, RowResult::Skipped, RowFailure::None, 0},
                    {5, RowResult::Skipped, RowFailure::None, 0},
                    {6, RowResult::Stored, RowFailure::None, 0}});
}

TEST(UnattendedRun, LinesCountedButGoneBeforeTheyAreReadAreNotRun) {
    MemorySource source("1,taro,pw1\n2,jiro,pw2\n3,saburo,pw3\n4,shiro,pw4\n");
    BatchRecord record(source, Reading::Linear);
    ASSERT_EQ(record.CountRecords(), 4);
    // Open reads contents as they are at that moment, so the run's pass sees two lines after a
    // count of four. The two missing lines become NotRun with FileShorter.
    source.contents = "1,taro,pw1\n2,jiro,pw2\n";  // the pass opens on the file as it is now
    FakeSteps steps;
    const FakeText text;
    UnattendedRun run(record, steps, text, {});
    std::vector<Outcome> outcomes;
    ReportRow row;
    while (run.Step(row)) outcomes.push_back({row.line, row.result, row.failure, 0});
    ExpectOutcomes(outcomes, {{1, RowResult::Stored, RowFailure::None, 0},
                              {2, RowResult::Stored, RowFailure::None, 0},
                              {3, RowResult::NotRun, RowFailure::FileShorter, 0},
                              {4, RowResult::NotRun, RowFailure::FileShorter, 0}});
    EXPECT_EQ(run.Counts().notRun, 2);
}

TEST(UnattendedRun, ARowWhoseReportLineIsLostIsTheOneTold) {
    MemorySource source("1,taro,pw1\n2,jiro,pw2\n3,saburo,pw3\n");
    FakeSteps steps;
    StringSink sink;
    sink.failAt = 2;
    ReportRow row;
    EXPECT_EQ(RunInto(source, steps, {}, sink, row), Advance::ReportLost);
    EXPECT_EQ(row.line, 2);
    EXPECT_EQ(row.result, RowResult::Stored);  // stored, and in no report
    EXPECT_EQ(steps.store.count(u"jiro"), 1u);
    EXPECT_EQ(steps.store.count(u"saburo"), 0u);
}

TEST(Resume, ARunCutOffGoesOnFromItsPartialReportToTheSameWholeReport) {
    const std::string file = "1,taro,pw1\n\n3,bad/,pw3\n4,jiro,pw4\n5,saburo,pw5\n";
    // ReadPartial must give back the same identity, with its line count 5 and the file's size,
    // from the head.
    const SourceIdentity identity{5, file.size(), 133000000000000000ull, false};
    // A whole run, for comparison.
    MemorySource source(file);
    FakeSteps steps;
    StringSink whole;
    // The run writes after PartialHead, so the whole report is itself a partial report.
    // FinishedReport turns it into one that starts with the plain header.
    whole.bytes = PartialHead(identity);
    ReportRow row;
    RunInto(source, steps, {}, whole, row);
    PartialContents contents;
    ASSERT_TRUE(ReadPartial(whole.bytes, contents));
    EXPECT_EQ(contents.source, identity);
    EXPECT_EQ(contents.lines, 5);
    const std::string finished = FinishedReport(whole.bytes, contents);
    EXPECT_EQ(finished.substr(0, ReportHeader().size()), ReportHeader());

    // Cut off after three rows, the fourth half written.
    StringSink partial;
    // find gives the start of row 4, and +4 keeps "4,4,", a half-written row. ReadPartial counts
    // only the three whole rows, one of each outcome, and the resize to rowsEnd drops the half
    // row.
    partial.bytes = whole.bytes.substr(0, whole.bytes.find("4,4,jiro") + 4);
    ASSERT_TRUE(ReadPartial(partial.bytes, contents));
    EXPECT_EQ(contents.lines, 3);
    EXPECT_EQ(contents.counts.stored, 1);
    EXPECT_EQ(contents.counts.skipped, 1);
    EXPECT_EQ(contents.counts.failed, 1);
    partial.bytes.resize(contents.rowsEnd);
    FakeSteps resumed;
    MemorySource again(file);
    EXPECT_EQ(RunInto(again, resumed, {}, partial, row, contents.lines, contents.counts), Advance::Finished);
    EXPECT_EQ(resumed.store.size(), 2u);  // lines 4 and 5 only
    EXPECT_EQ(resumed.store.count(u"taro"), 0u);
    ASSERT_TRUE(ReadPartial(partial.bytes, contents));
    EXPECT_EQ(FinishedReport(partial.bytes, contents), finished);

    // What is no partial report of a run.
    for (const std::string& bytes : {ReportHeader(), std::string("\xEF\xBB\xBF#partial report,lines=x,size=1,time=1,store\r\n"),
                                     whole.bytes.substr(0, whole.bytes.find("1,1,taro")) + "2,,,,skipped,,\r\n"})
        EXPECT_FALSE(ReadPartial(bytes, contents)) << bytes;
}
} // namespace

namespace {

using namespace credentials;

TEST(BatchCommandLine, Table) {
    struct Case { std::vector<std::u16string> args; CommandLine expected; BatchArguments parsed; };
    // Option names match in any letter case with / or -, and /batch, /report and /resume each take
    // a value. A value that is an option, a missing or empty value, a repeated /batch, an unknown
    // option or a stray word gives Usage. -u.csv names no option, so it is taken as the file.
    // /quiet is still set on a wrong line.
    const Case cases[] = {
        {{}, CommandLine::Interactive, {}},
        {{u"/batch", u"u.csv"}, CommandLine::Batch, {u"u.csv", u"", u"", false, false}},
        {{u"-QUIET", u"/Check", u"-Report", u"r.csv", u"/BATCH", u"u.csv"}, CommandLine::Batch, {u"u.csv", u"r.csv", u"", true, true}},
        {{u"/batch", u"u.csv", u"/Resume", u"r.csv.partial"}, CommandLine::Batch, {u"u.csv", u"", u"r.csv.partial", false, false}},
        {{u"/batch", u"-u.csv"}, CommandLine::Batch, {u"-u.csv", u"", u"", false, false}},
        {{u"/?"}, CommandLine::Usage, {}},
        {{u"/batch"}, CommandLine::Usage, {}},
        {{u"/batch", u""}, CommandLine::Usage, {}},
        {{u"/check"}, CommandLine::Usage, {}},
        {{u"/batch", u"a.csv", u"/batch", u"b.csv"}, CommandLine::Usage, {}},
        {{u"/batch", u"a.csv", u"extra"}, CommandLine::Usage, {}},
        {{u"/batch", u"a.csv", u"/report"}, CommandLine::Usage, {}},
        {{u"/batch", u"a.csv", u"/verbose"}, CommandLine::Usage, {}},
        {{u"batch", u"a.csv"}, CommandLine::Usage, {}},
        // An option's value is never the next option.
        {{u"/batch", u"a.csv", u"/report", u"/quiet"}, CommandLine::Usage, {u"", u"", u"", false, true}},
        {{u"/batch", u"/check"}, CommandLine::Usage, {}},
        {{u"/batch", u"a.csv", u"/resume", u"-Batch"}, CommandLine::Usage, {}},
        {{u"/batch", u"a.csv", u"/resume"}, CommandLine::Usage, {}},
        // A wrong command line still tells that it must stay quiet.
        {{u"/batch", u"a.csv", u"/quiet", u"/verbose"}, CommandLine::Usage, {u"", u"", u"", false, true}},
    };
    for (const auto& c : cases) {
        BatchArguments parsed;
        EXPECT_EQ(ParseBatchArguments(c.args, parsed), c.expected) << c.args.size();
        EXPECT_EQ(parsed.quiet, c.parsed.quiet) << c.args.size();
        // quiet is compared for every case, the other fields only when the line parsed as Batch.
        if (c.expected != CommandLine::Batch) continue;
        EXPECT_TRUE(parsed.file == c.parsed.file && parsed.report == c.parsed.report && parsed.resume == c.parsed.resume
                    && parsed.check == c.parsed.check);
    }
}

TEST(BatchCommandLine, ReportNamesNeverOverwrite) {
    // The default appends .report.csv. Number 1 keeps the path. From 2 on, -n goes before the file
    // name's last extension: a dot in a folder name does not count, and a name that only starts
    // with a dot gets -n at its end.
    EXPECT_EQ(DefaultReportPath(u"C:\\in\\users.csv"), u"C:\\in\\users.csv.report.csv");
    EXPECT_EQ(NumberedPath(u"C:\\in\\users.csv.report.csv", 1), u"C:\\in\\users.csv.report.csv");
    EXPECT_EQ(NumberedPath(u"C:\\in\\users.csv.report.csv", 2), u"C:\\in\\users.csv.report-2.csv");
    EXPECT_EQ(NumberedPath(u"C:\\in.d\\report", 12), u"C:\\in.d\\report-12");
    EXPECT_EQ(NumberedPath(u"C:\\in\\.report", 3), u"C:\\in\\.report-3");
}

} // namespace
