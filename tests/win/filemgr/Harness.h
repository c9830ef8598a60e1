#pragma once
// What the file manager's Windows tests share: the registry values they
// change (put back afterwards, the prefix is shared), a flash disk as an extra
// Wine drive, journal files on disk, and the manager started from a folder of
// its own with the libraries a scenario wants beside it.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"

namespace fmtest {

// Paths of the build's programs and libraries (Windows form).
std::wstring ManagerExe();
std::wstring FileManagerDll();
std::wstring ClientDll();
std::wstring LogonDll();
std::wstring ConfigDll();
std::wstring CompanionExe();
std::wstring NoExportDll();

// A registry value (or, for an empty name, a whole key) as it was, put back on
// destruction: a key that did not exist is removed with everything below it.
class SavedRegistry {
public:
    SavedRegistry(HKEY root, std::wstring key, std::wstring name);
    ~SavedRegistry();
    SavedRegistry(const SavedRegistry&) = delete;
    SavedRegistry& operator=(const SavedRegistry&) = delete;

    void SetDword(DWORD value);
    void SetText(const std::wstring& value);
    void Delete();

private:
    HKEY root_;
    std::wstring key_, name_;
    bool keyExisted_ = false;
    bool existed_ = false;
    DWORD type_ = 0;
    std::vector<BYTE> data_;
};

// A DWORD value, or nothing.
bool ReadDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD* value);

// Drive `letter` as a removable disk over a fresh folder, removed again on destruction.
class FlashDisk {
public:
    explicit FlashDisk(wchar_t letter);
    ~FlashDisk();
    FlashDisk(const FlashDisk&) = delete;
    FlashDisk& operator=(const FlashDisk&) = delete;

    bool Ready() const { return ready_; }
    std::wstring Root() const { return std::wstring(1, letter_) + L":\\"; }
    std::wstring JournalDir() const { return Root() + L"Quillet\\"; }

private:
    wchar_t letter_;
    std::wstring folder_;
    bool ready_ = false;
};

// Files.
using uidriver::ReadBytes;
bool WriteBytes(const std::wstring& path, const std::string& bytes, DWORD attributes = 7);
DWORD Attributes(const std::wstring& path);
// The attributes a journal file carries, without the archive bit that Wine
// reports on every file.
DWORD FileAttributes(const std::wstring& path);
bool Exists(const std::wstring& path);
// Removes a folder with everything in it, read-only files included.
void RemoveTree(const std::wstring& path);
// Names of the files in a folder, in the order the file system lists them.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern = L"*");

// The local journal directory of this user, as the file manager forms it.
std::wstring LocalJournalDir();
// A journal file's name: the Base64 variant of the journal name (ANSI bytes).
std::wstring JournalFile(const std::string& journalName, const wchar_t* extension);

// Polls until `condition` holds; false after `timeoutMs`.
bool Eventually(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

// The manager, started from `appDir` (which holds it and the chosen
// libraries), past its administrator gate.
class Manager {
public:
    ~Manager();
    bool Start(const std::wstring& appDir, const std::vector<std::wstring>& env = {});
    DWORD Pid() const { return process_.id; }
    HWND Main() const { return main_; }
    // Presses "Quillet File Manage..." and waits for the file manager dialog.
    HWND OpenFileManager();
    // Cancel: the manager ends at once.
    void Quit();

private:
    uidriver::Process process_;
    HWND main_ = nullptr;
};

// A folder for the manager and exactly the listed libraries.
std::wstring MakeAppDir(const std::wstring& name, const std::vector<std::pair<std::wstring, std::wstring>>& files);

// Mouse actions on a row as the user does them, with real mouse input at the
// row's place on the screen; row -1 is the empty space below the rows.
bool DoubleClickRow(HWND dialog, int listId, int row);
bool RightClickRow(HWND dialog, int listId, int row);

// A top-level window of `pid` with this caption appears within `ms`.
HWND FindBox(DWORD pid, const std::wstring& caption, DWORD ms = 1500);

} // namespace fmtest
