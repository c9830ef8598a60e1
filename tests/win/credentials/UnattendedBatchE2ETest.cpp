// The unattended batch run end to end under Wine: the real program started
// with /batch, through its gate, against the stand-in libraries; its report,
// its exit code and the stand-in's password store.
#include "CredentialFixture.h"
#include "Keyboard.h"

#include "AdminFixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

using credtest::SavedTree;

// Runs the real program end to end on a user data file with /batch, /check or /resume, and checks
// its report, exit code, message boxes, console output and the passwords left under kStandInKey in
// the registry. Each test writes a CSV into a per-process temporary folder, Start copies the
// program and its libraries into a bin folder there and launches it, AnswerGate fills in and
// confirms the administrator dialog, and Box and ExitCode then read the outcome. StoredUsers and
// ReportUsers reduce the store and the report to sets of user names, so tests compare them without
// caring about order. T picks English or Japanese expected text from the UI language, so one test
// covers both.
bool Japanese() { return GetUserDefaultUILanguage() == 0x0411; }
// Every expected text in the tests goes through here, so a test passes only when the program shows
// the text of the language the machine runs in.
const wchar_t* T(const wchar_t* english, const wchar_t* japanese) { return Japanese() ? japanese : english; }
// 932 for Japanese, 1252 otherwise: the ANSI page a user data file without a byte-order mark is
// written in, so the local name in the tests is one that page can hold.
UINT CodePage() { return Japanese() ? 932 : 1252; }

