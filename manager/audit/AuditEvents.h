#pragma once
// The audit trail's events: for each administrator action, the event id, its
// type and category, and the insertion strings the message table fills in.
// Portable: the Win32 writer and the tests' fake take the same Event.
//
// Ids 1001-1099 belong to this event source and never change meaning: the
// security teams' filters select on them. Categories 1-7 are message ids of
// the same message table (CategoryMessageFile points at the program itself).
//
// What an event never holds: a password, a key, the enciphered administrator
// entry, or a field of a user data file row that was not read as a whole
// (such a field may be a password that slid into another column).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace audit {

// The values of the event log's own type flags.
enum class EventType : std::uint16_t { Error = 0x0001, Warning = 0x0002, Information = 0x0004 };

enum class Category : std::uint16_t {
    Administrators = 1,
    Passwords = 2,
    CertificatesAndKeys = 3,
    WellKnownUsers = 4,
    PolicyExport = 5,
    UnattendedBatch = 6,
    Gate = 7,
};
inline constexpr int kCategoryCount = 7;

enum EventId : std::uint32_t {
    kGatePassed = 1001,
    kGateRefused = 1002,
    kGateCancelled = 1003,
    kFirstAdminAccepted = 1004,
    kFirstAdminDeclined = 1005,

    kAdminRegistered = 1010,
    kAdminRegisterFailed = 1011,
    kAdminsUnregistered = 1012,
    kAllAdminsUnregistered = 1013,
    kAdminUnregisterFailed = 1014,

    kPasswordSet = 1020,
    kPasswordNotStored = 1021,
    kReadBackFailed = 1022,
    kWindowsPasswordFailed = 1023,
    kPasswordDeleted = 1024,
    kPasswordDeleteFailed = 1025,

    kCertificateDeleted = 1030,
    kCertificateDeleteFailed = 1031,
    kPrivateKeyDeleted = 1032,
    kPrivateKeyDeleteFailed = 1033,

    kWellKnownRegistered = 1040,
    kWellKnownRegisterFailed = 1041,
    kWellKnownUnregistered = 1042,
    kWellKnownUnregisterFailed = 1043,

    kUnattendedStarted = 1050,
    kUnattendedEnded = 1051,
    kUnattendedRowNotStored = 1052,
    kUnattendedNotStarted = 1053,

    kExported = 1060,
    kExportFailed = 1061,

    kManagerFault = 1099,
};

struct Event {
    std::uint32_t id = 0;
    EventType type = EventType::Information;
    Category category = Category::Gate;
    std::vector<std::u16string> strings;  // %1, %2, ... of the message
};

// Every event id with its type, category and number of insertion strings: the
// message table must give each the same number, in both languages.
struct EventSpec {
    std::uint32_t id;
    EventType type;
    Category category;
    int strings;
};
const std::vector<EventSpec>& Catalogue();
const EventSpec* Find(std::uint32_t id);

// Who acts: the Windows account running the manager (DOMAIN\user) and the
// registered administrator who passed the gate ("" before the gate).
struct Actor {
    std::u16string account, administrator;
};

// A result code with its text in the program's language.
struct Result {
    int code = 0;
    std::u16string text;
    bool hasCode = true;  // false: no library call gave a code ("-")
};

// The user an action is for; `local` is the local flag passed with the domain.
struct Target {
    std::u16string user, domain;
    int local = 0;
};

// ---- the gate
Event GatePassed(const Actor& actor);
// Refused by the device (no device, or the logon library said no).
Event GateRefused(const Actor& actor, std::u16string_view typedName, const Result& result);
Event GateCancelled(const Actor& actor);
// The offer to register the first administrator: `name` registered, or declined.
Event FirstAdminAccepted(const Actor& actor, std::u16string_view name);
Event FirstAdminDeclined(const Actor& actor);

// ---- administrators
Event AdminRegistered(const Actor& actor, std::u16string_view name);
Event AdminRegisterFailed(const Actor& actor, std::u16string_view name, const Result& result);
// The list stored after removals: `removed` the names gone, `remaining` how many stay.
Event AdminsUnregistered(const Actor& actor, const std::vector<std::u16string>& removed, std::size_t remaining);
Event AdminUnregisterFailed(const Actor& actor, const Result& result);

// ---- passwords
enum class Origin { HiddenCommand, BatchDialog, Unattended };
// How far storing a password got; the first step that failed names the event.
enum class Step { None, Rules, Store, ReadBack, Windows };
enum class ReadBack { Matched, Off, Failed, NotReached };
enum class WindowsPassword { Set, NotAsked, Failed, NotReached };
struct PasswordOutcome {
    Origin origin = Origin::HiddenCommand;
    std::int32_t line = 0;  // the file's line for the batch origins
    Step failed = Step::None;
    ReadBack readBack = ReadBack::Off;
    WindowsPassword windows = WindowsPassword::NotAsked;
    Result result;
};
// `target` of a row whose rules failed is never written (see the top).
Event PasswordStored(const Actor& actor, const Target& target, const PasswordOutcome& outcome);
Event PasswordDeleted(const Actor& actor, const Target& target, const Result& result);

// ---- certificates and keys (code 0: deleted)
Event CertificateDeleted(const Actor& actor, std::u16string_view user, const Result& result);
Event PrivateKeyDeleted(const Actor& actor, std::u16string_view user, const Result& result);

// ---- well-known users
Event WellKnownRegistered(const Actor& actor, std::u16string_view name);
Event WellKnownRegisterFailed(const Actor& actor, std::u16string_view name, const Result& result);
Event WellKnownUnregistered(const Actor& actor, const std::vector<std::u16string>& removed, std::size_t remaining);
Event WellKnownUnregisterFailed(const Actor& actor, const Result& result);

// ---- policy export
enum class ExportForm { Template, Definitions, RegistryFile };
Event Exported(const Actor& actor, ExportForm form, std::u16string_view path, bool succeeded, const Result& result);

// ---- unattended batch
struct RunOptions {
    bool check = false, quiet = false, verify = false, sync = false;
};
Event UnattendedStarted(const Actor& actor, std::u16string_view file, const RunOptions& options, std::int32_t lines);
struct RunTotals {
    std::int32_t stored = 0, valid = 0, failed = 0, skipped = 0, notRun = 0;
};
Event UnattendedEnded(const Actor& actor, std::u16string_view file, const RunTotals& totals,
                      std::u16string_view report, int exitCode);
// A row that stored nothing and failed nothing: checked valid, skipped, not run.
enum class RowKind { Valid, Skipped, NotRun };
Event UnattendedRowNotStored(const Actor& actor, std::int32_t line, RowKind kind, const Target* target);
Event UnattendedNotStarted(const Actor& actor, std::u16string_view file, const Result& result, int exitCode);

// A fault of the manager itself (out of memory, for one).
Event ManagerFault(const Actor& actor, const Result& result);

// The names of `before` that `kept` no longer has (each kept name once).
std::vector<std::u16string> Removed(const std::vector<std::u16string>& before, std::vector<std::u16string> kept);

// The fixed words events use for their states: the same in every language, so
// that one filter matches every machine.
std::u16string_view OriginWord(Origin origin);
std::u16string_view ExportFormWord(ExportForm form);

// UTF-8 or ASCII text into an insertion string; and a number's decimal text.
std::u16string Text(std::string_view ascii);
std::u16string Number(long long value);

} // namespace audit
