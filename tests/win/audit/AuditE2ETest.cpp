// The audit trail end to end: the real program with the stand-in libraries,
// its events read from Wine's event log channel (with-event-log.sh puts the
// channel in the file PV_EVENT_LOG names). Each event shows there as Wine's
// ReportEventW line with its type, category and id, then one line per
// insertion string.
#include "CredentialFixture.h"
#include "AdminFixture.h"
#include "AuditEvents.h"
#include "Driver.h"

#include <gtest/gtest.h>

#define SECURITY_WIN32
#include <security.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using credtest::Manager;

namespace {

// Compares the user's UI language with the Japanese id, so the expected dialog captions and result
// texts follow the language the program is shown in.
bool Japanese() { return GetUserDefaultUILanguage() == 0x0411; }
const wchar_t* T(const wchar_t* english, const wchar_t* japanese) { return Japanese() ? japanese : english; }

// The event types as ReportEventW takes them, compared with the type field of each parsed line.
constexpr unsigned kInformation = 4, kWarning = 2;
constexpr int kUserName = 1012;

// One event from the log: the type, category and id from Wine's advapi line, then the insertion
// strings gathered from the lines that follow it, in order.
struct LoggedEvent {
    unsigned type = 0, category = 0, id = 0;
    std::vector<std::wstring> strings;
};

// Wine's debug form of a string: printable ASCII as is, \\ \" \n \r \t, and
// every other character as a backslash and four hex digits.
std::wstring Unquote(const std::string& quoted) {
    // Each input byte becomes one wide character, so a byte of 0x80 or above turns into the
    // Latin-1 code point of the same value, and a lone backslash at the end is kept as it is.
    std::wstring text;
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] != '\\' || i + 1 >= quoted.size()) {
            text.push_back(static_cast<unsigned char>(quoted[i]));
            continue;
        }
        // Steps past the backslash, so for a four-digit escape `c` is already the first hex digit.
        const char c = quoted[++i];
        if (c == 'n') text.push_back(L'\n');
        else if (c == 'r') text.push_back(L'\r');
        else if (c == 't') text.push_back(L'\t');
        else if (c == '\\' || c == '"') text.push_back(static_cast<wchar_t>(c));
        else if (i + 3 < quoted.size()) {
            // Example: for `\00e9` the index rests on the first '0', the substring is "00e9" and
            // the character is U+00E9. The index then moves to the last digit and the loop's
            // increment steps past it. A four-digit escape that the text cuts short is dropped.
            text.push_back(static_cast<wchar_t>(std::strtoul(quoted.substr(i, 4).c_str(), nullptr, 16)));
            i += 3;
        }
    }
    return text;
}

// The channel's file, read from where the last scenario left it.
class EventLog {
public:
    // The path stays empty when PV_EVENT_LOG is unset, and the fixture's SetUp refuses to run in
    // that case. The bytes are widened one by one, so only an ASCII path comes through as written.
    EventLog() {
        if (const char* path = std::getenv("PV_EVENT_LOG")) path_.assign(path, path + strlen(path));
    }
    bool Available() const { return !path_.empty(); }

    // The raw text written since the last call, and the events in it.
    std::vector<LoggedEvent> Next(std::string* raw = nullptr) {
        // Rereads the whole file every time and keeps only the part after offset_. When the file
        // is no shorter than before, the earlier output is never parsed twice.
        const std::string all = Read();
        // A file that is no longer than offset_ gives no text, and offset_ then follows the new
        // size.
        const std::string text = all.size() > offset_ ? all.substr(offset_) : std::string();
        offset_ = all.size();
        if (raw) *raw = text;
        std::vector<LoggedEvent> events;
        std::size_t missing = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            // The header line of one report. Its fields are hexadecimal and comma-separated,
            // starting 22 characters after the match, which is the length of the marker.
            if (const auto at = line.find(":advapi:ReportEventW ("); at != std::string::npos) {
                // (source, type, category, id, sid, strings, data size, ...)
                std::vector<unsigned long> fields;
                // Stops after six fields, because the sixth one holds the count of insertion
                // strings that is needed here.
                for (std::size_t p = at + 22; p < line.size() && fields.size() < 6;) {
                    fields.push_back(std::strtoul(line.c_str() + p, nullptr, 16));
                    const auto comma = line.find(',', p);
                    if (comma == std::string::npos) break;
                    p = comma + 1;
                }
                // A header with fewer than six fields adds no event.
                if (fields.size() < 6) continue;
                events.push_back({static_cast<unsigned>(fields[1]), static_cast<unsigned>(fields[2]),
                                  static_cast<unsigned>(fields[3]), {}});
                // The following string lines are taken for this event until this many have been
                // read.
                missing = fields[5];
            } else if (const auto s = line.find(":eventlog:ReportEventW L\""); s != std::string::npos && missing) {
                // The text lies between the opening quote, 25 characters after the match, and the
                // last quote on the line. With no closing quote after the opening one, the text is
                // empty.
                const std::size_t open = s + 25, close = line.rfind('"');
                events.back().strings.push_back(Unquote(line.substr(open, close > open ? close - open : 0)));
                --missing;
            }
        }
        return events;
    }

