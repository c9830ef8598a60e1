// The audit events: what each action writes, and never a secret in them.
#include "AuditTrail.h"
#include "BatchEvents.h"
#include "../credentials/FakeText.h"
#include "../credentials/MemorySource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace audit;
using S = std::vector<std::u16string>;

// An actor with both fields set; in the cases below those two fields become the first two
// insertion strings, "CORP\\ops" and "alice".
const Actor kWho{u"CORP\\ops", u"alice"};
// An actor whose second field is empty: the gate events then carry only the first field, and
// UnattendedNotStarted puts "-" in its place.
const Actor kBeforeGate{u"CORP\\ops", u""};
// The target's three fields appear in order after the actor, and its number is written as "0".
const Target kBob{u"bob", u"CORP", 0};

// A result with a code; the events write the code in decimal, for example -5 as "-5".
Result R(int code, std::u16string text) { return {code, std::move(text)}; }
// A result whose third field is false; every event built from one puts "-" where the code would
// stand, so T(u"already") gives "-", "already".
Result T(std::u16string text) { return {0, std::move(text), false}; }

PasswordOutcome Outcome(Origin origin, std::int32_t line, Step failed, ReadBack readBack, WindowsPassword windows,
                        Result result) {
    return {origin, line, failed, readBack, windows, std::move(result)};
}