// Two passes: the first call with no buffer returns the byte count, the second fills the string.
// The length is passed explicitly, so no terminating null is counted or written; an empty input
// gives n = 0 and an empty string.
std::string Utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}
// Same two passes as Utf8 but into `page`; characters the page cannot hold are replaced by its
// default character rather than failing.
std::string Ansi(const std::wstring& text, UINT page) {
    const int n = WideCharToMultiByte(page, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(page, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Any attributes at all count, so a directory at the path also "exists".
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
// "<missing>" makes a failed comparison tell a file that is not there from an empty one.
std::string ReadBytes(const std::wstring& path) { return Exists(path) ? uidriver::ReadBytes(path) : "<missing>"; }

// The users whose passwords the stand-in holds.
std::set<std::wstring> StoredUsers() {
    // The set keeps a user stored under both Local and Domain only once; the value names under
    // each scope key are the users.
    std::set<std::wstring> users;
    for (const wchar_t* scope : {L"Local", L"Domain"}) {
        HKEY key;
        const std::wstring path = std::wstring(credtest::kStandInKey) + L"\\Passwords\\Windows Logon\\" + scope;
        // A scope key that is not there is skipped, so an empty store gives an empty set rather
        // than a failure.
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        wchar_t name[256];
        // `length` is reset each pass because RegEnumValueW overwrites it with the name's length.
        // The loop ends on the first non-success result, normally ERROR_NO_MORE_ITEMS, and a name
        // too long for the buffer also ends it.
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            users.insert(name);
        }
        RegCloseKey(key);
    }
    return users;
}

// Users of the report's lines with this result (lines as "n,index,user,domain,result,...",
// names without commas or quotes).
std::set<std::wstring> ReportUsers(const std::string& report, const std::string& result) {
    // Only text after a CRLF is read, so the header line is skipped, and a last line without a
    // closing CRLF is never counted.
    std::set<std::wstring> users;
    std::size_t at = 0;
    // Example: for "H\r\n1,1,taro,,stored,,\r\n", `at` moves past the first CRLF, `end` finds the
    // second, the fields are 1, 1, taro, empty, stored, empty, empty, and taro is added when
    // `result` is "stored".
    while ((at = report.find("\r\n", at)) != std::string::npos) {
        at += 2;
        const std::size_t end = report.find("\r\n", at);
        if (end == std::string::npos) break;
        // Starts with one empty field and splits on every comma with no quote handling. A quoted
        // message holding commas comes after the result, so it never moves fields[2] or fields[4].
        std::vector<std::string> fields(1);
        for (char c : report.substr(at, end - at)) {
            if (c == ',') fields.emplace_back();
            else fields.back().push_back(c);
        }
        if (fields.size() >= 5 && fields[4] == result) {
            // The name is decoded from UTF-8 with the same two-pass pattern as Utf8.
            const int n = MultiByteToWideChar(CP_UTF8, 0, fields[2].data(), static_cast<int>(fields[2].size()), nullptr, 0);
            std::wstring name(static_cast<std::size_t>(n), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, fields[2].data(), static_cast<int>(fields[2].size()), name.data(), n);
            users.insert(name);
        }
    }
    return users;
}

class UnattendedBatch : public ::testing::Test {
protected:
    // The process id in the folder name keeps parallel test processes apart. A folder left by an
    // earlier run is accepted, and report_ is the path next to the input where the tests expect
    // the default report.
    void SetUp() override {
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(credtest::CreateKey(credtest::kManagerKey));
        dir_ = credtest::TempDir() + L"pv-batch-" + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        file_ = dir_ + L"\\users.csv";
        report_ = file_ + L".report.csv";
    }
    // A program still running is killed before the files go. Only the plain files directly in dir_
    // are deleted, and the folder is removed only if that leaves it empty.
    void TearDown() override {
        if (process_.handle) {
            (void)uidriver::Kill(process_);
            uidriver::Close(process_);
        }
        for (const auto& name : Files()) DeleteFileW((dir_ + L"\\" + name).c_str());
        RemoveDirectoryW(dir_.c_str());
    }

    // Lists only plain files directly in dir_, never subfolders, so nothing inside bin is listed.
    // The tests use this list to see which files a run wrote beside the user data file. A failed
    // search gives an empty list.
    std::vector<std::wstring> Files() const {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((dir_ + L"\\*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
        return names;
    }

    // Starts the program from `exe` (copied beside the stand-ins) with `args`.
    bool Start(const std::wstring& args, const wchar_t* exe = PV_MANAGER_EXE, bool netapi32 = false) {
        // The folder may already exist from an earlier Start, so a failure to create it is
        // ignored.
        const std::wstring bin = dir_ + L"\\bin";
        CreateDirectoryW(bin.c_str(), nullptr);
        // Each target is deleted first, so a library left by an earlier Start is not picked up
        // from the program's own folder when this run does not want it, as with netapi32 when
        // `netapi32` is false.
        struct Copy { bool wanted; const wchar_t* from; const wchar_t* name; };
        const Copy copies[] = {{true, exe, L"ParvionManager.exe"},
                               {true, PV_OVGINAIF_DLL, L"ovginaif.dll"},
                               {true, PV_OVCLIIF_DLL, L"ovcliif.dll"},
                               {netapi32, PV_NETAPI32_DLL, L"netapi32.dll"}};
        for (const auto& copy : copies) {
            const std::wstring to = bin + L"\\" + copy.name;
            DeleteFileW(to.c_str());
            // A failed copy ends Start before anything is launched, and the caller's ASSERT stops
            // the test.
            if (copy.wanted && !CopyFileW(copy.from, to.c_str(), FALSE)) return false;
        }
        binFiles_ = {L"ParvionManager.exe", L"ovginaif.dll", L"ovcliif.dll", L"netapi32.dll"};
        // The working directory is bin, the same folder the program and its libraries were copied
        // into.
        return uidriver::Start(bin + L"\\ParvionManager.exe", args, bin, {}, process_);
    }
    // As Start, with the program's standard output going to `output`, as a
    // script that starts it from a console would see it.
    bool StartWithOutput(const std::wstring& args, const std::wstring& output) {
        // The first Start is used only to copy the files; the program started with /? is then
        // killed and its handle dropped before the real start.
        if (!Start(L"/?")) return false;  // puts the program beside the stand-ins
        const bool ended = uidriver::Kill(process_);
        uidriver::Close(process_);
        process_ = {};
        if (!ended) return false;
        // The handle is inheritable and CreateProcessW gets bInheritHandles TRUE; without both,
        // the child would not receive the file as its standard output.
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE out = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        const std::wstring exe = dir_ + L"\\bin\\ParvionManager.exe";
        // The program path is quoted because dir_ may contain spaces; CreateProcessW may write
        // into the command line, hence a non-const string passed through data().
        std::wstring line = L"\"" + exe + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        // Only standard output is redirected; input and error get no handle.
        si.hStdInput = si.hStdError = nullptr;
        si.hStdOutput = out;
        PROCESS_INFORMATION pi{};
        const BOOL started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                            (dir_ + L"\\bin").c_str(), &si, &pi);
        // The parent's copy of the file handle is closed at once, also after a failed start, so
        // only the child holds it and the test can read the file once the child ends.
        CloseHandle(out);
        if (!started) return false;
        // The thread handle is not needed; the process handle and id go into process_ so ExitCode
        // and TearDown work as after Start.
        CloseHandle(pi.hThread);
        process_.handle = pi.hProcess;
        process_.id = pi.dwProcessId;
        return true;
    }
    // The gate of a started run: the test administrator, OK (or Cancel).
    bool AnswerGate(int button = IDOK) {
        // Polls the program's top-level windows every 20 ms until kTimeout. A visible dialog of
        // class #32770 that has control 1019 is taken as the gate.
        const ULONGLONG end = GetTickCount64() + credtest::kTimeout;
        while (GetTickCount64() < end) {
            for (const auto& w : uidriver::TopLevelWindows(process_.id))
                if (w.visible && w.className == L"#32770" && uidriver::ItemExists(w.hwnd, 1019)) {
                    // With OK the test administrator's name goes into control 1012 before the
                    // click; with Cancel nothing is typed.
                    if (button == IDOK && !uidriver::SetItemText(w.hwnd, 1012, admin_testkit::kTestAdministrator))
                        return false;
                    return uidriver::Click(w.hwnd, button);
                }
            Sleep(20);
        }
        return false;
    }
    // Found by the localized title and the dialog class, so a wrong translation of the title fails
    // the wait.
    HWND WaitProgress() {
        return uidriver::WaitWindow(process_.id, T(L"Password Batch Run", L"パスワードの一括登録 (自動実行)"),
                                    L"#32770", credtest::kTimeout);
    }
    // Waits until the progress bar has passed `rows`.
    static bool WaitRows(HWND progress, int rows) {
        // A fixed 60 s limit, separate from kTimeout. It also fails when the dialog closes first,
        // as when the run ends before reaching `rows`.
        const ULONGLONG end = GetTickCount64() + 60000;
        // Control 1101 is read with PBM_GETPOS, so it is the progress bar; its position counts
        // rows.
        while (SendMessageW(GetDlgItem(progress, 1101), PBM_GETPOS, 0, 0) < rows) {
            if (GetTickCount64() > end || !IsWindow(progress)) return false;
            Sleep(20);
        }
        return true;
    }
    // Starts a run of the user data file, passes the gate and kills the
    // program once the progress bar has passed `rows`, as a crash would.
    void KillAfterRows(int rows) {
        // ASSERT here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\""));
        ASSERT_TRUE(AnswerGate());
        HWND progress = WaitProgress();
        ASSERT_TRUE(progress);
        ASSERT_TRUE(WaitRows(progress, rows));
        // Clearing process_ after the kill keeps TearDown from killing or closing the same handle
        // again.
        ASSERT_TRUE(uidriver::Kill(process_));
        uidriver::Close(process_);
        process_ = {};
    }
    // The process's exit code, or -1 when it has not ended.
    int ExitCode() {
        // Waits up to 120 s. Only an ended process is closed and cleared; one still running stays
        // in process_ for TearDown.
        DWORD code = 0;
        if (!uidriver::WaitExit(process_, 120000, &code)) return -1;
        uidriver::Close(process_);
        process_ = {};
        return static_cast<int>(code);
    }
    // Waits for a box with kCaption, reads its text, then presses `button`. The marker strings
    // cannot be real message text, so a missing box or a failed answer shows up plainly in a
    // failed comparison.
    std::wstring Box(int button = IDOK) {
        HWND box = uidriver::WaitMessageBox(process_.id, credtest::kCaption, credtest::kTimeout);
        if (!box) return L"<no box>";
        const std::wstring text = uidriver::MessageBoxText(box);
        return uidriver::Answer(box, button) ? text : L"<not answered>";
    }
    // No file the run wrote holds any of these passwords.
    void ExpectNoPasswordWritten(const std::vector<std::string>& passwords) {
        // users.csv is skipped because it holds the passwords by design; every other file directly
        // in dir_, the report and any .partial included, is searched byte by byte.
        for (const auto& name : Files()) {
            if (name == L"users.csv") continue;
            const std::string bytes = ReadBytes(dir_ + L"\\" + name);
            for (const auto& password : passwords)
                EXPECT_EQ(bytes.find(password), std::string::npos) << Utf8(name) << " holds " << password;
        }
    }

    // No four characters in a row of any of these passwords in any file the run wrote.
    void ExpectNoPieceOfAPassword(const std::vector<std::string>& passwords) {
        // Example: "Kq7-Alpha" checks the six pieces "Kq7-", "q7-A", "7-Al", "-Alp", "Alph" and
        // "lpha". A password shorter than four characters checks nothing.
        for (const auto& name : Files()) {
            if (name == L"users.csv") continue;
            const std::string bytes = ReadBytes(dir_ + L"\\" + name);
            for (const auto& password : passwords)
                for (std::size_t n = 0; n + 4 <= password.size(); ++n)
                    EXPECT_EQ(bytes.find(password.substr(n, 4)), std::string::npos) << Utf8(name) << " holds " << password;
        }
    }

    // Both registry trees are held in SavedTree members for the whole test; log_ is where tests
    // read the calls the libraries record.
    SavedTree oravel_{L"Software\\Oravel"};
    SavedTree standIn_{credtest::kStandInKey};
    credtest::CallLog log_;
    // Empty when no program is running; ExitCode, KillAfterRows and StartWithOutput reset it to
    // that state.
    uidriver::Process process_;
    std::wstring dir_, file_, report_;
    std::vector<std::wstring> binFiles_;
};

TEST_F(UnattendedBatch, EveryRowGoesIntoTheReportAndTheStoreHoldsExactlyTheStoredOnes) {
    const std::wstring local = T(L"Jos\u00E9", L"\u5C71\u7530");  // a name in the language's code page
    const std::wstring input = L"1,taro,pw1,Sales\r\n"
                               L"\"2\",\"hanako\",\"a,b\"\"c\",Dev,CORP\r\n"
                               L"3,bad/name,pw3\r\n"
                               L"4," + std::wstring(65, L'u') + L",pw4\r\n"
                               L"5,jiro,pass\tword\r\n"
                               L"6,saburo," + std::wstring(128, L'p') + L"\r\n"
                               L"\r\n"
                               L"8,shiro,,Ops\r\n"
                               L"9,goro,pw9,Ops,CORP,extra\r\n"
                               L"10," + local + L",pw10\r\n";
    // Written in the ANSI page without a byte-order mark, so the program must fall back to that
    // page to read the local name.
    ASSERT_TRUE(credtest::WriteFileBytes(file_, Ansi(input, CodePage())));
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\""));
    ASSERT_TRUE(AnswerGate());
    const std::wstring summary = Box();
    // Only the report path is checked in the summary, whatever else it says.
    EXPECT_NE(summary.find(report_), std::wstring::npos) << Utf8(summary);
    // 1 because some rows failed; later tests expect 0 when every row is stored or valid, and 2
    // when the run cannot start.
    EXPECT_EQ(ExitCode(), 1);

    const std::wstring format = T(L"Wrong user data file format.", L"ユーザー データ ファイルの形式が正しくありません。");
    const std::wstring golden =
        L"\xFEFFLine,Index,User Name,Domain,Result,Message,Code\r\n"
        L"1,1,taro,,stored,,\r\n"
        L"2,2,hanako,CORP,stored,,\r\n"
        L"3,3,bad/name,,failed," + format + L",\r\n"
        L"4,4," + std::wstring(65, L'u') + L",,failed," + format + L",\r\n"
        L"5,5,jiro,,failed," + format + L",\r\n"
        L"6,6,saburo,,failed," + format + L",\r\n"
        L"7,,,,skipped,,\r\n"
        L"8,8,shiro,,failed," + T(L"The row has no user name or no password.",
                                  L"この行にはユーザー名またはパスワードがありません。") + L",\r\n"
        L"9,9,goro,CORP,stored,,\r\n"
        L"10,10," + local + L",,stored,,\r\n";
    EXPECT_EQ(ReadBytes(report_), Utf8(golden));
    EXPECT_FALSE(Exists(report_ + L".partial"));
    EXPECT_EQ(StoredUsers(), (std::set<std::wstring>{L"taro", L"hanako", L"goro", local}));
    // "ppppp" is part of row 6's 128-character password; "a,b" is row 2's password.
    ExpectNoPasswordWritten({"pw1", "a,b", "pw3", "pw4", "pass\tword", "ppppp", "pw9", "pw10"});

    // A second run never overwrites the first report.
    ASSERT_TRUE(Start(L"-BATCH \"" + file_ + L"\" -Quiet"));
    ASSERT_TRUE(AnswerGate());
    EXPECT_EQ(ExitCode(), 1);
    EXPECT_EQ(ReadBytes(report_), Utf8(golden));
    EXPECT_EQ(ReadBytes(dir_ + L"\\users.csv.report-2.csv"), Utf8(golden));
}

TEST_F(UnattendedBatch, ForcedFailuresAreFailedRowsWithTheirTextAndCode) {
    struct Case { const char* what; const wchar_t* library; const wchar_t* call; int code; const wchar_t* setting; std::wstring message; };
    // Each case names the library call to force, the code it returns, the setting that makes the
    // program reach that call, and the text expected in the report.
    const Case cases[] = {
        {"store", L"ovginaif", L"SetWinLogonPassword", -4, nullptr,
         T(L"Failed to register Parvion password. Timed out.", L"Parvion のパスワードを登録できませんでした。 タイムアウトしました。")},
        {"read-back", L"ovginaif", L"GetWinLogonPassword", -10, L"EnableVerify",
         T(L"Failed to verify Parvion password. Designated User isn't registered.",
           L"Parvion のパスワードを確認できませんでした。 指定されたユーザーは登録されていません。")},
        {"Windows password", L"netapi32", L"NetUserSetInfo", 2221, L"EnableSyncPassword",
         T(L"Failed to write Windows password.", L"Windows のパスワードを書き込めませんでした。")},
    };
    // Row 2 has an empty domain field and a fifth field CORP; the report shows the domain CORP.
    ASSERT_TRUE(credtest::WriteFileBytes(file_, "1,taro,pw1\r\n2,hanako,pw2,,CORP\r\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the whole key drops both the stored passwords and any result forced by the
        // previous case; both settings are cleared before the case sets its own.
        credtest::DeleteTree(credtest::kStandInKey);  // a fresh store and no forced result
        ASSERT_TRUE(credtest::CreateKey(credtest::kStandInKey));
        credtest::DeleteValue(credtest::kManagerKey, L"EnableVerify");
        credtest::DeleteValue(credtest::kManagerKey, L"EnableSyncPassword");
        if (c.setting) {
            ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, c.setting, 1));
        }
        ASSERT_TRUE(credtest::Force(c.library, c.call, c.code));
        DeleteFileW(report_.c_str());
        // `true` copies netapi32 beside the program, which the Windows password case needs for its
        // forced NetUserSetInfo.
        ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\" /quiet", PV_MANAGER_EXE, true));
        ASSERT_TRUE(AnswerGate());
        EXPECT_EQ(ExitCode(), 1);
        const std::string report = ReadBytes(report_);
        // Example: code -4 becomes ",-4\r\n", so row 1 must end with the message, a comma and the
        // code as its last field.
        std::string code = std::to_string(c.code);
        code.insert(code.begin(), ',');
        code += "\r\n";
        EXPECT_NE(report.find("1,1,taro,,failed," + Utf8(c.message) + code), std::string::npos) << report;
        EXPECT_NE(report.find("2,2,hanako,CORP,failed,"), std::string::npos) << report;
        // Exactly two failed users: each of the two rows failed once and neither was stored.
        EXPECT_EQ(ReportUsers(report, "failed").size(), 2u) << report;
    }
    credtest::DeleteValue(credtest::kManagerKey, L"EnableVerify");
    credtest::DeleteValue(credtest::kManagerKey, L"EnableSyncPassword");
}

