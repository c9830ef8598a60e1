#include "UnattendedBatch.h"

#include "CredentialIds.h"
#include "OVGinaIF.h"
#include "PWValidateFunc.h"
#include "PasswordDialogs.h"
#include "ResultCodes.h"
#include "SystemText.h"
#include "UnattendedRun.h"
#include "WinLogonEnv.h"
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
class PartialReport {
public:
    ~PartialReport() { Close(); }
    bool Create(const std::wstring& path) {
        path_ = path;
        file_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
        return file_ != INVALID_HANDLE_VALUE;
    }
    bool Append(const std::string& bytes) {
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

// The progress window: runs the rows in slices between which the window
// repaints and takes the keyboard and the mouse, all on this one thread.
class CBatchProgressDlg : public fw::Dialog {
public:
    enum Outcome : INT_PTR { kFinished = 10, kReportFailed = 11 };

    CBatchProgressDlg(credentials::UnattendedRun& run, Win32Steps& steps, PartialReport& report,
                      const std::wstring& file, bool check)
        : fw::Dialog(IDD_BATCH_PROGRESS), run_(run), steps_(steps), report_(report), file_(file), check_(check) {}

    std::int32_t LastLine() const { return lastLine_; }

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
        const DWORD begin = GetTickCount();
        credentials::ReportRow row;
        do {
            const bool more = cancel_ ? run_.SkipRest(row) : run_.Step(row);
            if (!more) return Done(kFinished);
            const std::wstring message = MessageFor(row);
            if (!report_.Append(credentials::ReportLine(row, View(message)))) return Done(kReportFailed);
            lastLine_ = row.line;
        } while (GetTickCount() - begin < kSliceMs);
        Show();
    }

    void Done(INT_PTR outcome) {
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
    DWORD start_ = 0;
    std::int32_t lastLine_ = 0;
};

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    return n > 0 && n < MAX_PATH * 2 ? std::wstring(full) : path;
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

        PartialReport partial;
        const std::wstring wanted = args_.report.empty() ? Wide(credentials::DefaultReportPath(View(file)))
                                                         : FullPath(Wide(args_.report));
        std::wstring report = FreeReportName(wanted);
        if (report.empty() || !partial.Create(report + L".partial")
            || !partial.Append(credentials::ReportHeader())) {
            partial.Close();
            if (!report.empty()) DeleteFileW((report + L".partial").c_str());
            return Refuse(fw::LoadStr(IDS_CANT_WRITE_REPORT) + L"\n\n" + (report.empty() ? wanted : report));
        }

        credentials::RunSettings settings;
        settings.checkOnly = args_.check;
        settings.verify = CPWValidateFunc::IsVerifyEnabled() == 1;
        settings.sync = SyncPasswordEnabled();
        Win32Steps steps(nullptr);
        credentials::UnattendedRun run(record, steps, credentials::SystemText(), settings);
        CBatchProgressDlg progress(run, steps, partial, file, args_.check);
        const INT_PTR outcome = progress.DoModal();
        partial.Close();

        if (outcome != CBatchProgressDlg::kFinished) {
            // The partial report is the truth about what was stored: it stays.
            if (!args_.quiet)
                fw::ShowMessage(nullptr, Format(IDS_REPORT_WRITE_FAILED, static_cast<int>(progress.LastLine()),
                                                partial.Path().c_str()),
                                MB_ICONEXCLAMATION | MB_OK);
            return kBatchRowsFailed;
        }
        report = Publish(partial.Path(), report);
        const auto& counts = run.Counts();
        if (!args_.quiet) {
            const std::wstring summary =
                Format(args_.check ? IDS_CHECK_SUMMARY : IDS_BATCH_SUMMARY,
                       static_cast<int>(args_.check ? counts.valid : counts.stored), static_cast<int>(counts.failed),
                       static_cast<int>(counts.skipped), static_cast<int>(counts.notRun), report.c_str());
            fw::ShowMessage(nullptr, summary,
                            (counts.failed || counts.notRun ? MB_ICONEXCLAMATION : MB_ICONINFORMATION) | MB_OK);
        }
        return counts.failed || counts.notRun ? kBatchRowsFailed : kBatchAllStored;
    }

private:
    int Refuse(const std::wstring& why) {
        if (!args_.quiet) fw::ShowMessage(nullptr, why, MB_ICONEXCLAMATION | MB_OK);
        return kBatchNotStarted;
    }

    // The first of REPORT, REPORT-2, ... whose name and partial name are both free.
    static std::wstring FreeReportName(const std::wstring& wanted) {
        for (int n = 1; n < 10000; ++n) {
            const std::wstring candidate = Wide(credentials::NumberedPath(View(wanted), n));
            if (!Exists(candidate) && !Exists(candidate + L".partial")) return candidate;
        }
        return L"";
    }

    // The finished report takes its own name; one that appeared meanwhile is not replaced.
    static std::wstring Publish(const std::wstring& partial, const std::wstring& report) {
        std::wstring name = report;
        for (int n = 1; n < 10000; ++n) {
            if (n > 1) name = Wide(credentials::NumberedPath(View(report), n));
            if (MoveFileExW(partial.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) return name;
            if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) break;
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
        fw::ShowMessage(nullptr, IDS_BATCH_USAGE, MB_ICONINFORMATION | MB_OK);
        exitCode = kBatchNotStarted;
        return true;
    case credentials::CommandLine::Batch: break;
    }
    exitCode = BatchCommand(parsed).Run();
    return true;
}