private:
    std::string Read() const { return uidriver::ReadBytes(path_); }

    std::wstring path_;
    std::size_t offset_ = 0;
};

std::wstring Account() {
    wchar_t name[512];
    ULONG size = 512;
    return GetUserNameExW(NameSamCompatible, name, &size) ? name : L"";
}

std::wstring ThisComputer() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    GetComputerNameW(name, &size);
    // The computer name followed by the suffix in the UI language, which is the text that rows
    // without a domain show in the expected events.
    return std::wstring(name) + T(L" (this computer)", L" (このコンピューター)");
}

// What an event must say; an empty optional: any text (a result text in the program's language).
struct Expected {
    unsigned id, type, category;
    std::vector<std::optional<std::wstring>> strings;
};
constexpr std::nullopt_t kAny = std::nullopt;

// Order matters: event i is compared with expected i. A difference in count stops the check before
// any field is compared. A kAny string only has to be non-empty.
void ExpectEvents(const std::vector<LoggedEvent>& events, const std::vector<Expected>& expected) {
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i) + ", id " + std::to_string(expected[i].id));
        EXPECT_EQ(events[i].id, expected[i].id);
        EXPECT_EQ(events[i].type, expected[i].type);
        EXPECT_EQ(events[i].category, expected[i].category);
        ASSERT_EQ(events[i].strings.size(), expected[i].strings.size());
        for (std::size_t s = 0; s < events[i].strings.size(); ++s) {
            if (expected[i].strings[s]) EXPECT_EQ(events[i].strings[s], *expected[i].strings[s]) << "string " << s + 1;
            else EXPECT_FALSE(events[i].strings[s].empty()) << "string " << s + 1;
        }
    }
}

// Waits until the row is done (or the deletion): its button is enabled again.
void WaitEnabled(HWND dialog, int id) {
    // Polls every 20 ms until the button is enabled or credtest::kTimeout runs out, then gives the
    // dialog another 200 ms.
    const ULONGLONG end = GetTickCount64() + credtest::kTimeout;
    while (!uidriver::IsItemEnabled(dialog, id) && GetTickCount64() < end) Sleep(20);
    Sleep(200);
}

// Searches the raw log bytes, not the parsed strings, so a password in any field or on any line is
// caught.
void ExpectNoPassword(const std::string& raw, const std::vector<std::string>& passwords) {
    for (const auto& password : passwords) EXPECT_EQ(raw.find(password), std::string::npos) << password;
}