// Example: ManyRows(2) gives "1,user1,Secret1\r\n2,user2,Secret2\r\n". Every password starts with
// "Secret", so one search for it covers them all.
std::string ManyRows(int count) {
    std::string rows;
    for (int i = 1; i <= count; ++i) rows += std::to_string(i) + ",user" + std::to_string(i) + ",Secret" + std::to_string(i) + "\r\n";
    return rows;
}

TEST_F(UnattendedBatch, CancelByKeyboardStopsAfterTheRowInHand) {
    // Enough rows that telling the rest "not run" takes the window some time.
    constexpr int kRows = 3000;
    ASSERT_TRUE(credtest::WriteFileBytes(file_, ManyRows(kRows)));
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\""));
    ASSERT_TRUE(AnswerGate());
    HWND progress = WaitProgress();
    ASSERT_TRUE(progress);
    // Escape is pressed only after 20 rows, so at least 20 stored rows are expected in the report.
    ASSERT_TRUE(WaitRows(progress, 20));
    ASSERT_TRUE(uidriver::PressKeys(progress, {VK_ESCAPE}));
    // What the window shows until it closes: the bar stays where the run
    // stopped, and the notice stands alone, without "Time left:" beside it.
    LRESULT bar = 0;
    bool notice = false, noticeBesideTimeLeft = false;
    // Samples every 5 ms until the window closes. The bar keeps the highest position seen, and the
    // notice is checked against every visible child's text.
    while (IsWindow(progress)) {
        bar = std::max(bar, SendMessageW(GetDlgItem(progress, 1101), PBM_GETPOS, 0, 0));
        if (uidriver::ItemText(progress, 1106) == T(L"Canceling after this row...", L"この行の後でキャンセルします...")) {
            notice = true;
            for (const uidriver::Child& c : uidriver::Children(progress))
                if (c.visible && c.text == T(L"Time left:", L"残り時間:")) noticeBesideTimeLeft = true;
        }
        Sleep(5);
    }
    EXPECT_TRUE(notice);
    EXPECT_FALSE(noticeBesideTimeLeft);
    const std::wstring summary = Box();
    EXPECT_NE(summary.find(report_), std::wstring::npos) << Utf8(summary);
    EXPECT_EQ(ExitCode(), 1);

    const std::string report = ReadBytes(report_);
    const auto stored = ReportUsers(report, "stored");
    EXPECT_GE(stored.size(), 20u);
    // The bar may lag behind, but it must never pass the number of rows really stored.
    EXPECT_LE(static_cast<std::size_t>(bar), stored.size()) << "the bar counted rows that were not run";
    EXPECT_EQ(stored, StoredUsers());
    // stored plus "not run" must be every row, so the cancel left no row failed and no row
    // unreported.
    EXPECT_EQ(stored.size() + ReportUsers(report, "not run").size(), static_cast<std::size_t>(kRows));
    ExpectNoPasswordWritten({"Secret"});
}

