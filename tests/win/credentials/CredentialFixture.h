#pragma once
// What the credential tests under Wine share: the registry trees they change,
// put back afterwards (all Wine tests share one prefix); the stand-in call
// log; and a manager started from a folder of its own with the stand-in
// libraries a test chooses.
#include "Driver.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace credtest {

constexpr const wchar_t* kManagerKey = L"Software\\Oravel\\ParvionManager";
constexpr const wchar_t* kGinaKey = L"Software\\Oravel\\Parvion\\Gina";
constexpr const wchar_t* kStandInKey = L"Software\\ParvionStandIn";
constexpr const wchar_t* kCaption = L"ParvionManager";  // message boxes
constexpr DWORD kTimeout = 15000;

// A registry tree under HKLM as it was (or that it was absent), restored on destruction.
class SavedTree {
public:
    explicit SavedTree(std::wstring path);
    ~SavedTree();
    SavedTree(const SavedTree&) = delete;
    SavedTree& operator=(const SavedTree&) = delete;

    struct Node {
        std::vector<std::pair<std::wstring, std::pair<DWORD, std::vector<BYTE>>>> values;
        std::map<std::wstring, Node> children;
    };

private:
    std::wstring path_;
    bool existed_ = false;
    Node node_;
};

bool CreateKey(const std::wstring& path);
bool KeyExists(const std::wstring& path);
bool DeleteTree(const std::wstring& path);
bool SetDword(const std::wstring& path, const wchar_t* name, DWORD value);
bool SetText(const std::wstring& path, const wchar_t* name, const std::wstring& text);
bool DeleteValue(const std::wstring& path, const wchar_t* name);
// The REG_SZ text, or false when the value is missing or of another type.
bool GetText(const std::wstring& path, const wchar_t* name, std::wstring& text);

// Forces the result of a stand-in export.
bool Force(const wchar_t* library, const wchar_t* exportName, int result);

// The stand-in call log, in a file of the test's own.
class CallLog {
public:
    CallLog();
    ~CallLog();
    std::string Text() const;
    // Lines that contain `part`.
    std::vector<std::string> Calls(const std::string& part) const;
    void Clear();

private:
    std::wstring path_;
};

std::wstring TempDir();
bool WriteFileBytes(const std::wstring& path, const std::string& bytes);

struct Libraries {
    bool ovginaif = true;
    bool ovcliif = true;
    bool netapi32 = false;  // the stand-in, for the Windows password path
};

// A manager running from a folder of its own, past its administrator gate.
class Manager {
public:
    explicit Manager(Libraries libs = {}, std::vector<std::wstring> env = {});
    ~Manager();
    bool Started() const { return main_ != nullptr; }
    const std::wstring& Error() const { return error_; }
    DWORD Pid() const { return process_.id; }
    HWND Main() const { return main_; }
    // Takes a product library away from the running program: it loads them
    // for every call, so the next call finds none.
    bool RemoveLibrary(const wchar_t* fileName);

    // Runs a main dialog command and waits for the dialog captioned `caption`.
    HWND Open(int command, const std::wstring& caption);
    // The next message box: its text, answered with `button`.
    std::wstring AnswerBox(int button);
    // Whether a message box shows up within `ms`.
    bool BoxAppears(DWORD ms);
    std::wstring MainStatus() const;
    // Waits until the main status reads `text`; false on timeout.
    bool WaitMainStatus(const std::wstring& text, DWORD ms = kTimeout);
    // Waits until control `id` of `dialog` reads `text`; false on timeout.
    static bool WaitItemText(HWND dialog, int id, const std::wstring& text, DWORD ms = kTimeout);

private:
    uidriver::Process process_;
    HWND main_ = nullptr;
    std::wstring dir_;
    std::wstring error_;
};

// Selects entry `index` of combo box `id` and tells the dialog as a user's choice would.
bool SelectCombo(HWND dialog, int id, int index, bool notify);
int ComboCount(HWND dialog, int id);
std::wstring ComboText(HWND dialog, int id, int index);

} // namespace credtest