// A manager started from a folder of its own that stops at its gate.
class Program {
public:
    explicit Program(const std::wstring& args) {
        // The folder name has the test process id and a start counter in it, so two managers
        // started by one test run get separate folders.
        dir_ = credtest::TempDir() + L"pv-audit-" + std::to_wstring(GetCurrentProcessId()) + L"-"
               + std::to_wstring(++starts_);
        CreateDirectoryW(dir_.c_str(), nullptr);
        for (auto [from, name] : {std::pair{PV_MANAGER_EXE, L"ParvionManager.exe"}, {PV_OVGINAIF_DLL, L"ovginaif.dll"},
                                  {PV_OVCLIIF_DLL, L"ovcliif.dll"}})
            CopyFileW(from, (dir_ + L"\\" + name).c_str(), FALSE);
        EXPECT_TRUE(uidriver::Start(dir_ + L"\\ParvionManager.exe", args, dir_, {}, process_))
            << "the manager did not start";
    }
    // Kills a process that is still running, then deletes the three copied files so the folder is
    // empty before it is removed.
    ~Program() {
        if (process_.handle) {
            (void)uidriver::Kill(process_);
            uidriver::Close(process_);
        }
        for (const wchar_t* name : {L"ParvionManager.exe", L"ovginaif.dll", L"ovcliif.dll"})
            DeleteFileW((dir_ + L"\\" + name).c_str());
        RemoveDirectoryW(dir_.c_str());
    }
    // The gate: the test administrator and OK, or Cancel.
    bool AnswerGate(int button, const std::wstring& name = admin_testkit::kTestAdministrator) {
        // Polls every 20 ms until a visible dialog of this process has item 1019. The call returns
        // false if no such dialog shows up within credtest::kTimeout.
        const ULONGLONG end = GetTickCount64() + credtest::kTimeout;
        while (GetTickCount64() < end) {
            for (const auto& w : uidriver::TopLevelWindows(process_.id))
                if (w.visible && w.className == L"#32770" && uidriver::ItemExists(w.hwnd, 1019)) {
                    // Only OK types the name first. Cancel presses the button with the field left
                    // as it is.
                    if (button == IDOK && !uidriver::SetItemText(w.hwnd, kUserName, name))
                        return false;
                    return uidriver::Click(w.hwnd, button);
                }
            Sleep(20);
        }
        return false;
    }
    HWND WaitBox() { return uidriver::WaitMessageBox(process_.id, L"ParvionManager", credtest::kTimeout); }
    bool WaitExit(DWORD* code) { return uidriver::WaitExit(process_, 60000, code); }

private:
    // Shared by all Program objects of the run, so each constructor gets a fresh folder number.
    static inline int starts_ = 0;
    std::wstring dir_;
    uidriver::Process process_;
};

class AuditTrail : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the log file there are no events to read, so every test in this fixture stops
        // here.
        ASSERT_TRUE(log_.Available()) << "run through with-event-log.sh";
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(credtest::CreateKey(credtest::kManagerKey));
        account_ = Account();
        ASSERT_FALSE(account_.empty());
    }

    credtest::SavedTree oravel_{L"Software\\Oravel"};
    credtest::SavedTree standIn_{credtest::kStandInKey};
    EventLog log_;
    std::wstring account_;
};