TEST_F(UnattendedBatch, AKilledRunLeavesAPartialReportOfWhatWasStored) {
    ASSERT_TRUE(credtest::WriteFileBytes(file_, ManyRows(3000)));
    ASSERT_NO_FATAL_FAILURE(KillAfterRows(30));

    // A killed run never gets its final report; only the .partial file is there.
    EXPECT_FALSE(Exists(report_));
    const auto reported = ReportUsers(ReadBytes(report_ + L".partial"), "stored");
    const auto store = StoredUsers();
    EXPECT_GE(reported.size(), 30u);
    // std::includes needs sorted ranges, which std::set gives. Every user the partial report calls
    // stored must be in the store.
    EXPECT_TRUE(std::includes(store.begin(), store.end(), reported.begin(), reported.end()));
    // Example: with 30 reported, the store may hold 31: the row being stored when the kill came
    // can be in the store but not yet in the report.
    EXPECT_LE(store.size(), reported.size() + 1);  // at most the row in hand at the kill
    ExpectNoPasswordWritten({"Secret"});
}

TEST_F(UnattendedBatch, RunsThatCannotStartStoreNothingAndWriteNoReport) {
    ASSERT_TRUE(credtest::WriteFileBytes(file_, "1,taro,pw1\r\n"));
    // The gate cancelled.
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\""));
    ASSERT_TRUE(AnswerGate(IDCANCEL));
    // The exact text, including its trailing spaces.
    EXPECT_EQ(Box(), T(L"Can't continue due to admin authentication failure    ",
                      L"管理者の認証に失敗したため、続行できません    "));
    EXPECT_EQ(ExitCode(), 2);
    // Not an administrator: no gate at all.
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\"", PV_MANAGER_NONADMIN_EXE));
    EXPECT_EQ(Box(), T(L"Only a Windows administrator can store passwords. Run the batch as a member of the Administrators group.",
                      L"パスワードを登録できるのは Windows の管理者だけです。Administrators グループのユーザーとして実行してください。"));
    EXPECT_EQ(ExitCode(), 2);
    // A file that is not there.
    ASSERT_TRUE(Start(L"/batch \"" + dir_ + L"\\missing.csv\""));
    ASSERT_TRUE(AnswerGate());
    // rfind with position 0 tests for a prefix, so text after the message, such as the path, may
    // follow.
    EXPECT_EQ(Box().rfind(T(L"Can't open the user data file.", L"ユーザー データ ファイルを開けません。"), 0), 0u);
    EXPECT_EQ(ExitCode(), 2);
    // A report that cannot be written, told quietly.
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\" /report \"" + dir_ + L"\\no-such-dir\\r.csv\" /quiet"));
    ASSERT_TRUE(AnswerGate());
    EXPECT_EQ(ExitCode(), 2);
    // A wait of 0 only looks for a box now; with /quiet none must appear.
    EXPECT_FALSE(uidriver::WaitMessageBox(process_.id, credtest::kCaption, 0));

    // These three checks cover the four runs above; the fifth run below only needs the usage text
    // and exit code 2.
    EXPECT_TRUE(StoredUsers().empty());
    EXPECT_TRUE(log_.Calls("WinLogonPassword").empty());
    // Only the input file may be left: no report or .partial from any of the failed starts.
    for (const auto& name : Files()) EXPECT_EQ(name, L"users.csv");

    // A wrong command line: the usage, whatever else it says.
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\" /frobnicate"));
    EXPECT_NE(Box().find(L"/batch"), std::wstring::npos);
    EXPECT_EQ(ExitCode(), 2);
}

