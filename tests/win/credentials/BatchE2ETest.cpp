// The batch registration driven from outside the real program: the file
// dialog, the rows of a user data file, the failure boxes and the main
// dialog's closing texts, against the stand-in libraries and their call log.
#include "CredentialFixture.h"
#include "Keyboard.h"

#include "AdminFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using credtest::CallLog;
using credtest::Manager;
using credtest::SavedTree;

// Control ids: one command on the manager's main dialog and the batch dialog's buttons and text
// items, which these tests click and read.
constexpr int kBatchCommand = 1026;
constexpr int kSetPassword = 1001, kSkip = 1007, kEnd = 1000, kStatus = 1008;
constexpr int kIndex = 1009, kInfo = 1010, kDomain = 1011, kUser = 1012;

// 0x0411 is the Windows language identifier for Japanese; it decides which of the two texts the
// program is expected to show.
bool Japanese() { return GetUserDefaultUILanguage() == 0x0411; }
const wchar_t* T(const wchar_t* english, const wchar_t* japanese) { return Japanese() ? japanese : english; }
const std::wstring kBatchCaption = T(L"Batch Set Password", L"パスワードの一括設定");

// A 16-character buffer holds a NetBIOS computer name of at most 15 characters plus its
// terminator; if the call fails, the name stays empty.
std::wstring ComputerName() {
    wchar_t name[16] = {};
    DWORD size = 16;
    GetComputerNameW(name, &size);
    return name;
}

class BatchRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Registers the administrator that Manager later passes through the program's
        // administrator gate, and makes sure the manager's settings key exists before any test
        // writes to it.
        ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
        ASSERT_TRUE(credtest::CreateKey(credtest::kManagerKey));
        file_ = credtest::TempDir() + L"pv-users.csv";
    }
    void TearDown() override { DeleteFileW(file_.c_str()); }

    // Starts a run on a file holding `contents`; the batch dialog, or null.
    HWND StartRun(Manager& manager, const std::string& contents) {
        // The bytes are written exactly as given, so each test controls the encoding, line ends
        // and embedded NULs; any failed step returns null, including a batch dialog that does not
        // appear within kTimeout.
        if (!credtest::WriteFileBytes(file_, contents)) return nullptr;
        if (!ChooseFile(manager, file_)) return nullptr;
        return uidriver::WaitWindow(manager.Pid(), kBatchCaption, L"#32770", credtest::kTimeout);
    }
    // Clicks the batch command, waits for the file Open dialog under its localised caption and
    // types the path; tests that expect no batch dialog call it directly.
    static bool ChooseFile(Manager& manager, const std::wstring& path) {
        if (!uidriver::Click(manager.Main(), kBatchCommand)) return false;
        HWND open = uidriver::WaitWindow(manager.Pid(), T(L"Open", L"開く"), L"#32770", credtest::kTimeout);
        return open && uidriver::FillFileDialog(open, path);
    }

    SavedTree oravel_{L"Software\\Oravel"};
    SavedTree standIn_{credtest::kStandInKey};
    CallLog log_;
    std::wstring file_;
};

