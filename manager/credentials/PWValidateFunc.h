#pragma once
// The name and password rules as the dialogs call them, and the state and
// store primitives of a batch password registration.
#include "UserDataFile.h"

#include <windows.h>

#include <memory>
#include <string>

class CPWValidateFunc {
public:
    explicit CPWValidateFunc(credentials::Reading reading = credentials::Reading::PerRow);
    virtual ~CPWValidateFunc();
    CPWValidateFunc(const CPWValidateFunc&) = delete;
    CPWValidateFunc& operator=(const CPWValidateFunc&) = delete;

    // Rule results: 0 acceptable, -1 empty, -2 too long, -3 forbidden character.
    static int CheckUserName(const std::wstring& name);
    static int CheckPassword(const std::wstring& password);
    // 1 when the settings ask for the stored password to be read back.
    static int IsVerifyEnabled();

    // Stores the password through the logon interface for the current row's
    // domain; a failure has been shown in the password result box.
    int RegisterPassword(HWND owner, const wchar_t* user, const wchar_t* password);
    // 1 when the stored password reads back equal (or reading back is off).
    // `readResult`: the logon interface's result of the read, when asked.
    int VerifyPassword(HWND owner, const wchar_t* user, const wchar_t* password, int* readResult = nullptr);

    // The open-file dialog; 1 when a file was chosen.
    int SelectUserDataFile();
    int CountRecords() { return record_.CountRecords(); }
    // 0 row read, 1 empty line read, -1 no row.
    int ReadNextRecord() { return record_.ReadNextRecord(); }

    const credentials::BatchRecord& Record() const { return record_; }
    credentials::BatchRecord& Record() { return record_; }
    const wchar_t* FilePath() const { return filePath_; }
    // For runs that do not ask the administrator for the file.
    void SetFilePath(const wchar_t* path);

    static constexpr int kPathChars = 260;

private:
    class FileSource;
    std::unique_ptr<FileSource> source_;
    credentials::BatchRecord record_;
    std::wstring filterText_;
    wchar_t filePath_[kPathChars] = L"";
};

// The run in progress, for the batch dialog; null outside a run.
extern CPWValidateFunc* g_pPWValidateFunc;