TEST_F(UnattendedBatch, CheckNeedsNoDeviceAndReadsEveryEncoding) {
    const std::wstring name = T(L"Jos\u00E9", L"\u5C71\u7530");
    const std::wstring rows = L"1," + name + L",pw1\r\n2,bad/name,pw2\r\n";
    auto utf16 = [](const std::wstring& text) {
        // FF FE marks little-endian UTF-16; the raw wchar_t bytes follow, two per character on
        // Windows.
        std::string bytes = "\xFF\xFE";
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return bytes;
    };
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"code page, no mark", Ansi(rows, CodePage())},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Utf8(rows)},
        {"UTF-16 with mark", utf16(rows)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(credtest::WriteFileBytes(file_, c.bytes));
        DeleteFileW(report_.c_str());
        // /check goes straight on with no gate, so no AnswerGate; exit code 1 because row 2's name
        // fails.
        ASSERT_TRUE(Start(L"/check /batch \"" + file_ + L"\" /quiet"));
        EXPECT_EQ(ExitCode(), 1);  // no gate: the run went straight on
        const std::string report = ReadBytes(report_);
        // The report holds the name in UTF-8 whatever the input encoding was, and row 1 is
        // reported "valid" rather than "stored".
        EXPECT_NE(report.find("\r\n1,1," + Utf8(name) + ",,valid,,\r\n2,2,bad/name,,failed,"), std::string::npos)
            << report;
    }
    EXPECT_TRUE(log_.Calls("!").empty()) << log_.Text();
    EXPECT_TRUE(StoredUsers().empty());
}