TEST_F(BatchRun, RowsAsTheFormatSaysThenEnd) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    // Row 1 has four fields, so no domain and this computer; row 2's "a,b""c" reads as a,b"c; row
    // 3 has more than five fields; row 4 has an empty password and ends the run; row 5 is never
    // stored.
    HWND dialog = StartRun(manager,
                           "1,taro,pw1,Sales\r\n"                            // four fields: this computer
                           "\"2\",\"hanako\",\"a,b\"\"c\",Dev,CORP\r\n"      // quoted, comma and doubled quote
                           "3,jiro,pw3,Ops,CORP,extra,more\r\n"              // six and more fields
                           "4,saburo,,Ops\r\n"                               // no password: the run ends here
                           "5,shiro,pw5,Ops\r\n");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Register password.");
    EXPECT_EQ(uidriver::ItemText(dialog, kIndex), L"1");
    EXPECT_EQ(uidriver::ItemText(dialog, kUser), L"taro");
    EXPECT_EQ(uidriver::ItemText(dialog, kInfo), L"Sales");
    // A row without a fifth field shows this computer's name with " (this computer)" in the domain
    // item.
    EXPECT_EQ(uidriver::ItemText(dialog, kDomain), ComputerName() + L" (this computer)");

    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"hanako"));
    // Once a row is stored, the dialog shows the next row with the status of the one just stored.
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Registration is complete.");
    EXPECT_EQ(uidriver::ItemText(dialog, kDomain), L"CORP");
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"jiro"));
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    // The row without a password ends the run, and the line after it is told, not lost.
    EXPECT_EQ(manager.AnswerBox(IDOK),
              L"Line 4 of the user data file has no user name or no password. The batch registration ends here; "
              L"1 more line(s) of the file were not read.");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Finish password batch registration."));
    // After the run finishes, only End can still be pressed.
    EXPECT_FALSE(uidriver::IsItemEnabled(dialog, kSetPassword));
    EXPECT_FALSE(uidriver::IsItemEnabled(dialog, kSkip));
    EXPECT_TRUE(uidriver::IsItemEnabled(dialog, kEnd));

    // With verification and synchronisation off, one plain set call per row.
    const auto sets = log_.Calls("ovginaif!");
    // Only rows 1 to 3 reach the library. The number before the password is 1 for the row on this
    // computer and 0 for the two CORP rows.
    ASSERT_EQ(sets.size(), 3u) << log_.Text();
    EXPECT_NE(sets[0].find("SetWinLogonPassword(") , std::string::npos);
    EXPECT_NE(sets[0].find("\"taro\", \"\", \"Windows Logon\", 1, \"pw1\") = 0"), std::string::npos) << sets[0];
    // In C++ this is a,b"c: the doubled quote became one quote and the quoted comma stayed in the
    // field.
    EXPECT_NE(sets[1].find("\"hanako\", \"\", \"Windows Logon\", 0, \"a,b\"c\") = 0"), std::string::npos) << sets[1];
    EXPECT_NE(sets[2].find("\"jiro\", \"\", \"Windows Logon\", 0, \"pw3\") = 0"), std::string::npos) << sets[2];
    EXPECT_TRUE(log_.Calls("shiro").empty());

    ASSERT_TRUE(uidriver::Click(dialog, kEnd));
    // The main dialog's status has no trailing period, unlike the batch dialog's status.
    EXPECT_TRUE(manager.WaitMainStatus(L"Finish password batch registration"));
}

TEST_F(BatchRun, TryAgainRepeatsTheRowAndContinueMovesOn) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    // The tab inside the first row's password makes that row fail the format check when Set
    // Password is clicked.
    HWND dialog = StartRun(manager, "1,taro,pass\tword,Sales\n2,hanako,pw2,Dev\n");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    // Try Again checks the same row again and shows the same box; the user item still shows taro.
    EXPECT_EQ(manager.AnswerBox(IDTRYAGAIN), L"Wrong user data file format.");
    EXPECT_EQ(manager.AnswerBox(IDTRYAGAIN), L"Wrong user data file format.");
    EXPECT_EQ(uidriver::ItemText(dialog, kUser), L"taro");
    // Continue drops the row without storing it and shows the next row as a fresh one.
    EXPECT_EQ(manager.AnswerBox(IDCONTINUE), L"Wrong user data file format.");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"hanako"));
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), L"Register password.");
    EXPECT_TRUE(log_.Calls("ovginaif!").empty());

    // A library failure shows its code box first, then the row's box.
    ASSERT_TRUE(credtest::Force(L"ovginaif", L"SetWinLogonPassword", -4));
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    EXPECT_EQ(manager.AnswerBox(IDOK), L"Timed out.");
    EXPECT_EQ(manager.AnswerBox(IDCANCEL), L"Failed to register Parvion password.");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Finish password batch registration."));
    ASSERT_TRUE(uidriver::Click(dialog, kEnd));
    EXPECT_TRUE(manager.WaitMainStatus(L"Finish password batch registration"));
}