// Table-driven: each case builds one event through its builder and lists the id, type, category
// and insertion strings it must have.
TEST(AuditEvents, EachActionGivesItsIdTypeCategoryAndStrings) {
    const auto I = EventType::Information, W = EventType::Warning, E = EventType::Error;
    using C = Category;
    struct Case {
        const char* action;
        Event event;
        std::uint32_t id;
        EventType type;
        Category category;
        S strings;
    };
    // A few cases choose the id by their arguments: unregistering with a count of 1 gives 1012
    // with "1" at the end, a count of 0 gives 1013 with no count, yet the well-known list still
    // gives 1042 and "0". An empty result text such as R(0, u"") is written as "-".
    const Case cases[] = {
        {"gate passed", GatePassed(kWho), 1001, I, C::Gate, {u"CORP\\ops", u"alice"}},
        {"gate refused by the device", GateRefused(kBeforeGate, u"mallory", R(-5, u"Authentication failed")), 1002, W,
         C::Gate, {u"CORP\\ops", u"mallory", u"-5", u"Authentication failed"}},
        {"gate cancelled", GateCancelled(kBeforeGate), 1003, W, C::Gate, {u"CORP\\ops"}},
        {"first administrator accepted", FirstAdminAccepted(kBeforeGate, u"alice"), 1004, I, C::Gate,
         {u"CORP\\ops", u"alice"}},
        {"first administrator declined", FirstAdminDeclined(kBeforeGate), 1005, W, C::Gate, {u"CORP\\ops"}},
        {"register an administrator", AdminRegistered(kWho, u"carol"), 1010, I, C::Administrators,
         {u"CORP\\ops", u"alice", u"carol"}},
        {"register refused, no code", AdminRegisterFailed(kWho, u"carol", T(u"already")), 1011, W, C::Administrators,
         {u"CORP\\ops", u"alice", u"carol", u"-", u"already"}},
        {"unregister some", AdminsUnregistered(kWho, {u"carol", u"dave"}, 1), 1012, I, C::Administrators,
         {u"CORP\\ops", u"alice", u"carol; dave", u"1"}},
        {"unregister all", AdminsUnregistered(kWho, {u"alice", u"carol"}, 0), 1013, I, C::Administrators,
         {u"CORP\\ops", u"alice", u"alice; carol"}},
        {"unregister not stored", AdminUnregisterFailed(kWho, T(u"cannot")), 1014, W, C::Administrators,
         {u"CORP\\ops", u"alice", u"-", u"cannot"}},
        {"hidden set password, Windows password set",
         PasswordStored(kWho, kBob,
                        Outcome(Origin::HiddenCommand, 0, Step::None, ReadBack::Off, WindowsPassword::Set,
                                R(0, u"Password is set"))),
         1020, I, C::Passwords,
         {u"CORP\\ops", u"alice", u"bob", u"CORP", u"0", u"set password command", u"-", u"not checked", u"set", u"0",
          u"Password is set"}},
        {"batch dialog row not stored",
         PasswordStored(kWho, {u"bob", u"PC1 (this computer)", 1},
                        Outcome(Origin::BatchDialog, 3, Step::Store, ReadBack::NotReached,
                                WindowsPassword::NotReached, R(-200, u"Invalid User."))),
         1021, W, C::Passwords,
         {u"CORP\\ops", u"alice", u"bob", u"PC1 (this computer)", u"1", u"batch dialog", u"3", u"not reached",
          u"not reached", u"-200", u"Invalid User."}},
        {"read-back differed",
         PasswordStored(kWho, kBob,
                        Outcome(Origin::BatchDialog, 4, Step::ReadBack, ReadBack::Failed, WindowsPassword::NotReached,
                                R(0, u"verify"))),
         1022, W, C::Passwords,
         {u"CORP\\ops", u"alice", u"bob", u"CORP", u"0", u"batch dialog", u"4", u"failed", u"not reached", u"0",
          u"verify"}},
        {"Windows password failing",
         PasswordStored(kWho, kBob,
                        Outcome(Origin::Unattended, 5, Step::Windows, ReadBack::Matched, WindowsPassword::Failed,
                                R(2221, u"windows"))),
         1023, W, C::Passwords,
         {u"CORP\\ops", u"alice", u"bob", u"CORP", u"0", u"unattended run", u"5", u"matched", u"failed", u"2221",
          u"windows"}},
        {"delete a password", PasswordDeleted(kWho, kBob, R(0, u"Password is deleted")), 1024, I, C::Passwords,
         {u"CORP\\ops", u"alice", u"bob", u"CORP", u"0", u"0", u"Password is deleted"}},
        {"delete a password refused", PasswordDeleted(kWho, kBob, R(-20, u"none")), 1025, W, C::Passwords,
         {u"CORP\\ops", u"alice", u"bob", u"CORP", u"0", u"-20", u"none"}},
        {"delete a certificate", CertificateDeleted(kWho, u"bob", R(0, u"")), 1030, I, C::CertificatesAndKeys,
         {u"CORP\\ops", u"alice", u"bob", u"0", u"-"}},
        {"no certificate", CertificateDeleted(kWho, u"bob", R(-20, u"none")), 1031, W, C::CertificatesAndKeys,
         {u"CORP\\ops", u"alice", u"bob", u"-20", u"none"}},
        {"delete a private key", PrivateKeyDeleted(kWho, u"bob", R(0, u"")), 1032, I, C::CertificatesAndKeys,
         {u"CORP\\ops", u"alice", u"bob", u"0", u"-"}},
        {"private key failed", PrivateKeyDeleted(kWho, u"bob", R(-1, u"x")), 1033, W, C::CertificatesAndKeys,
         {u"CORP\\ops", u"alice", u"bob", u"-1", u"x"}},
        {"well-known user registered", WellKnownRegistered(kWho, u"kiosk"), 1040, I, C::WellKnownUsers,
         {u"CORP\\ops", u"alice", u"kiosk"}},
        {"well-known user refused", WellKnownRegisterFailed(kWho, u"kiosk", T(u"already")), 1041, W,
         C::WellKnownUsers, {u"CORP\\ops", u"alice", u"kiosk", u"-", u"already"}},
        {"well-known users unregistered", WellKnownUnregistered(kWho, {u"kiosk"}, 0), 1042, I, C::WellKnownUsers,
         {u"CORP\\ops", u"alice", u"kiosk", u"0"}},
        {"well-known list not stored", WellKnownUnregisterFailed(kWho, T(u"cannot")), 1043, W, C::WellKnownUsers,
         {u"CORP\\ops", u"alice", u"-", u"cannot"}},
        {"unattended start", UnattendedStarted(kWho, u"C:\\u.csv", {true, true, false, true}, 12), 1050, I,
         C::UnattendedBatch, {u"CORP\\ops", u"alice", u"C:\\u.csv", u"/check, /quiet, sync Windows password", u"12"}},
        {"unattended end", UnattendedEnded(kWho, u"C:\\u.csv", {3, 0, 1, 2, 0}, u"C:\\u.csv.report.csv", 1), 1051, I,
         C::UnattendedBatch,
         {u"CORP\\ops", u"alice", u"C:\\u.csv", u"3", u"0", u"1", u"2", u"0", u"C:\\u.csv.report.csv", u"1"}},
        {"unattended row skipped", UnattendedRowNotStored(kWho, 7, RowKind::Skipped, nullptr), 1052, I,
         C::UnattendedBatch, {u"CORP\\ops", u"alice", u"7", u"skipped", u"-", u"-"}},
        {"unattended not started", UnattendedNotStarted(kBeforeGate, u"C:\\u.csv", T(u"cannot open"), 2), 1053, W,
         C::UnattendedBatch, {u"CORP\\ops", u"-", u"C:\\u.csv", u"cannot open", u"2"}},
        {"export a template", Exported(kWho, ExportForm::Template, u"C:\\p.adm", true, T(u"done")), 1060, I,
         C::PolicyExport, {u"CORP\\ops", u"alice", u"policy template", u"C:\\p.adm", u"done"}},
        {"export failed", Exported(kWho, ExportForm::RegistryFile, u"C:\\p.reg", false, T(u"failed")), 1061, W,
         C::PolicyExport, {u"CORP\\ops", u"alice", u"registry file", u"C:\\p.reg", u"failed"}},
        {"manager fault", ManagerFault(kWho, T(u"memory")), 1099, E, C::Passwords,
         {u"CORP\\ops", u"alice", u"memory"}},
    };
    for (const Case& c : cases) {
        // Names the failing case in the test output, since every case runs inside this one loop.
        SCOPED_TRACE(c.action);
        EXPECT_EQ(c.event.id, c.id);
        EXPECT_EQ(c.event.type, c.type);
        EXPECT_EQ(c.event.category, c.category);
        EXPECT_EQ(c.event.strings, c.strings);
        // An ASSERT inside the loop ends the whole test, so an id missing from the catalogue stops
        // the later cases from running.
        const EventSpec* spec = Find(c.id);
        ASSERT_NE(spec, nullptr);
        // The catalogue's string count for the id must equal what the builder filled; the message
        // table test holds each text to that same count.
        EXPECT_EQ(static_cast<std::size_t>(spec->strings), c.event.strings.size());
    }
}

