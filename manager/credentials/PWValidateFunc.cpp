/*
 * Checks names and passwords against the credential rules, picks and reads the user data file for
 * a batch run, and stores and reads back passwords through the logon interface. FileSource keeps
 * only the address of filePath_, so Open reads whatever path SelectUserDataFile or SetFilePath
 * last left there, and BatchRecord pulls its rows through that source. RegisterPassword and
 * VerifyPassword take the local flag from the domain of the row last read.
 */
#include "PWValidateFunc.h"

#include "CredentialIds.h"
#include "Framework.h"
#include "OVGinaIF.h"
#include "ResultCodes.h"
#include "SystemText.h"
#include "WinLogonEnv.h"
#include "shell/ProcessValues.h"
#include "shell/Settings.h"

#include <commdlg.h>

#include <cwchar>

CPWValidateFunc* g_pPWValidateFunc = nullptr;

namespace {

constexpr UINT kJapaneseCodePage = 932;
constexpr UINT kEnglishCodePage = 1252;

// Owns the handle and closes it when destroyed; a failed ReadFile returns 0 just like the end of
// the file, and only Failed tells the two apart.
class HandleStream final : public credentials::ByteStream {
public:
    explicit HandleStream(HANDLE file) : file_(file) {}
    ~HandleStream() override { CloseHandle(file_); }
    std::size_t Read(char* buffer, std::size_t size) override {
        DWORD got = 0;
        if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &got, nullptr)) {
            failed_ = true;
            return 0;
        }
        return got;
    }
    bool Failed() const override { return failed_; }

private:
    HANDLE file_;
    bool failed_ = false;
};

} // namespace

// The chosen file, read with the Win32 calls straight into the run's own
// buffers (which are wiped), in the code page of the language the program chose.
class CPWValidateFunc::FileSource final : public credentials::UserDataSource {
public:
    explicit FileSource(const wchar_t* path) : path_(path) {}

    // Any open failure gives null; the share flags let a file that another program holds open for
    // writing still be read.
    std::unique_ptr<credentials::ByteStream> Open() override {
        HANDLE file = CreateFileW(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<HandleStream>(file);
    }

    // Returns false when some bytes are invalid in the code page, though the lenient conversion
    // still fills the text.
    bool Decode(std::string_view bytes, std::u16string& text) override {
        text.clear();
        if (bytes.empty()) return true;
        const UINT page = fw::Module::Current().ResourceLanguage() == MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                              ? kJapaneseCodePage
                              : kEnglishCodePage;
        const int length = static_cast<int>(bytes.size());
        bool valid = true;
        int units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
        // With MB_ERR_INVALID_CHARS the count fails on an invalid sequence; counting again without
        // it still lets the line decode.
        if (units <= 0) {
            valid = false;
            units = MultiByteToWideChar(page, 0, bytes.data(), length, nullptr, 0);
            if (units <= 0) return false;
        }
        // Never more units than bytes: the caller's reserve holds, so the
        // line is never copied by a reallocation.
        text.resize(static_cast<std::size_t>(units));
        MultiByteToWideChar(page, valid ? MB_ERR_INVALID_CHARS : 0, bytes.data(), length,
                            reinterpret_cast<wchar_t*>(text.data()), units);
        return valid;
    }

    std::u16string LocalDomain() override {
        const std::wstring local = LocalEntryText();
        return std::u16string(credentials::View(local));
    }

private:
    const wchar_t* path_;
};

CPWValidateFunc::CPWValidateFunc(credentials::Reading reading)
    : source_(std::make_unique<FileSource>(filePath_)), record_(*source_, reading) {}

CPWValidateFunc::~CPWValidateFunc() = default;

int CPWValidateFunc::CheckUserName(const std::wstring& name) {
    return credentials::CheckUserName(credentials::View(name), credentials::SystemText());
}

int CPWValidateFunc::CheckPassword(const std::wstring& password) {
    return credentials::CheckPassword(credentials::View(password), credentials::SystemText());
}

// A missing setting reads as 0; only the value 1 turns verification on.
int CPWValidateFunc::IsVerifyEnabled() { return ReadAppSetting(L"EnableVerify", 0) == 1 ? 1 : 0; }

// Longer paths are cut to kPathChars - 1 characters, and the result is always terminated.
void CPWValidateFunc::SetFilePath(const wchar_t* path) {
    wcsncpy(filePath_, path, kPathChars - 1);
    filePath_[kPathChars - 1] = L'\0';
}

int CPWValidateFunc::SelectUserDataFile() {
    // The resource texts use '|' where the open-file filter needs null separators.
    filterText_ = fw::LoadStr(IDS_FILTER_CSV) + fw::LoadStr(IDS_FILTER_ALL);
    for (auto& c : filterText_)
        if (c == L'|') c = L'\0';
    // Emptied so the dialog proposes no file name of its own.
    filePath_[0] = L'\0';
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = filterText_.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = filePath_;
    ofn.nMaxFile = kPathChars;
    ofn.lpstrDefExt = L"csv";
    return GetOpenFileNameW(&ofn) ? 1 : 0;
}

int CPWValidateFunc::RegisterPassword(HWND owner, const wchar_t* user, const wchar_t* password) {
    // The current row must have been read, since its domain decides the local flag.
    const int local = LocalFlag(reinterpret_cast<const wchar_t*>(record_.Domain().c_str()));
    const int result = COVGinaIF().SetWinLogonPassword(owner, user, g_targetName, local, password);
    ReportPasswordResult(owner, result);
    return result;
}

int CPWValidateFunc::VerifyPassword(HWND owner, const wchar_t* user, const wchar_t* password, int* readResult) {
    // Verification off counts as success and leaves *readResult unset.
    if (IsVerifyEnabled() != 1) return 1;
    const int local = LocalFlag(reinterpret_cast<const wchar_t*>(record_.Domain().c_str()));
    wchar_t stored[kPasswordChars] = {};
    const int result = COVGinaIF().GetWinLogonPassword(owner, user, g_targetName, local, stored);
    if (readResult) *readResult = result;
    int verified = 0;
    if (result != 0) ReportVerifyResult(owner, result);
    else {
        // A terminator is forced into the last slot before the comparison.
        stored[kPasswordChars - 1] = L'\0';
        verified = wcscmp(stored, password) == 0 ? 1 : 0;
    }
    // Wiped whether the read failed or the comparison ran.
    SecureZeroMemory(stored, sizeof stored);
    return verified;
}