TEST_F(BatchRun, VerificationAndWindowsPasswordWhenConfigured) {
    // Without the override the program gets Wine's netapi32, whose
    // NetUserSetInfo ends the process.
    const char* overrides = std::getenv("WINEDLLOVERRIDES");
    // Only checks that the text contains "netapi32=n"; without that override the test is skipped,
    // not failed.
    if (!overrides || !std::strstr(overrides, "netapi32=n")) GTEST_SKIP() << "needs WINEDLLOVERRIDES=netapi32=n,b";
    ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, L"EnableVerify", 1));
    ASSERT_TRUE(credtest::SetDword(credtest::kManagerKey, L"EnableSyncPassword", 1));
    credtest::Libraries libs;
    libs.netapi32 = true;
    Manager manager(libs);
    ASSERT_TRUE(manager.Started());
    // Drops anything logged while the program started, so the first three lines belong to the
    // first row.
    log_.Clear();
    HWND dialog = StartRun(manager, "1,taro,pw1,Sales\n2,hanako,pw2,Dev\n");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"hanako"));
    // "!" is in every call line, so this checks the order across libraries: set, read back with a
    // 128-unit buffer, then NetUserSetInfo at level 1003 with the same password.
    const auto calls = log_.Calls("!");
    ASSERT_EQ(calls.size(), 3u) << log_.Text();
    EXPECT_NE(calls[0].find("SetWinLogonPassword("), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("GetWinLogonPassword("), std::string::npos) << calls[1];
    EXPECT_NE(calls[1].find(", 128) = 0"), std::string::npos) << calls[1];
    EXPECT_NE(calls[2].find("netapi32!NetUserSetInfo("), std::string::npos) << calls[2];
    EXPECT_NE(calls[2].find("\"taro\", 1003, \"pw1\") = 0"), std::string::npos) << calls[2];

    // A stored password that differs in letter case is not verified.
    ASSERT_TRUE(credtest::Force(L"ovginaif", L"GetWinLogonPassword", 0));
    // The read-back call now returns 0 and hands out "PW2". This differs from hanako's "pw2" only
    // in letter case, so verification fails and NetUserSetInfo is not called for the row.
    ASSERT_TRUE(credtest::SetText(std::wstring(credtest::kStandInKey) + L"\\Force\\ovginaif", L"GetWinLogonPassword.Out", L"PW2"));
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    EXPECT_EQ(manager.AnswerBox(IDCONTINUE), L"Failed to verify Parvion password.");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Finish password batch registration."));
    EXPECT_EQ(log_.Calls("NetUserSetInfo(").size(), 1u);  // none for the row that failed
}

TEST_F(BatchRun, ClosingTheDialogCancelsTheRunAfterStoredRows) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    // Rows with only three fields are accepted. taro is stored, hanako is skipped, and closing the
    // dialog while jiro is shown cancels the run, so exactly one set call is logged.
    HWND dialog = StartRun(manager, "1,taro,pw1\n2,hanako,pw2\n3,jiro,pw3\n");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"hanako"));
    ASSERT_TRUE(uidriver::Click(dialog, kSkip));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"jiro"));
    ASSERT_TRUE(uidriver::SysCommand(dialog, SC_CLOSE));
    EXPECT_TRUE(manager.WaitMainStatus(L"Password batch registration is canceled"));
    EXPECT_EQ(log_.Calls("SetWinLogonPassword(").size(), 1u);
}