// Removed gives the names that are no longer in the kept list. Each kept name cancels one
// occurrence, the first, so in {a, b, a, c} against {a, c} the first "a" and the "c" go and the
// result is {b, a}.
TEST(AuditEvents, RemovedNamesAreThoseTheKeptListNoLongerHas) {
    EXPECT_EQ(Removed({u"a", u"b", u"a", u"c"}, {u"a", u"c"}), (S{u"b", u"a"}));
    // When everything is kept, the result is empty.
    EXPECT_EQ(Removed({u"a"}, {u"a"}), S{});
}

// The rows of an unattended run as the events tell them: files whose
// passwords slide into other columns must never put one into an event.
TEST(AuditEvents, NoPasswordOfAUserDataFileReachesAnyEvent) {
    // Each password appears only once in the file, so a substring search for it can only find it
    // in text that came from the file.
    const std::vector<std::u16string> passwords = {u"Secret-1", u"Secret-2", u"Secret-3", u"Secret-4",
                                                   u"Secret-5", u"Secret-6", u"Secret-7", u"Secret-8"};
    // The password sits in a different place on each line. Where the index is missing or the
    // separators are not commas, it may be read as the user name or another field.
    const std::string file =
        "1,taro,Secret-1,Sales,CORP\r\n"       // well formed
        "taro,Secret-2\r\n"                    // index missing: the password is the second field
        "Secret-3\r\n"                         // one field
        "1;taro;Secret-4;Sales;CORP\r\n"       // other separators
        "2\ttaro\tSecret-5\tSales\tCORP\r\n"   // tabs
        "3,\"taro,Secret-6,Sales,CORP\r\n"     // a quote left open
        ",,,,\r\n"                             // separators only
        "4,pat,Secret-7,\"Pat\r\nK\",CORP\r\n" // a line break inside quotes
        "5,,Secret-8,,\r\n";                   // no user name
    // Runs every row both with /check and without it, so both kinds of events are searched.
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "/check" : "run");
        credentials::testing::MemorySource source(file);
        const credentials::testing::FakeText text;
        // The record reads the source linearly and is counted before the run steps through it, the
        // same order both benchmarks use.
        credentials::BatchRecord record(source, credentials::Reading::Linear);
        record.CountRecords();
        // Every call succeeds, but the read-back returns "other", which matches no password; rows
        // that reach the read-back therefore fail it.
        struct StoreAll final : credentials::PasswordSteps {
            int SetPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { return 0; }
            int GetPassword(std::u16string_view, std::u16string_view, std::u16string& stored) override {
                stored = u"other";
                return 0;
            }
            int SetWindowsPassword(std::u16string_view, std::u16string_view, std::u16string_view) override { return 0; }
        } steps;
        // The audit options, whose first field is /check as the unattended start case shows; they
        // are passed as they are to the event builder of each row.
        const RunOptions options{check, false, true, true};
        credentials::UnattendedRun run(record, steps, text, {check, true, true});
        credentials::ReportRow row;
        std::vector<Event> events;
        while (run.Step(row)) events.push_back(UnattendedRow(kWho, options, row, u"message", 0));
        // The file has nine lines and one of them holds a quoted line break, so at least eight
        // rows must come back.
        ASSERT_GE(events.size(), 8u);
        // The well-formed first row must still name its user, so the search below is not passing
        // just because the events are empty.
        const S& first = events.front().strings;  // a row read as a whole names its user
        EXPECT_NE(std::find(first.begin(), first.end(), u"taro"), first.end());
        // Searches every insertion string of every event for every password as a substring, not
        // only for whole-string equality.
        for (const Event& event : events)
            for (const auto& s : event.strings)
                for (const auto& password : passwords)
                    EXPECT_EQ(s.find(password), std::u16string::npos) << "event " << event.id;
    }
}

// Two failed writes in a row must give one notice, and the writes that come after them must still
// be made.
TEST(AuditTrail, AFailedWriteIsToldOnceAndTheNextEventsStillGo) {
    MemoryWriter writer;
    Trail trail;
    trail.SetWriter(&writer);
    trail.Record(GatePassed(kWho));
    // Nothing has failed yet, so there is no notice to take.
    EXPECT_FALSE(trail.TakeFailureNotice());
    // The next two events are lost while the writer fails.
    writer.fail = true;
    trail.Record(AdminRegistered(kWho, u"carol"));
    trail.Record(AdminRegistered(kWho, u"dave"));
    writer.fail = false;
    trail.Record(AdminRegistered(kWho, u"erin"));
    // Only the first take after the failures reports them; taking it clears it, so the second take
    // is false.
    EXPECT_TRUE(trail.TakeFailureNotice());
    EXPECT_FALSE(trail.TakeFailureNotice());
    // Only the gate event and the one for "erin" were stored: the failed events are not written
    // again later.
    ASSERT_EQ(writer.events.size(), 2u);
    // The name is the third insertion string, after the actor's two fields, as in the 1010 case.
    EXPECT_EQ(writer.events[1].strings[2], u"erin");
}

} // namespace
