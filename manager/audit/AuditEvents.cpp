/*
 * Builds audit events. Each factory picks an event id, often from the outcome, and passes its
 * insertion strings in a fixed order; Make pairs them with the type and category listed for that
 * id in the catalogue. Missing texts and codes become "-" through Or and Code, so no insertion
 * string is empty. In every catalogue entry, the last number equals the count of strings its
 * factory passes.
 */
#include "AuditEvents.h"

#include <algorithm>
#include <initializer_list>

namespace audit {

namespace {

// These one-letter aliases keep each catalogue row to one line.
constexpr EventType I = EventType::Information;
constexpr EventType W = EventType::Warning;
constexpr EventType E = EventType::Error;

// A value that is not there: an empty insertion string reads as a fault in a viewer.
const std::u16string kNone = u"-";

std::u16string Or(std::u16string_view text) { return text.empty() ? kNone : std::u16string(text); }

// Every id the factories below pass is in the catalogue, and Make is local to this file, so Find
// never returns null here.
Event Make(std::uint32_t id, std::initializer_list<std::u16string> strings) {
    const EventSpec& spec = *Find(id);
    Event event;
    event.id = id;
    event.type = spec.type;
    event.category = spec.category;
    event.strings.assign(strings.begin(), strings.end());
    return event;
}

// A result without a code shows "-", not a zero that could read as success.
std::u16string Code(const Result& r) { return r.hasCode ? Number(r.code) : kNone; }

// {"A", "B"} gives "A; B", and an empty list gives "-".
std::u16string Joined(const std::vector<std::u16string>& names) {
    std::u16string text;
    for (const auto& name : names) {
        if (!text.empty()) text += u"; ";
        text += name;
    }
    return Or(text);
}

// Each word function returns "" for a value outside its enumeration, since the switch has no
// default.
std::u16string_view ReadBackWord(ReadBack state) {
    switch (state) {
    case ReadBack::Matched: return u"matched";
    case ReadBack::Off: return u"not checked";
    case ReadBack::Failed: return u"failed";
    case ReadBack::NotReached: return u"not reached";
    }
    return u"";
}

std::u16string_view WindowsWord(WindowsPassword state) {
    switch (state) {
    case WindowsPassword::Set: return u"set";
    case WindowsPassword::NotAsked: return u"not asked";
    case WindowsPassword::Failed: return u"failed";
    case WindowsPassword::NotReached: return u"not reached";
    }
    return u"";
}

std::u16string_view RowWord(RowKind kind) {
    switch (kind) {
    case RowKind::Valid: return u"valid";
    case RowKind::Skipped: return u"skipped";
    case RowKind::NotRun: return u"not run";
    }
    return u"";
}

} // namespace

// The function-local static is built once, on the first call.
const std::vector<EventSpec>& Catalogue() {
    using C = Category;
    static const std::vector<EventSpec> specs = {
        {kGatePassed, I, C::Gate, 2},
        {kGateRefused, W, C::Gate, 4},
        {kGateCancelled, W, C::Gate, 1},
        {kFirstAdminAccepted, I, C::Gate, 2},
        {kFirstAdminDeclined, W, C::Gate, 1},
        {kAdminRegistered, I, C::Administrators, 3},
        {kAdminRegisterFailed, W, C::Administrators, 5},
        {kAdminsUnregistered, I, C::Administrators, 4},
        {kAllAdminsUnregistered, I, C::Administrators, 3},
        {kAdminUnregisterFailed, W, C::Administrators, 4},
        {kPasswordSet, I, C::Passwords, 11},
        {kPasswordNotStored, W, C::Passwords, 11},
        {kReadBackFailed, W, C::Passwords, 11},
        {kWindowsPasswordFailed, W, C::Passwords, 11},
        {kPasswordDeleted, I, C::Passwords, 7},
        {kPasswordDeleteFailed, W, C::Passwords, 7},
        {kCertificateDeleted, I, C::CertificatesAndKeys, 5},
        {kCertificateDeleteFailed, W, C::CertificatesAndKeys, 5},
        {kPrivateKeyDeleted, I, C::CertificatesAndKeys, 5},
        {kPrivateKeyDeleteFailed, W, C::CertificatesAndKeys, 5},
        {kWellKnownRegistered, I, C::WellKnownUsers, 3},
        {kWellKnownRegisterFailed, W, C::WellKnownUsers, 5},
        {kWellKnownUnregistered, I, C::WellKnownUsers, 4},
        {kWellKnownUnregisterFailed, W, C::WellKnownUsers, 4},
        {kUnattendedStarted, I, C::UnattendedBatch, 5},
        {kUnattendedEnded, I, C::UnattendedBatch, 10},
        {kUnattendedRowNotStored, I, C::UnattendedBatch, 6},
        {kUnattendedNotStarted, W, C::UnattendedBatch, 5},
        {kExported, I, C::PolicyExport, 5},
        {kExportFailed, W, C::PolicyExport, 5},
        {kManagerFault, E, C::Passwords, 3},
    };
    return specs;
}

const EventSpec* Find(std::uint32_t id) {
    const auto& specs = Catalogue();
    // The search is linear over about thirty entries; with a repeated id, the first entry wins.
    const auto it = std::find_if(specs.begin(), specs.end(), [id](const EventSpec& s) { return s.id == id; });
    return it == specs.end() ? nullptr : &*it;
}

// Each byte becomes one UTF-16 unit, which is exact only for ASCII input such as the digits from
// Number.
std::u16string Text(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::u16string Number(long long value) { return Text(std::to_string(value)); }

std::u16string_view OriginWord(Origin origin) {
    switch (origin) {
    case Origin::HiddenCommand: return u"set password command";
    case Origin::BatchDialog: return u"batch dialog";
    case Origin::Unattended: return u"unattended run";
    }
    return u"";
}

std::u16string_view ExportFormWord(ExportForm form) {
    switch (form) {
    case ExportForm::Template: return u"policy template";
    case ExportForm::Definitions: return u"policy definitions";
    case ExportForm::RegistryFile: return u"registry file";
    }
    return u"";
}

// kept is taken by value so that each match can be erased, pairing names one for one. For example,
// before {A, B, A} with kept {A} gives removed {B, A}.
std::vector<std::u16string> Removed(const std::vector<std::u16string>& before, std::vector<std::u16string> kept) {
    std::vector<std::u16string> removed;
    for (const auto& name : before) {
        const auto it = std::find(kept.begin(), kept.end(), name);
        if (it == kept.end()) removed.push_back(name);
        else kept.erase(it);
    }
    return removed;
}

// ---- the gate

Event GatePassed(const Actor& a) { return Make(kGatePassed, {Or(a.account), Or(a.administrator)}); }

// The typed name is recorded even though it did not pass the gate.
Event GateRefused(const Actor& a, std::u16string_view typedName, const Result& r) {
    return Make(kGateRefused, {Or(a.account), Or(typedName), Code(r), Or(r.text)});
}

Event GateCancelled(const Actor& a) { return Make(kGateCancelled, {Or(a.account)}); }

Event FirstAdminAccepted(const Actor& a, std::u16string_view name) {
    return Make(kFirstAdminAccepted, {Or(a.account), Or(name)});
}

Event FirstAdminDeclined(const Actor& a) { return Make(kFirstAdminDeclined, {Or(a.account)}); }

// ---- administrators

Event AdminRegistered(const Actor& a, std::u16string_view name) {
    return Make(kAdminRegistered, {Or(a.account), Or(a.administrator), Or(name)});
}

Event AdminRegisterFailed(const Actor& a, std::u16string_view name, const Result& r) {
    return Make(kAdminRegisterFailed, {Or(a.account), Or(a.administrator), Or(name), Code(r), Or(r.text)});
}

Event AdminsUnregistered(const Actor& a, const std::vector<std::u16string>& removed, std::size_t remaining) {
    // When nothing remains, the event has three strings and no count.
    if (remaining == 0) return Make(kAllAdminsUnregistered, {Or(a.account), Or(a.administrator), Joined(removed)});
    return Make(kAdminsUnregistered,
                {Or(a.account), Or(a.administrator), Joined(removed), Number(static_cast<long long>(remaining))});
}

Event AdminUnregisterFailed(const Actor& a, const Result& r) {
    return Make(kAdminUnregisterFailed, {Or(a.account), Or(a.administrator), Code(r), Or(r.text)});
}

// ---- passwords

Event PasswordStored(const Actor& a, const Target& t, const PasswordOutcome& o) {
    // The id follows the failed step: Rules and Store both mean not stored, and Step::None keeps
    // kPasswordSet.
    std::uint32_t id = kPasswordSet;
    switch (o.failed) {
    case Step::None: break;
    case Step::Rules:
    case Step::Store: id = kPasswordNotStored; break;
    case Step::ReadBack: id = kReadBackFailed; break;
    case Step::Windows: id = kWindowsPasswordFailed; break;
    }
    // A row that broke the rules may hold its password in any column.
    const bool withheld = o.failed == Step::Rules;
    // For a rules failure, user, domain and local become "-". The line is "-" for the hidden
    // command, which has no input line.
    return Make(id, {Or(a.account), Or(a.administrator), withheld ? kNone : Or(t.user),
                     withheld ? kNone : Or(t.domain), withheld ? kNone : Number(t.local),
                     std::u16string(OriginWord(o.origin)), o.origin == Origin::HiddenCommand ? kNone : Number(o.line),
                     std::u16string(ReadBackWord(o.readBack)), std::u16string(WindowsWord(o.windows)),
                     Code(o.result), Or(o.result.text)});
}

Event PasswordDeleted(const Actor& a, const Target& t, const Result& r) {
    // A zero code means the deletion succeeded; any other code picks the failure event with the
    // same strings.
    return Make(r.code == 0 ? kPasswordDeleted : kPasswordDeleteFailed,
                {Or(a.account), Or(a.administrator), Or(t.user), Or(t.domain), Number(t.local), Code(r),
                 Or(r.text)});
}

// ---- certificates and keys

Event CertificateDeleted(const Actor& a, std::u16string_view user, const Result& r) {
    return Make(r.code == 0 ? kCertificateDeleted : kCertificateDeleteFailed,
                {Or(a.account), Or(a.administrator), Or(user), Code(r), Or(r.text)});
}

Event PrivateKeyDeleted(const Actor& a, std::u16string_view user, const Result& r) {
    return Make(r.code == 0 ? kPrivateKeyDeleted : kPrivateKeyDeleteFailed,
                {Or(a.account), Or(a.administrator), Or(user), Code(r), Or(r.text)});
}

// ---- well-known users

Event WellKnownRegistered(const Actor& a, std::u16string_view name) {
    return Make(kWellKnownRegistered, {Or(a.account), Or(a.administrator), Or(name)});
}

Event WellKnownRegisterFailed(const Actor& a, std::u16string_view name, const Result& r) {
    return Make(kWellKnownRegisterFailed, {Or(a.account), Or(a.administrator), Or(name), Code(r), Or(r.text)});
}

Event WellKnownUnregistered(const Actor& a, const std::vector<std::u16string>& removed, std::size_t remaining) {
    return Make(kWellKnownUnregistered,
                {Or(a.account), Or(a.administrator), Joined(removed), Number(static_cast<long long>(remaining))});
}

Event WellKnownUnregisterFailed(const Actor& a, const Result& r) {
    return Make(kWellKnownUnregisterFailed, {Or(a.account), Or(a.administrator), Code(r), Or(r.text)});
}

// ---- policy export

Event Exported(const Actor& a, ExportForm form, std::u16string_view path, bool succeeded, const Result& r) {
    // The id follows succeeded, not the code, and the result text is recorded either way.
    return Make(succeeded ? kExported : kExportFailed,
                {Or(a.account), Or(a.administrator), std::u16string(ExportFormWord(form)), Or(path), Or(r.text)});
}

// ---- unattended batch

Event UnattendedStarted(const Actor& a, std::u16string_view file, const RunOptions& o, std::int32_t lines) {
    std::u16string options;
    // The words are joined in this order, so check plus sync gives "/check, sync Windows
    // password", and no options give "-".
    for (auto [on, word] : {std::pair{o.check, u"/check"}, {o.quiet, u"/quiet"}, {o.verify, u"verify"},
                            {o.sync, u"sync Windows password"}}) {
        if (!on) continue;
        if (!options.empty()) options += u", ";
        options += word;
    }
    return Make(kUnattendedStarted, {Or(a.account), Or(a.administrator), Or(file), Or(options), Number(lines)});
}

Event UnattendedEnded(const Actor& a, std::u16string_view file, const RunTotals& t, std::u16string_view report,
                      int exitCode) {
    // The counts go in the order stored, valid, failed, skipped, not run, followed by the report
    // and the exit code.
    return Make(kUnattendedEnded, {Or(a.account), Or(a.administrator), Or(file), Number(t.stored), Number(t.valid),
                                   Number(t.failed), Number(t.skipped), Number(t.notRun), Or(report),
                                   Number(exitCode)});
}

// Without a target, user and domain are both "-", keeping six strings.
Event UnattendedRowNotStored(const Actor& a, std::int32_t line, RowKind kind, const Target* t) {
    return Make(kUnattendedRowNotStored, {Or(a.account), Or(a.administrator), Number(line),
                                          std::u16string(RowWord(kind)), t ? Or(t->user) : kNone,
                                          t ? Or(t->domain) : kNone});
}

// The reason for not starting is the result's text alone; no code is recorded.
Event UnattendedNotStarted(const Actor& a, std::u16string_view file, const Result& r, int exitCode) {
    return Make(kUnattendedNotStarted, {Or(a.account), Or(a.administrator), Or(file), Or(r.text), Number(exitCode)});
}

// A fault records only the actor and the result's text.
Event ManagerFault(const Actor& a, const Result& r) {
    return Make(kManagerFault, {Or(a.account), Or(a.administrator), Or(r.text)});
}

} // namespace audit