TEST_F(BatchRun, RunsThatCannotStart) {
    Manager manager;
    ASSERT_TRUE(manager.Started());

    ASSERT_TRUE(uidriver::Click(manager.Main(), kBatchCommand));
    HWND open = uidriver::WaitWindow(manager.Pid(), L"Open", L"#32770", credtest::kTimeout);
    ASSERT_TRUE(open);
    // Cancelling the file dialog is reported in the main status as a failed read, and no batch
    // dialog opens.
    ASSERT_TRUE(uidriver::Click(open, IDCANCEL));
    EXPECT_TRUE(manager.WaitMainStatus(L"Failed to read user data file"));

    struct Case { const char* what; std::string contents; };
    // Each file fails before the batch dialog opens: an empty file, a first row with no password,
    // and a first row whose 5000-character user name comes before its password.
    const Case cases[] = {
        {"empty file", ""},
        {"first row without a password", "1,taro,,Sales\n2,hanako,pw,Dev\n"},
        {"first row too long before its password", "1," + std::string(5000, 'u') + ",pw\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(credtest::WriteFileBytes(file_, c.contents));
        ASSERT_TRUE(ChooseFile(manager, file_));
        EXPECT_TRUE(manager.WaitMainStatus(L"Wrong user data file format"));
        // The 300 ms wait confirms that no batch dialog opened; a full kTimeout wait here would
        // only slow the test.
        EXPECT_FALSE(uidriver::WaitWindow(manager.Pid(), kBatchCaption, L"#32770", 300));
    }

    // A file that is gone by the time it is read: a box that names it, no dialog.
    const std::wstring missing = credtest::TempDir() + L"pv-no-such-users.csv";
    // Makes sure the file is absent, so the program's open fails. The box starts with a fixed text
    // and names the file, and the main status then reports a failed read.
    DeleteFileW(missing.c_str());
    ASSERT_TRUE(ChooseFile(manager, missing));
    const std::wstring text = manager.AnswerBox(IDOK);
    // rfind with position 0 only matches at the start, so it is used as a prefix test.
    EXPECT_EQ(text.rfind(L"Can't open the user data file.", 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"pv-no-such-users.csv"), std::wstring::npos);
    EXPECT_TRUE(manager.WaitMainStatus(L"Failed to read user data file"));
    EXPECT_FALSE(uidriver::WaitWindow(manager.Pid(), kBatchCaption, L"#32770", 300));
    EXPECT_TRUE(log_.Calls("ovginaif!").empty());
}

TEST_F(BatchRun, LinesThatAreNoUserEntryAreToldNeverStored) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    // The length 17 keeps the NUL inside row 1, since the literal would otherwise end at it. Row 1
    // has a NUL in its password and row 2 a 5000-character field after its password: both are
    // dropped with Continue. Row 3 has a 5000-character user name before its password and ends the
    // run, so row 4 is never read.
    HWND dialog = StartRun(manager, std::string("1,taro,p\0w,Sales\n", 17) + "2,hanako,pw," + std::string(5000, 'i')
                                        + "\n3," + std::string(5000, 'u') + ",pw\n4,jiro,pw4\n");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    EXPECT_EQ(manager.AnswerBox(IDCONTINUE), L"Wrong user data file format.");
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"hanako"));
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    EXPECT_EQ(manager.AnswerBox(IDCONTINUE), L"Wrong user data file format.");
    // The third line is too long before its password: the run ends there, and says why.
    const std::wstring told = manager.AnswerBox(IDOK);
    EXPECT_EQ(told.rfind(L"Line 3 of the user data file", 0), 0u) << std::string(told.begin(), told.end());
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, L"Finish password batch registration."));
    EXPECT_TRUE(log_.Calls("ovginaif!").empty());
}

TEST_F(BatchRun, AQuoteLeftOpenAtTheLineEndStoresNothing) {
    Manager manager;
    ASSERT_TRUE(manager.Started());
    // What a spreadsheet writes for a cell that holds a line break.
    HWND dialog = StartRun(manager, "1,pat,Kq7-Golf,\"Pat Kowalski\r\nAccounting\",CORP\r\n3,taro,pw3\r\n");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
    EXPECT_EQ(manager.AnswerBox(IDTRYAGAIN),
              T(L"A double quote is left open at the end of the line, so the row can't be read. A spreadsheet cell "
                L"that holds a line break does this; remove the line break.",
                L"行末で二重引用符が閉じられていないため、この行を読み取れません。改行を含むスプレッドシートのセルがあるとこうなります。改行を削除してください。"));
    EXPECT_EQ(manager.AnswerBox(IDCONTINUE).rfind(T(L"A double quote", L"行末で"), 0), 0u);
    // The rest of the cell is no row either: the run ends there.
    const std::wstring told = manager.AnswerBox(IDOK);
    EXPECT_NE(told.find(L"2"), std::wstring::npos);
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus, T(L"Finish password batch registration.",
                                                         L"パスワードの一括登録が完了しました。")));
    EXPECT_TRUE(log_.Calls("ovginaif!").empty()) << log_.Text();
}