// One session through the main dialog: the gate, an administrator registered
// and unregistered, a batch dialog row, its password deleted, an export.
TEST_F(AuditTrail, TheMainDialogsActionsEachWriteTheirEvent) {
    const std::wstring admin = admin_testkit::kTestAdministrator;
    const std::wstring file = credtest::TempDir() + L"pv-audit-users.csv";
    const std::wstring exported = credtest::TempDir() + L"pv-audit.adm";
    ASSERT_TRUE(credtest::WriteFileBytes(file, "1,bob,Bd-Secret-1,Sales\r\n"));
    DeleteFileW(exported.c_str());
    // Takes in whatever earlier tests wrote, so the events checked below are only those of this
    // session.
    log_.Next();

    Manager manager;
    ASSERT_TRUE(manager.Started()) << manager.Error();

    // Register the administrator "auditor2". This is expected as event 1010.
    HWND regist = manager.Open(1021, T(L"Register Admin", L"管理者の登録"));
    ASSERT_TRUE(regist);
    ASSERT_TRUE(uidriver::SetItemText(regist, kUserName, L"auditor2"));
    ASSERT_TRUE(uidriver::Click(regist, IDOK));
    ASSERT_TRUE(uidriver::WaitGone(regist));

    // Unregister through the combo's entry 1. The matching event 1012 carries "1" as its last
    // string.
    HWND unregist = manager.Open(1022, T(L"Unregister Admin", L"管理者の登録解除"));
    ASSERT_TRUE(unregist);
    ASSERT_TRUE(credtest::SelectCombo(unregist, 1037, 1, true));
    Sleep(300);  // the selection's notice reaches the dialog before the click
    ASSERT_TRUE(uidriver::Click(unregist, 1024));
    ASSERT_TRUE(uidriver::Click(unregist, IDOK));
    ASSERT_TRUE(uidriver::WaitGone(unregist));

    // Button 1026 opens a file dialog for the CSV, then the batch dialog. Its one row becomes
    // event 1020 with the origin "batch dialog".
    ASSERT_TRUE(uidriver::Click(manager.Main(), 1026));
    HWND open = uidriver::WaitWindow(manager.Pid(), T(L"Open", L"開く"), L"#32770", credtest::kTimeout);
    ASSERT_TRUE(open && uidriver::FillFileDialog(open, file));
    HWND batch = uidriver::WaitWindow(manager.Pid(), T(L"Batch Set Password", L"パスワードの一括設定"), L"#32770",
                                      credtest::kTimeout);
    ASSERT_TRUE(batch);
    ASSERT_TRUE(uidriver::Click(batch, 1001));
    // The file's only row done, the run finishes: "End" alone stays enabled.
    for (const ULONGLONG end = GetTickCount64() + credtest::kTimeout;
         (uidriver::IsItemEnabled(batch, 1001) || !uidriver::IsItemEnabled(batch, 1000)) && GetTickCount64() < end;)
        Sleep(20);
    // Clicking the end button closes the batch dialog, and WaitGone confirms it.
    ASSERT_TRUE(uidriver::Click(batch, 1000));
    ASSERT_TRUE(uidriver::WaitGone(batch));

    // Deleting bob's password is expected as event 1024.
    HWND del = manager.Open(1007, T(L"Delete Password", L"パスワードの削除"));
    ASSERT_TRUE(del);
    ASSERT_TRUE(uidriver::SetItemText(del, kUserName, L"bob"));
    ASSERT_TRUE(uidriver::Click(del, 1024));
    WaitEnabled(del, IDOK);
    ASSERT_TRUE(uidriver::Click(del, IDOK));
    ASSERT_TRUE(uidriver::WaitGone(del));

    // The export to the .adm file is expected as event 1060. The box that follows is answered with
    // OK, and Cancel on the main dialog ends the session.
    ASSERT_TRUE(uidriver::Click(manager.Main(), 1038));
    HWND save = uidriver::WaitWindow(manager.Pid(), T(L"Save As", L"名前を付けて保存"), L"#32770", credtest::kTimeout);
    ASSERT_TRUE(save && uidriver::FillFileDialog(save, exported));
    manager.AnswerBox(IDOK);
    ASSERT_TRUE(uidriver::Click(manager.Main(), IDCANCEL));
    // Gives the program time to write its last events before the log is read.
    Sleep(500);

    std::string raw;
    const auto events = log_.Next(&raw);
    const std::wstring local = ThisComputer();
    ExpectEvents(events,
                 {
                     {1001, kInformation, 7, {account_, admin}},
                     {1010, kInformation, 1, {account_, admin, L"auditor2"}},
                     {1012, kInformation, 1, {account_, admin, L"auditor2", L"1"}},
                     {1020, kInformation, 2,
                      {account_, admin, L"bob", local, L"1", L"batch dialog", L"1", L"not checked", L"not asked", L"0",
                       kAny}},
                     {1024, kInformation, 2, {account_, admin, L"bob", local, L"1", L"0", kAny}},
                     {1060, kInformation, 5, {account_, admin, L"policy template", exported, kAny}},
                 });
    // The password from the CSV must not appear anywhere in what the session wrote.
    ExpectNoPassword(raw, {"Bd-Secret-1"});
    DeleteFileW(file.c_str());
    DeleteFileW(exported.c_str());
}

