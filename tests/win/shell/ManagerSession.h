#pragma once
// Runs the real ParvionManager.exe for one test: a copy in a folder of its own
// with the stand-in product libraries beside it (the companion libraries stay
// absent, and the file name is the test's choice), an administrator registered
// for that name, started, driven and, whatever happens, ended and removed.
#include "AdminFixture.h"
#include "Driver.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace shelltest {

constexpr const wchar_t* kFamilyKey = L"Software\\Oravel";

// The texts of the main dialog and its boxes in the language the manager will choose.
struct Texts {
    std::wstring aboutCaption;
    std::wstring aboutVersion;
    std::wstring versionPrompt;
    std::vector<std::pair<int, std::wstring>> commands;  // visible buttons: id, caption
    std::vector<std::wstring> groups;
};
bool JapaneseUi();
const Texts& Expected();

class ManagerSession {
public:
    // Copies the program as <name>.exe into a fresh folder, registers the test
    // administrator under that name (until the session ends) and starts it.
    // `extraFiles` (built file, name beside the program) join the stand-ins.
    explicit ManagerSession(const std::wstring& name = L"ParvionManager",
                            const std::vector<std::pair<std::wstring, std::wstring>>& extraFiles = {});
    ~ManagerSession();
    ManagerSession(const ManagerSession&) = delete;
    ManagerSession& operator=(const ManagerSession&) = delete;

    bool Started() const { return process_.handle != nullptr; }
    // Why the session could not start or open the main dialog.
    const std::wstring& Failure() const { return failure_; }
    DWORD Pid() const { return process_.id; }
    const std::wstring& Name() const { return name_; }
    const std::wstring& Folder() const { return folder_; }

    // Passes the administrator gate and returns the main dialog once it is
    // visible; null (see uidriver::LastError) otherwise.
    HWND WaitMainDialog();
    // A message box captioned with the application name.
    HWND WaitBox() { return uidriver::WaitMessageBox(process_.id, name_); }
    // True when the process has ended (with no window left open).
    bool WaitExit(DWORD* exitCode = nullptr) { return uidriver::WaitExit(process_, uidriver::kDefaultTimeout, exitCode); }

private:
    std::wstring name_;
    std::wstring folder_;
    std::wstring failure_;
    std::unique_ptr<admin_testkit::SavedAdminList> admins_;
    uidriver::Process process_;
};

// A registry value as stored: its type and raw bytes.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    bool operator==(const RawValue&) const = default;
};
void PrintTo(const RawValue& value, std::ostream* out);
RawValue Dword(DWORD value);
RawValue Text(const std::wstring& text);

bool KeyExists(const std::wstring& path);  // below HKLM
std::optional<RawValue> ReadValue(const std::wstring& path, const wchar_t* name);
bool WriteValue(const std::wstring& path, const wchar_t* name, const RawValue& value);
void DeleteValue(const std::wstring& path, const wchar_t* name);

// Gives a test a settings key below Software\Oravel and puts the registry back
// afterwards: a key it created is removed (and Software\Oravel with it when the
// test created that too and it is empty again); a key that existed gets the
// values that the test named back as they were.
class ScopedSettingsKey {
public:
    ScopedSettingsKey(const std::wstring& subkey, std::vector<std::wstring> valuesToRestore);
    ~ScopedSettingsKey();
    ScopedSettingsKey(const ScopedSettingsKey&) = delete;
    ScopedSettingsKey& operator=(const ScopedSettingsKey&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    bool createdFamily_ = false;
    bool createdKey_ = false;
    std::vector<std::pair<std::wstring, std::optional<RawValue>>> saved_;
};

} // namespace shelltest