// Two passes: the first call measures the converted length and the second fills the buffer. The
// explicit input length keeps a terminator out of the result; a failed conversion gives 0 and an
// empty string.
std::string Ansi(const std::wstring& text, UINT page) {
    const int n = WideCharToMultiByte(page, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(page, 0, text.c_str(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// A name that the language's code page holds and ASCII does not.
std::wstring LocalName() { return T(L"Jos\u00E9", L"\u5C71\u7530"); }
// Code page 932 for Japanese and 1252 otherwise give the bytes of a file without a byte order
// mark, and they are also the form in which the name shows up in the call log.
std::string LocalNameAnsi() { return Ansi(LocalName(), Japanese() ? 932 : 1252); }

TEST_F(BatchRun, KeyboardAloneRunsTheWholeBatch) {
    Manager manager;
    ASSERT_TRUE(manager.Started()) << std::string(manager.Error().begin(), manager.Error().end());
    // Builds "1,taro,pw1\r\n2,hanako,pw2\r\n3,<name>,pw3\r\n", with the name in the ANSI bytes of
    // the UI language.
    std::string rows = LocalNameAnsi();
    rows.insert(0, "1,taro,pw1\r\n2,hanako,pw2\r\n3,");
    rows += ",pw3\r\n";
    HWND dialog = StartRun(manager, rows);
    ASSERT_TRUE(dialog);
    // Keyboard use depends on the dialog opening with the focus on Set Password.
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kSetPassword));
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), T(L"Register password.", L"パスワードを登録してください。"));
    EXPECT_EQ(uidriver::ItemText(dialog, kDomain), ComputerName() + T(L" (this computer)", L" (このコンピューター)"));

    // Enter on "Set Password" stores the row; the focus comes back for the next.
    ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"hanako"));
    EXPECT_EQ(uidriver::ItemText(dialog, kStatus), T(L"Registration is complete.", L"登録が完了しました。"));
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kSetPassword));

    // Tab to "Skip This User": Enter presses the focused button; the new row gets "Set Password".
    ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_TAB}));
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kSkip));
    ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, LocalName()));
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kSetPassword));

    // The last row: the run finishes with the focus on "End", and Enter ends it as a click would.
    ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
    ASSERT_TRUE(Manager::WaitItemText(dialog, kStatus,
                                      T(L"Finish password batch registration.", L"パスワードの一括登録が完了しました。")));
    ASSERT_TRUE(uidriver::WaitFocus(dialog, kEnd));
    ASSERT_TRUE(uidriver::PressKeys(dialog, {VK_RETURN}));
    EXPECT_TRUE(manager.WaitMainStatus(T(L"Finish password batch registration", L"パスワードの一括登録が完了しました")));

    // Only taro and the local name are stored, and the local name reaches the library as its ANSI
    // bytes between quotes.
    const auto sets = log_.Calls("SetWinLogonPassword(");
    ASSERT_EQ(sets.size(), 2u) << log_.Text();
    EXPECT_NE(sets[0].find("\"taro\""), std::string::npos);
    std::string quoted = LocalNameAnsi();
    quoted.insert(quoted.begin(), '"');
    quoted.push_back('"');
    EXPECT_NE(sets[1].find(quoted), std::string::npos);
}

TEST_F(BatchRun, FilesWithAByteOrderMarkAreReadInTheirEncoding) {
    const std::wstring rows = L"1," + LocalName() + L",pw1,Sales\r\n2,hanako,pw2\r\n";
    std::string utf16 = "\xFF\xFE";
    // The UTF-16 form is the wchar_t units copied byte by byte after FF FE; on Windows, wchar_t is
    // two bytes and the bytes are little-endian.
    utf16.append(reinterpret_cast<const char*>(rows.data()), rows.size() * 2);
    const int n = WideCharToMultiByte(CP_UTF8, 0, rows.c_str(), static_cast<int>(rows.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, rows.c_str(), static_cast<int>(rows.size()), utf8.data(), n, nullptr, nullptr);
    // The same rows, once as UTF-8 with EF BB BF in front and once as UTF-16 with FF FE. Each
    // encoding gets a fresh program and an empty log.
    for (const std::string& contents : {"\xEF\xBB\xBF" + utf8, utf16}) {
        Manager manager;
        ASSERT_TRUE(manager.Started());
        log_.Clear();
        HWND dialog = StartRun(manager, contents);
        ASSERT_TRUE(dialog);
        // The index shows "1" and not the mark's characters, so the mark was taken as an encoding
        // and not as text.
        EXPECT_EQ(uidriver::ItemText(dialog, kIndex), L"1");  // no mark before it
        EXPECT_EQ(uidriver::ItemText(dialog, kUser), LocalName());
        EXPECT_EQ(uidriver::ItemText(dialog, kInfo), L"Sales");
        ASSERT_TRUE(uidriver::Click(dialog, kSetPassword));
        ASSERT_TRUE(Manager::WaitItemText(dialog, kUser, L"hanako"));
        const auto sets = log_.Calls("SetWinLogonPassword(");
        ASSERT_EQ(sets.size(), 1u) << log_.Text();
        // Whatever the file's encoding, the library is expected to receive the name in the ANSI
        // code page, as in a file without a mark.
        std::string call = LocalNameAnsi();
        call.insert(call.begin(), '"');
        call += "\", \"\", \"Windows Logon\", 1, \"pw1\") = 0";
        EXPECT_NE(sets[0].find(call), std::string::npos) << sets[0];
    }
}

} // namespace
