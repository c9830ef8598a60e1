#include "UnattendedBatch.h"

#include "CredentialIds.h"
#include "OVGinaIF.h"
#include "PWValidateFunc.h"
#include "PasswordDialogs.h"
#include "ResultCodes.h"
#include "SystemText.h"
#include "UnattendedRun.h"
#include "WinLogonEnv.h"
#include "audit/Audit.h"
#include "shell/Commands.h"
#include "shell/ProcessValues.h"
#include "shell/Rights.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using credentials::View;
using credentials::Wide;

constexpr UINT IDS_AUTH_FAILED = 179;  // "Can't continue due to admin authentication failure    "

std::wstring Format(UINT id, ...) {
    va_list args;
    va_start(args, id);
    wchar_t text[2048];
    _vsnwprintf(text, 2047, fw::LoadStr(id).c_str(), args);
    text[2047] = L'\0';
    va_end(args);
    return text;
}

// Where the manager was started from a console (a script, a scheduled task's
// command), what its boxes say also goes there: to a redirected output as
// UTF-8, to the console itself as text.
HANDLE ConsoleOutput() {
    static const HANDLE out = [] {
        const HANDLE inherited = GetStdHandle(STD_OUTPUT_HANDLE);
        if (inherited && inherited != INVALID_HANDLE_VALUE && GetFileType(inherited) != FILE_TYPE_UNKNOWN)
            return inherited;
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }();
    return out;
}

void WriteConsoleText(const std::wstring& text) {
    const HANDLE out = ConsoleOutput();
    if (out == INVALID_HANDLE_VALUE) return;
    std::wstring lines;
    for (wchar_t c : text) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    lines += L"\r\n";
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(out, &mode)) {
        WriteConsoleW(out, lines.c_str(), static_cast<DWORD>(lines.size()), &written, nullptr);
    } else {
        const std::string bytes = credentials::Utf8(View(lines));
        WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}

// Every message of a batch run: to the console, and in a box unless /quiet.
void Tell(const std::wstring& text, UINT icon, bool quiet) {
    WriteConsoleText(text);
    if (!quiet) fw::ShowMessage(nullptr, text, icon | MB_OK);
}

// The logon interface and Windows as the batch dialog calls them, without its boxes.
class Win32Steps final : public credentials::PasswordSteps {
public:
    explicit Win32Steps(HWND owner) : owner_(owner) {}
    void SetOwner(HWND owner) { owner_ = owner; }

    int SetPassword(std::u16string_view user, std::u16string_view password, std::u16string_view domain) override {
        std::wstring pw = Wide(password);
        credentials::WipeOnExit<wchar_t> wipe(pw);
        return COVGinaIF().SetWinLogonPassword(owner_, Wide(user).c_str(), g_targetName, Local(domain), pw.c_str());
    }
    int GetPassword(std::u16string_view user, std::u16string_view domain, std::u16string& stored) override {
        wchar_t buffer[kPasswordChars] = {};
        const int result = COVGinaIF().GetWinLogonPassword(owner_, Wide(user).c_str(), g_targetName, Local(domain), buffer);
        buffer[kPasswordChars - 1] = L'\0';
        if (result == 0) stored.assign(reinterpret_cast<const char16_t*>(buffer));
        SecureZeroMemory(buffer, sizeof buffer);
        return result;
    }
    int SetWindowsPassword(std::u16string_view domain, std::u16string_view user, std::u16string_view password) override {
        std::wstring pw = Wide(password);
        credentials::WipeOnExit<wchar_t> wipe(pw);
        return static_cast<int>(::SetWindowsPassword(Wide(domain).c_str(), Wide(user).c_str(), pw.c_str()));
    }

private:
    static int Local(std::u16string_view domain) { return LocalFlag(Wide(domain).c_str()); }
    HWND owner_;
};

// The report while the run goes on: REPORT.partial, each row written through
// to the disk before the next one is stored, so that a run cut off still tells
// which rows were stored.
class PartialReport final : public credentials::ReportSink {
public:
    ~PartialReport() { Close(); }
    bool Create(const std::wstring& path) {
        path_ = path;
        file_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        return file_ != INVALID_HANDLE_VALUE;
    }
    // A resumed run writes on after the last whole line of the partial report.
    bool Reopen(const std::wstring& path, std::size_t end) {
        path_ = path;
        file_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(end);
        return file_ != INVALID_HANDLE_VALUE && SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) && SetEndOfFile(file_);
    }
    bool Append(const std::string& bytes) override {
        DWORD written = 0;
        return WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
               && written == bytes.size() && FlushFileBuffers(file_);
    }
    void Close() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    const std::wstring& Path() const { return path_; }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    std::wstring path_;
};