// The gate refused by the device, then cancelled; and an unattended run of a
// small file: its start, one event per line in order, its end.
TEST_F(AuditTrail, TheGateAndAnUnattendedRun) {
    const std::wstring admin = admin_testkit::kTestAdministrator;
    // Clears earlier output so the first check sees only the gate events.
    log_.Next();
    {
        // The test administrator is a well-known user, who needs no device.
        ASSERT_TRUE(admin_testkit::SetAdministrators({admin, L"auditor3"}));
        // The forced -5 makes the device refuse auditor3. This is expected as warning 1002, which
        // carries the -5.
        ASSERT_TRUE(credtest::Force(L"ovginaif", L"IsUserAuthorized", -5));
        Program program(L"");
        ASSERT_TRUE(program.AnswerGate(IDOK, L"auditor3"));
        Sleep(500);
        // Cancelling the gate a second time gives warning 1003. After the message box is answered,
        // the program must exit.
        ASSERT_TRUE(program.AnswerGate(IDCANCEL));
        HWND box = program.WaitBox();
        ASSERT_TRUE(box);
        ASSERT_TRUE(uidriver::Answer(box, IDOK));
        ASSERT_TRUE(program.WaitExit(nullptr));
        // Removes the forced result and puts the list back to the test administrator alone before
        // the unattended run.
        credtest::DeleteTree(std::wstring(credtest::kStandInKey) + L"\\Force");
        ASSERT_TRUE(admin_testkit::SetAdministrators({admin}));
    }
    ExpectEvents(log_.Next(), {
                                  {1002, kWarning, 7, {account_, L"auditor3", L"-5", kAny}},
                                  {1003, kWarning, 7, {account_}},
                              });

    const std::wstring file = credtest::TempDir() + L"pv-audit-run.csv";
    const std::wstring report = file + L".report.csv";
    DeleteFileW(report.c_str());
    ASSERT_TRUE(credtest::WriteFileBytes(file,
                                         "1,carol,Ua-Secret-1,Sales,CORP\r\n"
                                         "\r\n"
                                         "2,dave,Ua-Secret-2,Ops\r\n"
                                         "taro,Ua-Secret-3\r\n"));  // no index: the password slid left
    {
        // The run passes the gate by itself, and an exit code of 1 is expected once the run has
        // finished.
        Program program(L"/batch \"" + file + L"\" /quiet");
        ASSERT_TRUE(program.AnswerGate(IDOK));
        DWORD code = 0;
        ASSERT_TRUE(program.WaitExit(&code));
        EXPECT_EQ(code, 1u);
    }
    std::string raw;
    const auto events = log_.Next(&raw);
    const std::wstring local = ThisComputer();
    // carol names the domain CORP and gets the local flag "0". dave has no domain, so he is shown
    // as this computer and gets "1". Each row event carries the row's line number in the file.
    ExpectEvents(events,
                 {
                     {1001, kInformation, 7, {account_, admin}},
                     {1050, kInformation, 6, {account_, admin, file, L"/quiet", L"4"}},
                     {1020, kInformation, 2,
                      {account_, admin, L"carol", L"CORP", L"0", L"unattended run", L"1", L"not checked", L"not asked",
                       L"0", L"-"}},
                     {1052, kInformation, 6, {account_, admin, L"2", L"skipped", L"-", L"-"}},
                     {1020, kInformation, 2,
                      {account_, admin, L"dave", local, L"1", L"unattended run", L"3", L"not checked", L"not asked",
                       L"0", L"-"}},
                     {1021, kWarning, 2,
                      {account_, admin, L"-", L"-", L"-", L"unattended run", L"4", L"not reached", L"not reached",
                       L"-", kAny}},
                     {1051, kInformation, 6,
                      {account_, admin, file, L"2", L"0", L"1", L"1", L"0", report, L"1"}},
                 });
    // None of the three passwords in the file may reach the log, not even the one on the broken
    // line.
    ExpectNoPassword(raw, {"Ua-Secret-1", "Ua-Secret-2", "Ua-Secret-3"});
    DeleteFileW(file.c_str());
    DeleteFileW(report.c_str());
}

// The program itself carries the message table that the event source names:
// every category and event in English and Japanese.
TEST(AuditMessages, TheProgramCarriesEveryTextInBothLanguages) {
    // Loaded only as a data file, for its message table. The program does not run.
    HMODULE program = LoadLibraryExW(PV_MANAGER_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    std::vector<DWORD> ids;
    // The category ids are 1 up to audit::kCategoryCount, followed by each event id in the
    // catalogue.
    for (DWORD category = 1; category <= audit::kCategoryCount; ++category) ids.push_back(category);
    for (const audit::EventSpec& spec : audit::Catalogue()) ids.push_back(spec.id);
    for (const LANGID language : {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)})
        for (const DWORD id : ids) {
            wchar_t text[2048] = {};
            // IGNORE_INSERTS lets a message with placeholders be formatted without arguments. A
            // length of zero means the text is missing for that language.
            EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, program, id, language,
                                     text, 2048, nullptr),
                      0u)
                << "message " << id << ", language " << language;
        }
    FreeLibrary(program);
}

} // namespace