TEST_F(UnattendedBatch, LinesNotReadAsAWholeLeaveNoPasswordInAnyFileTheRunWrites) {
    const std::string rows[] = {
        "taro,Kq7-Alpha",                     // index missing
        "Kq7-Bravo",                          // one field
        "3,Kq7-Charlie",                      // two fields
        "4;taro;Kq7-Delta;Sales;CORP",        // semicolons
        "5\ttaro\tKq7-Echo\tSales\tCORP",     // tabs
        "6,\"taro,Kq7-Foxtrot,Sales,CORP",    // a quote left open
        "7,pat,Kq7-Golf,\"Pat Kowalski",      // a line break inside quotes...
        "Accounting\",CORP",                  // ...and the rest of that cell
        "9,jiro,Kq7-India",
    };
    std::string contents;
    for (const auto& row : rows) contents += row + "\r\n";
    ASSERT_TRUE(credtest::WriteFileBytes(file_, contents));
    const std::vector<std::string> passwords = {"Kq7-Alpha", "Kq7-Bravo", "Kq7-Charlie", "Kq7-Delta", "Kq7-Echo",
                                                "Kq7-Foxtrot", "Kq7-Golf", "Kq7-India"};
    const std::wstring few = T(L"The line does not have the three fields index, user name and password separated by "
                               L"commas; nothing of it is reported.",
                               L"この行には、コンマで区切られたインデックス、ユーザー名、パスワードの 3 つのフィールドがありません。この行の内容はレポートに書き込まれません。");
    const std::wstring quote = T(L"A double quote is left open at the end of the line, so the row can't be read. A "
                                 L"spreadsheet cell that holds a line break does this; remove the line break.",
                                 L"行末で二重引用符が閉じられていないため、この行を読み取れません。改行を含むスプレッドシートのセルがあるとこうなります。改行を削除してください。");
    // A message is quoted only when it contains an ASCII comma. The English messages do, while the
    // Japanese ones use "、" and stay bare.
    auto Cell = [](const std::wstring& text) { return text.find(L',') == std::wstring::npos ? text : L"\"" + text + L"\""; };
    auto golden = [&](const wchar_t* last) {
        std::wstring text = L"\xFEFFLine,Index,User Name,Domain,Result,Message,Code\r\n";
        for (int line = 1; line <= 8; ++line)
            text += std::to_wstring(line) + L",,,,failed," + Cell(line <= 5 ? few : quote) + L",\r\n";
        return Utf8(text + L"9,9,jiro,," + last + L",,\r\n");
    };

    ASSERT_TRUE(Start(L"/check /batch \"" + file_ + L"\" /quiet"));
    EXPECT_EQ(ExitCode(), 1);
    EXPECT_EQ(ReadBytes(report_), golden(L"valid"));
    // Any four-character piece catches a password that shows up cut or partly copied; all eight
    // share "Kq7-", so any trace of one fails every check for that file.
    ExpectNoPieceOfAPassword(passwords);
    DeleteFileW(report_.c_str());

    // The real run, with the partial report read while the last row is being stored.
    ASSERT_TRUE(credtest::SetDword(credtest::kStandInKey, L"PumpMs", 1500));
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\" /quiet"));
    ASSERT_TRUE(AnswerGate());
    const ULONGLONG end = GetTickCount64() + credtest::kTimeout;
    std::string partial;
    while (partial.find("\r\n8,") == std::string::npos && GetTickCount64() < end) {
        Sleep(20);
        partial = ReadBytes(report_ + L".partial");
    }
    EXPECT_NE(partial.find("\r\n8,,,,failed,"), std::string::npos) << partial;
    for (const auto& password : passwords)
        for (std::size_t n = 0; n + 4 <= password.size(); ++n)
            EXPECT_EQ(partial.find(password.substr(n, 4)), std::string::npos) << password;
    EXPECT_EQ(ExitCode(), 1);
    EXPECT_EQ(ReadBytes(report_), golden(L"stored"));
    ExpectNoPieceOfAPassword(passwords);
    EXPECT_EQ(StoredUsers(), (std::set<std::wstring>{L"jiro"}));  // nothing for pat, nor for anybody else
}