std::wstring MessageFor(const credentials::ReportRow& row) {
    using credentials::RowFailure;
    std::wstring text;
    switch (row.failure) {
    case RowFailure::None: return L"";
    case RowFailure::Format: return fw::LoadStr(IDS_ROW_FORMAT_WRONG);
    case RowFailure::Incomplete: return fw::LoadStr(IDS_ROW_INCOMPLETE);
    case RowFailure::ReadError: return fw::LoadStr(IDS_ROW_READ_ERROR);
    case RowFailure::FewFields: return fw::LoadStr(IDS_ROW_FEW_FIELDS);
    case RowFailure::QuoteOpen: return fw::LoadStr(IDS_ROW_QUOTE_OPEN);
    case RowFailure::NotText: return fw::LoadStr(IDS_ROW_NOT_TEXT);
    case RowFailure::FileShorter: return fw::LoadStr(IDS_ROW_FILE_SHORTER);
    case RowFailure::Windows: return fw::LoadStr(IDS_WINDOWS_PASSWORD_FAILED);
    case RowFailure::Register:
        text = fw::LoadStr(IDS_REGISTER_FAILED);
        break;
    case RowFailure::Verify:
        text = fw::LoadStr(IDS_VERIFY_FAILED);
        break;
    }
    if (row.hasCode) {
        const unsigned id = results::PasswordResultId(row.code, row.failure == RowFailure::Verify);
        if (id) text += L" " + fw::LoadStr(id);
    }
    return text;
}

std::u16string RowMessage(const credentials::ReportRow& row) { return std::u16string(View(MessageFor(row))); }

// The progress window: runs the rows in slices between which the window
// repaints and takes the keyboard and the mouse, all on this one thread.
class CBatchProgressDlg : public fw::Dialog {
public:
    enum Outcome : INT_PTR { kFinished = 10, kReportFailed = 11 };

    CBatchProgressDlg(credentials::UnattendedRun& run, Win32Steps& steps, PartialReport& report,
                      const std::wstring& file, bool check)
        : fw::Dialog(IDD_BATCH_PROGRESS), run_(run), steps_(steps), report_(report), file_(file), check_(check) {}

    ~CBatchProgressDlg() override { credentials::WipeRow(row_); }

    // After kReportFailed: the row whose report line could not be written.
    const credentials::ReportRow& LostRow() const { return row_; }

private:
    static constexpr UINT_PTR kTimer = 1;
    static constexpr DWORD kSliceMs = 100;

    BOOL OnInitDialog() override {
        steps_.SetOwner(Handle());
        SetItemText(IDC_PROGRESS_FILE, file_);
        if (check_) SetItemText(IDC_PROGRESS_STORED_LABEL, fw::LoadStr(IDS_PROGRESS_VALID));
        SendDlgItemMessageW(Handle(), IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, run_.Lines());
        SetItemText(IDC_PROGRESS_TIME_LEFT, fw::LoadStr(IDS_PROGRESS_ESTIMATING));
        Show();
        SetForegroundWindow(Handle());
        start_ = GetTickCount();
        // A timer comes after input and painting, so the window stays responsive.
        SetTimer(Handle(), kTimer, USER_TIMER_MINIMUM, nullptr);
        return TRUE;
    }

    void OnCancel() override {
        if (cancel_) return;
        cancel_ = true;
        EnableItem(IDCANCEL, false);
        ShowCancelNotice();
    }

