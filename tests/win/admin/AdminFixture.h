#pragma once
// Administrators for the Windows tests of every area: an end-to-end test that
// starts ParvionManager.exe has to pass its administrator gate first.
//
//   admin_testkit::SavedAdminList saved;              // puts the list back afterwards
//   ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());
//   ... start the manager (stand-in DLLs beside it) ...
//   ASSERT_TRUE(admin_testkit::PassAdminGate(process.id));   // main dialog is up
//
// Link pv_admin_testkit. The entries are written in the manager's own stored
// form, under HKLM\Software\Oravel\<application name>\AdminUsers.
#include <windows.h>

#include <string>
#include <vector>

namespace admin_testkit {

constexpr const wchar_t* kAppName = L"ParvionManager";
constexpr const wchar_t* kTestAdministrator = L"Administrator";
constexpr const wchar_t* kAuthCaption = L"Admin Authentication";
constexpr const wchar_t* kMainCaption = L"Parvion Manager";
constexpr DWORD kTimeout = 15000;

// Makes `names` the whole administrator list (entries 0, 1, ...), creating the
// AdminUsers key as the products' installation does.
bool SetAdministrators(const std::vector<std::wstring>& names, const std::wstring& appName = kAppName);
// One entry in the stored form, to build gaps and odd lists.
bool WriteEntry(int index, const std::wstring& name, const std::wstring& appName = kAppName);
// A REG_DWORD value where an entry belongs.
bool WriteDwordEntry(int index, DWORD value, const std::wstring& appName = kAppName);
bool EntryExists(int index, const std::wstring& appName = kAppName);
// The list as the manager reads it: entries from 0 up to the first empty one.
std::vector<std::wstring> Administrators(const std::wstring& appName = kAppName);
// The name stored at `index`, empty when there is none.
std::wstring ReadEntry(int index, const std::wstring& appName = kAppName);

// Lets the stand-in libraries authorise `name` with their current device:
// adds it to the stand-in's AuthorizedUsers when a test has restricted those.
bool AuthorizeInStandIn(const std::wstring& name);

// SetAdministrators({name}) and AuthorizeInStandIn(name): what an end-to-end
// test of another area calls before it starts the manager.
bool RegisterTestAdministrator(const std::wstring& name = kTestAdministrator,
                               const std::wstring& appName = kAppName);

// Answers the gate of a started manager: types `name` into the authentication
// dialog and presses OK. True once the main dialog is visible.
bool PassAdminGate(DWORD pid, const std::wstring& name = kTestAdministrator, DWORD timeoutMs = kTimeout);

// Keeps the administrator list (and whether its key existed) as it was when
// created, and puts it back when destroyed: Wine tests share one prefix.
class SavedAdminList {
public:
    explicit SavedAdminList(const std::wstring& appName = kAppName);
    ~SavedAdminList();
    SavedAdminList(const SavedAdminList&) = delete;
    SavedAdminList& operator=(const SavedAdminList&) = delete;

private:
    struct Value {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    std::wstring appName_;
    bool parentExisted_ = false;
    bool keyExisted_ = false;
    std::vector<Value> values_;
};

} // namespace admin_testkit