TEST_F(UnattendedBatch, AWindowOfTheLogonLibraryDuringAStoreNeverStartsTheNextRow) {
    // PumpMs 50 is, per its comment, five timer ticks per store. The test checks that while a
    // store waits, the next row is not begun.
    constexpr int kRows = 30;
    ASSERT_TRUE(credtest::WriteFileBytes(file_, ManyRows(kRows)));
    ASSERT_TRUE(credtest::SetDword(credtest::kStandInKey, L"PumpMs", 50));  // five timer ticks per store
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\" /quiet"));
    ASSERT_TRUE(AnswerGate());
    EXPECT_EQ(ExitCode(), 0);
    std::string expected = "\xEF\xBB\xBFLine,Index,User Name,Domain,Result,Message,Code\r\n";
    // Example: row 3 gives "3,3,user3,,stored,,\r\n"; the report must match byte for byte,
    // byte-order mark included.
    for (int i = 1; i <= kRows; ++i) expected += std::to_string(i) + "," + std::to_string(i) + ",user" + std::to_string(i) + ",,stored,,\r\n";
    EXPECT_EQ(ReadBytes(report_), expected);
    const auto calls = log_.Calls("SetWinLogonPassword(");
    // Exactly one store call per row: no row run twice or skipped.
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kRows));
    // The quotes around each name keep "user1" from also matching user10 to user19, so the calls
    // must come in file order.
    for (int i = 0; i < kRows; ++i)
        EXPECT_NE(calls[i].find("\"user" + std::to_string(i + 1) + "\""), std::string::npos) << calls[i];
}

TEST_F(UnattendedBatch, AWrongCommandLineUnderQuietEndsAtOnceAndAConsoleHearsTheRun) {
    ASSERT_TRUE(credtest::WriteFileBytes(file_, "1,taro,pw1\r\n"));
    const std::wstring quoted = L"\"" + file_ + L"\"";
    // /quiet with /verbose, /report without a path, and /batch without a file are all refused at
    // once with exit 2 and no box.
    for (const std::wstring& args : {L"/batch " + quoted + L" /quiet /verbose", L"/batch " + quoted + L" /report /quiet",
                                     std::wstring(L"/quiet /batch /check")}) {
        SCOPED_TRACE(Utf8(args));
        ASSERT_TRUE(Start(args));
        EXPECT_EQ(ExitCode(), 2);
        EXPECT_FALSE(uidriver::WaitMessageBox(process_.id, credtest::kCaption, 0));
    }
    // None of the refused runs wrote a report or anything else beside the input.
    for (const auto& name : Files()) EXPECT_EQ(name, L"users.csv");

    // Started from a console: the usage and the closing counts are there too.
    const std::wstring output = dir_ + L"\\bin\\out.txt";
    // The output file is in bin, so Files() never lists it and the earlier check is unaffected.
    ASSERT_TRUE(StartWithOutput(L"/batch " + quoted + L" /quiet /verbose", output));
    EXPECT_EQ(ExitCode(), 2);
    // The usage printed to the console mentions /resume.
    EXPECT_NE(ReadBytes(output).find("/resume"), std::string::npos) << ReadBytes(output);
    ASSERT_TRUE(StartWithOutput(L"/check /batch " + quoted + L" /quiet", output));
    EXPECT_EQ(ExitCode(), 0);
    const std::string told = ReadBytes(output);
    // Both compared as UTF-8, so the program must write its console counts and the report path in
    // UTF-8.
    EXPECT_NE(told.find(Utf8(T(L"Valid: 1\r\n", L"正しい行: 1\r\n"))), std::string::npos) << told;
    EXPECT_NE(told.find(Utf8(report_)), std::string::npos) << told;
    DeleteFileW(output.c_str());
}