    // The notice takes the place of the time left, label and all: beside
    // "Time left:" it would read as a time.
    void ShowCancelNotice() {
        HWND value = Item(IDC_PROGRESS_TIME_LEFT);
        HWND label = GetWindow(value, GW_HWNDPREV);  // "Time left:", just before it in the template
        RECT from{}, to{};
        GetWindowRect(label, &from);
        GetWindowRect(value, &to);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&from), 2);
        MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&to), 2);
        ShowWindow(label, SW_HIDE);
        SetWindowPos(value, nullptr, from.left, to.top, to.right - from.left, to.bottom - to.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetItemText(IDC_PROGRESS_TIME_LEFT, fw::LoadStr(IDS_PROGRESS_CANCELING));
    }
    void OnOK() override {}  // Enter is not a way to end the run

    INT_PTR OnMessage(UINT message, WPARAM wparam, LPARAM, bool& handled) override {
        if (message == WM_TIMER && wparam == kTimer) {
            Slice();
            return TRUE;
        }
        handled = false;
        return 0;
    }

    void Slice() {
        // The logon library may run a message loop of its own during a call
        // (a window of its own owned by this one): the timer must not start
        // the next row while this one is being stored.
        if (inSlice_ || ended_) return;
        inSlice_ = true;
        const DWORD begin = GetTickCount();
        do {
            switch (run_.Next(cancel_, report_, RowMessage, row_)) {
            case credentials::Advance::Row: audit::BatchRow(row_, MessageFor(row_)); continue;
            case credentials::Advance::Finished: Done(kFinished); break;
            case credentials::Advance::ReportLost: audit::BatchRow(row_, MessageFor(row_)); Done(kReportFailed); break;
            }
            break;
        } while (GetTickCount() - begin < kSliceMs);
        if (!ended_) Show();
        inSlice_ = false;
    }

    void Done(INT_PTR outcome) {
        ended_ = true;
        KillTimer(Handle(), kTimer);
        Show();
        End(outcome);
    }

    void Show() {
        const auto& counts = run_.Counts();
        // Rows not run after a cancel are counted, but the bar and the row
        // count stop where the run stopped.
        const std::int32_t done = counts.Done() - counts.notRun;
        SetItemText(IDC_PROGRESS_ROW, Format(IDS_PROGRESS_ROW, static_cast<int>(done), static_cast<int>(run_.Lines())));
        SetItemText(IDC_PROGRESS_STORED, std::to_wstring(check_ ? counts.valid : counts.stored));
        SetItemText(IDC_PROGRESS_FAILED, std::to_wstring(counts.failed));
        SetItemText(IDC_PROGRESS_SKIPPED, std::to_wstring(counts.skipped));
        SendDlgItemMessageW(Handle(), IDC_PROGRESS_BAR, PBM_SETPOS, static_cast<WPARAM>(done), 0);
        if (!cancel_ && done > 0) {
            const double perRow = static_cast<double>(GetTickCount() - start_) / done;
            const int seconds = static_cast<int>(perRow * (run_.Lines() - done) / 1000.0 + 0.5);
            SetItemText(IDC_PROGRESS_TIME_LEFT, Format(IDS_PROGRESS_TIME, seconds / 60, seconds % 60));
        }
    }

    credentials::UnattendedRun& run_;
    Win32Steps& steps_;
    PartialReport& report_;
    std::wstring file_;
    bool check_;
    bool cancel_ = false;
    bool inSlice_ = false, ended_ = false;
    DWORD start_ = 0;
    credentials::ReportRow row_;
};

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The whole path, however long: a path is refused for its length, never cut.
std::wstring FullPath(const std::wstring& path) {
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD n = full.empty() ? 0 : GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) return path;
    full.resize(n);
    return full;
}

bool ReadWhole(const std::wstring& path, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    bool ok;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != FALSE) && got) bytes.append(buffer, got);
    CloseHandle(file);
    return ok;
}

// What ties a partial report to the file it was made from.
bool Identify(const std::wstring& file, std::int32_t lines, bool check, credentials::SourceIdentity& identity) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return false;
    identity.lines = lines;
    identity.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    identity.time = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32)
                    | data.ftLastWriteTime.dwLowDateTime;
    identity.check = check;
    return true;
}

class BatchCommand {
public:
    explicit BatchCommand(const credentials::BatchArguments& args) : args_(args) {}