TEST_F(UnattendedBatch, AKilledRunGoesOnFromItsPartialReportAndOnlyFromThatFile) {
    constexpr int kRows = 400;
    ASSERT_TRUE(credtest::WriteFileBytes(file_, ManyRows(kRows)));
    // PumpMs is set only while the run is killed and removed before resuming, so the resumed run
    // is not held up by it.
    ASSERT_TRUE(credtest::SetDword(credtest::kStandInKey, L"PumpMs", 20));
    ASSERT_NO_FATAL_FAILURE(KillAfterRows(30));
    credtest::DeleteValue(credtest::kStandInKey, L"PumpMs");
    const std::wstring partial = report_ + L".partial";
    const std::string cut = ReadBytes(partial);
    const std::size_t before = ReportUsers(cut, "stored").size();
    ASSERT_GE(before, 30u);

    // Another file (or this one changed since) is refused, and the partial report stays as it was.
    const std::wstring other = dir_ + L"\\other.csv";
    // The same 400 rows plus row 401, so the file differs from the one the partial report came
    // from.
    ASSERT_TRUE(credtest::WriteFileBytes(other, ManyRows(kRows) + "401,late,pw\r\n"));
    ASSERT_TRUE(Start(L"/batch \"" + other + L"\" /resume \"" + partial + L"\""));
    ASSERT_TRUE(AnswerGate());
    const std::wstring refused = Box();
    // Prefix test: the message must begin with this text and contain the partial report's path.
    EXPECT_EQ(refused.rfind(T(L"The partial report does not belong to this user data file",
                              L"途中のレポートは、現在のこのユーザー データ ファイルのものではない"), 0), 0u) << Utf8(refused);
    EXPECT_NE(refused.find(partial), std::wstring::npos);
    EXPECT_EQ(ExitCode(), 2);
    // The refused resume must leave the partial report byte for byte as it was.
    EXPECT_EQ(ReadBytes(partial), cut);
    DeleteFileW(other.c_str());

    log_.Clear();
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\" /resume \"" + partial + L"\" /quiet"));
    ASSERT_TRUE(AnswerGate());
    EXPECT_EQ(ExitCode(), 0);
    std::string expected = "\xEF\xBB\xBFLine,Index,User Name,Domain,Result,Message,Code\r\n";
    for (int i = 1; i <= kRows; ++i) expected += std::to_string(i) + "," + std::to_string(i) + ",user" + std::to_string(i) + ",,stored,,\r\n";
    // The resumed run's report covers all 400 rows, the ones from the partial report included.
    EXPECT_EQ(ReadBytes(report_), expected);
    EXPECT_FALSE(Exists(partial));
    // Only the lines not reported were run (the row in hand at the kill at most once more).
    EXPECT_LE(log_.Calls("SetWinLogonPassword(").size(), kRows - before + 1);
    // user1 was reported stored before the kill, since at least 30 were, so it must not be stored
    // again.
    EXPECT_EQ(log_.Calls("\"user1\"").size(), 0u);
    EXPECT_EQ(StoredUsers().size(), static_cast<std::size_t>(kRows));
}

TEST_F(UnattendedBatch, AUserDataFilePathOverMaxPathIsRefusedWithTheWholePath) {
    std::wstring folder = dir_;
    std::vector<std::wstring> folders;
    while (folder.size() < 270) {
        folder += L"\\" + std::wstring(60, L'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr));
        folders.push_back(folder);
    }
    const std::wstring path = folder + L"\\users.csv";
    ASSERT_TRUE(credtest::WriteFileBytes(L"\\\\?\\" + path, "1,taro,pw1\r\n"));
    // The path is passed without \\?\, and the expected box ends with two newlines and that whole
    // path.
    ASSERT_TRUE(Start(L"/check /batch \"" + path + L"\""));
    EXPECT_EQ(Box(), std::wstring(T(L"The path of the user data file is longer than 259 characters. Move the file to a shorter path.",
                                    L"ユーザー データ ファイルのパスが 259 文字を超えています。ファイルを短いパスに移動してください。"))
                         + L"\n\n" + path);
    EXPECT_EQ(ExitCode(), 2);
    DeleteFileW((L"\\\\?\\" + path).c_str());
    // Removed in reverse order, deepest first, since a folder must be empty to be removed.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) RemoveDirectoryW((L"\\\\?\\" + *it).c_str());
}

// Not a test: the timing of 10,000 rows (PV_BATCH_ROWS) end to end with
// read-back and Windows password on, for the record (--gtest_also_run_disabled_tests).
TEST_F(UnattendedBatch, DISABLED_TimeTenThousandRows) {
    const char* count = std::getenv("PV_BATCH_ROWS");
    // PV_BATCH_ROWS overrides the 10,000 rows.
    const int rows = count ? std::atoi(count) : 10000;
    ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, L"EnableVerify", 1));
    ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, L"EnableSyncPassword", 1));
    ASSERT_TRUE(credtest::WriteFileBytes(file_, ManyRows(rows)));
    ASSERT_TRUE(Start(L"/batch \"" + file_ + L"\" /quiet", PV_MANAGER_EXE, true));
    ASSERT_TRUE(AnswerGate());
    HWND progress = WaitProgress();
    ASSERT_TRUE(progress);
    // Timing starts once the progress window shows, so starting the program and answering the gate
    // are not counted.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(ExitCode(), 0);
    const double seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    std::printf("%d rows in %.1f s (%.0f rows/s)\n", rows, seconds, rows / seconds);
    // Every row must be reported stored, so the time covers a complete run.
    EXPECT_EQ(ReportUsers(ReadBytes(report_), "stored").size(), static_cast<std::size_t>(rows));
    credtest::DeleteValue(credtest::kManagerKey, L"EnableVerify");
    credtest::DeleteValue(credtest::kManagerKey, L"EnableSyncPassword");
}

} // namespace