    int Run() {
        if (!UserIsWindowsAdministrator()) return Refuse(fw::LoadStr(IDS_BATCH_NOT_ADMINISTRATOR));
        wcscpy(g_targetName, L"Windows Logon");
        g_domainMember = IsDomainMember() ? 1 : 0;
        // Nobody stores a password without passing the gate; checking needs no device.
        if (!args_.check) {
            CommandContext gate;
            gate.currentDevice = FetchCurrentDevice(nullptr);
            if (!RunAdminGate(gate)) return Refuse(fw::LoadStr(IDS_AUTH_FAILED));
        }

        const std::wstring file = FullPath(Wide(args_.file));
        // The file's name is kept in 260 characters: a longer one would name another file.
        if (file.size() >= CPWValidateFunc::kPathChars)
            return Refuse(fw::LoadStr(IDS_FILE_PATH_TOO_LONG) + L"\n\n" + file);
        CPWValidateFunc source(credentials::Reading::Linear);
        source.SetFilePath(file.c_str());
        auto& record = source.Record();
        const std::int32_t lines = record.CountRecords();
        switch (record.Problem()) {
        case credentials::ReadProblem::None: break;
        case credentials::ReadProblem::ReadError: return Refuse(fw::LoadStr(IDS_FILE_READ_FAILED) + L"\n\n" + file);
        default: return Refuse(fw::LoadStr(IDS_CANT_OPEN_FILE) + L"\n\n" + file);
        }
        if (lines == 0) return Refuse(fw::LoadStr(IDS_BATCH_BAD_FILE) + L"\n\n" + file);
        credentials::SourceIdentity identity;
        if (!Identify(file, lines, args_.check, identity)) return Refuse(fw::LoadStr(IDS_CANT_OPEN_FILE) + L"\n\n" + file);

        credentials::RunSettings settings;
        settings.checkOnly = args_.check;
        settings.verify = CPWValidateFunc::IsVerifyEnabled() == 1;
        settings.sync = SyncPasswordEnabled();
        Win32Steps steps(nullptr);
        credentials::UnattendedRun run(record, steps, credentials::SystemText(), settings);

        // Start: the partial report, new or the one of the run to go on with.
        PartialReport partial;
        std::wstring report;
        const int opened = args_.resume.empty() ? CreateReport(identity, partial, report)
                                                : ReopenReport(identity, run, partial, report, file);
        if (opened != kBatchAllStored) return opened;

        CBatchProgressDlg progress(run, steps, partial, file, args_.check);
        audit::BatchStarted(file, {args_.check, args_.quiet, settings.verify, settings.sync}, lines, report);
        const INT_PTR outcome = progress.DoModal();
        partial.Close();

        // End.
        if (outcome != CBatchProgressDlg::kFinished) {
            // The partial report is the truth about what was stored: it stays.
            const auto& lost = progress.LostRow();
            Tell(Format(IDS_REPORT_WRITE_FAILED, static_cast<int>(lost.line),
                        Wide(credentials::ResultWord(lost.result)).c_str(), partial.Path().c_str()),
                 MB_ICONEXCLAMATION);
            return kBatchRowsFailed;
        }
        report = Publish(partial.Path(), report);
        const auto& counts = run.Counts();
        const bool allDone = counts.failed == 0 && counts.notRun == 0;
        Tell(Format(args_.check ? IDS_CHECK_SUMMARY : IDS_BATCH_SUMMARY,
                    static_cast<int>(args_.check ? counts.valid : counts.stored), static_cast<int>(counts.failed),
                    static_cast<int>(counts.skipped), static_cast<int>(counts.notRun), report.c_str()),
             allDone ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
        return allDone ? kBatchAllStored : kBatchRowsFailed;
    }

private:
    void Tell(const std::wstring& text, UINT icon) const { ::Tell(text, icon, args_.quiet); }
    int Refuse(const std::wstring& why) const {
        audit::BatchNotStarted(Wide(args_.file), why, kBatchNotStarted);
        Tell(why, MB_ICONEXCLAMATION);
        return kBatchNotStarted;
    }

    int CreateReport(const credentials::SourceIdentity& identity, PartialReport& partial, std::wstring& report) const {
        const std::wstring file = FullPath(Wide(args_.file));
        const std::wstring wanted = args_.report.empty() ? Wide(credentials::DefaultReportPath(View(file)))
                                                         : FullPath(Wide(args_.report));
        report = FreeReportName(wanted);
        if (report.empty() || !partial.Create(report + L".partial") || !partial.Append(credentials::PartialHead(identity))) {
            partial.Close();
            if (!report.empty()) DeleteFileW((report + L".partial").c_str());
            return Refuse(fw::LoadStr(IDS_CANT_WRITE_REPORT) + L"\n\n" + (report.empty() ? wanted : report));
        }
        return kBatchAllStored;
    }

    // Goes on with the run whose partial report /resume names, if it was made
    // from this file as it is now.
    int ReopenReport(const credentials::SourceIdentity& identity, credentials::UnattendedRun& run,
                     PartialReport& partial, std::wstring& report, const std::wstring& file) const {
        const std::wstring path = FullPath(Wide(args_.resume));
        std::string bytes;
        credentials::PartialContents contents;
        if (!ReadWhole(path, bytes) || !credentials::ReadPartial(bytes, contents))
            return Refuse(fw::LoadStr(IDS_RESUME_NOT_PARTIAL) + L"\n\n" + path);
        if (!(contents.source == identity))
            return Refuse(fw::LoadStr(IDS_RESUME_OTHER_FILE) + L"\n\n" + path + L"\n" + file);
        if (!run.Resume(contents.lines, contents.counts))
            return Refuse(fw::LoadStr(IDS_FILE_READ_FAILED) + L"\n\n" + file);
        const std::wstring suffix = L".partial";
        const bool named = path.size() > suffix.size()
                           && CompareStringOrdinal(path.c_str() + path.size() - suffix.size(), -1, suffix.c_str(), -1, TRUE)
                                  == CSTR_EQUAL;
        report = !args_.report.empty() ? FullPath(Wide(args_.report))
                 : named               ? path.substr(0, path.size() - suffix.size())
                                       : path + L".csv";
        if (!partial.Reopen(path, contents.rowsEnd))
            return Refuse(fw::LoadStr(IDS_CANT_WRITE_REPORT) + L"\n\n" + path);
        return kBatchAllStored;
    }

    // The first of REPORT, REPORT-2, ... whose name and partial name are both free.
    static std::wstring FreeReportName(const std::wstring& wanted) {
        for (int n = 1; n < 10000; ++n) {
            const std::wstring candidate = Wide(credentials::NumberedPath(View(wanted), n));
            if (!Exists(candidate) && !Exists(candidate + L".partial")) return candidate;
        }
        return L"";
    }

    // The finished report takes its own name, without the partial report's
    // first line; one that appeared meanwhile is not replaced. The partial
    // report goes only once the whole report is on the disk.
    static std::wstring Publish(const std::wstring& partial, const std::wstring& report) {
        std::string bytes;
        credentials::PartialContents contents;
        if (!ReadWhole(partial, bytes) || !credentials::ReadPartial(bytes, contents)) return partial;
        const std::string finished = credentials::FinishedReport(bytes, contents);
        for (int n = 1; n < 10000; ++n) {
            const std::wstring name = Wide(credentials::NumberedPath(View(report), n));
            HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) {
                if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) continue;
                break;
            }
            DWORD written = 0;
            const bool ok = WriteFile(file, finished.data(), static_cast<DWORD>(finished.size()), &written, nullptr)
                            && written == finished.size() && FlushFileBuffers(file);
            CloseHandle(file);
            if (!ok) {
                DeleteFileW(name.c_str());
                break;
            }
            DeleteFileW(partial.c_str());
            return name;
        }
        return partial;
    }

    const credentials::BatchArguments& args_;
};

} // namespace

bool RunBatchCommandLine(const wchar_t* commandLine, int& exitCode) {
    std::vector<std::u16string> args;
    if (commandLine && *commandLine) {
        int count = 0;
        // The tail alone: a leading program name keeps the parser's rules for the first word.
        const std::wstring line = std::wstring(L"ParvionManager ") + commandLine;
        if (LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count)) {
            for (int i = 1; i < count; ++i) args.emplace_back(View(argv[i], wcslen(argv[i])));
            LocalFree(argv);
        }
    }
    credentials::BatchArguments parsed;
    switch (credentials::ParseBatchArguments(args, parsed)) {
    case credentials::CommandLine::Interactive: return false;
    case credentials::CommandLine::Usage:
        // Under /quiet nobody may be there to close a box: a scheduled run ends at once.
        Tell(fw::LoadStr(IDS_BATCH_USAGE), MB_ICONINFORMATION, parsed.quiet);
        exitCode = kBatchNotStarted;
        return true;
    case credentials::CommandLine::Batch: break;
    }
    exitCode = BatchCommand(parsed).Run();
    audit::BatchEnded(exitCode);
    return true;
}
