/*
 * Gives the file manager's Windows tests their shared setup: build paths, registry values
 * snapshotted and put back, a removable drive defined through Wine's mount manager over a folder
 * on C:, file and journal-name helpers, polling, and a manager process launched from its own
 * folder. A scenario usually calls MakeAppDir, then Manager::Start, then OpenFileManager, and ends
 * with Quit or the destructor. Restoration happens in destructors, so it also runs when an
 * assertion leaves the test early.
 */
#include "Harness.h"

#include <commctrl.h>
#include <userenv.h>
#include <winioctl.h>

#include <cstring>

#include "AdminFixture.h"
#include "encoding/Base64.h"

namespace fmtest {

namespace ui = uidriver;

// Each path comes from a build-time macro, passed through ui::WindowsPath.
std::wstring ManagerExe() { return ui::WindowsPath(PV_MANAGER_EXE); }
std::wstring FileManagerDll() { return ui::WindowsPath(PV_FILEMGR_DLL); }
std::wstring ClientDll() { return ui::WindowsPath(PV_OVCLIIF_DLL); }
std::wstring LogonDll() { return ui::WindowsPath(PV_OVGINAIF_DLL); }
std::wstring ConfigDll() { return ui::WindowsPath(PV_CONFIG_DLL); }
std::wstring CompanionExe() { return ui::WindowsPath(PV_COMPANION_EXE); }
std::wstring NoExportDll() { return ui::WindowsPath(PV_NOEXPORT_DLL); }

// ---------------------------------------------------------------- registry

SavedRegistry::SavedRegistry(HKEY root, std::wstring key, std::wstring name)
    : root_(root), key_(std::move(key)), name_(std::move(name)) {
    HKEY k = nullptr;
    keyExisted_ = RegOpenKeyExW(root_, key_.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS;
    // When the key is missing nothing is recorded, and the destructor later deletes the whole key.
    if (!keyExisted_) return;
    DWORD size = 0;
    // The first query passes no buffer and gets only the type and size; the second fills data_.
    // With an empty name, no value is captured at all.
    if (!name_.empty() && RegQueryValueExW(k, name_.c_str(), nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
        existed_ = true;
        data_.resize(size);
        RegQueryValueExW(k, name_.c_str(), nullptr, &type_, data_.data(), &size);
    }
    RegCloseKey(k);
}

SavedRegistry::~SavedRegistry() {
    if (!keyExisted_) {
        RegDeleteTreeW(root_, key_.c_str());
        RegDeleteKeyW(root_, key_.c_str());
        return;
    }
    // In whole-key mode a key that already existed is left as it is.
    if (name_.empty()) return;
    // The original type and bytes are written back; a value that did not exist before is deleted.
    if (existed_)
        RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), type_, data_.data(), static_cast<DWORD>(data_.size()));
    else
        RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str());
}

void SavedRegistry::SetDword(DWORD value) {
    RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), REG_DWORD, &value, sizeof value);
}

void SavedRegistry::SetText(const std::wstring& value) {
    // The size includes the terminating null: "ab" gives 3 wide characters, which is 6 bytes.
    RegSetKeyValueW(root_, key_.c_str(), name_.c_str(), REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void SavedRegistry::Delete() { RegDeleteKeyValueW(root_, key_.c_str(), name_.c_str()); }

bool ReadDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD* value) {
    DWORD size = sizeof *value;
    // RRF_RT_REG_DWORD makes a value of any other type fail, so the result is false rather than a
    // misread.
    return RegGetValueW(root, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, value, &size) == ERROR_SUCCESS;
}

// ---------------------------------------------------------------- flash disk

namespace {

// Wine's mount manager defines drives the way its configuration tool does.
struct UnixDrive {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDev;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
constexpr DWORD kDefineUnixDrive = CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

bool DefineDrive(wchar_t letter, const char* unixPath) {
    HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) return false;
    // The buffer holds the struct followed by the NUL-terminated path. The vector is zero-filled,
    // so every field not set below, including the device and label offsets, is 0.
    std::vector<char> buffer(sizeof(UnixDrive) + (unixPath ? std::strlen(unixPath) + 1 : 0));
    auto* drive = reinterpret_cast<UnixDrive*>(buffer.data());
    drive->size = static_cast<ULONG>(buffer.size());
    drive->type = DRIVE_REMOVABLE;
    drive->letter = static_cast<WCHAR>(towlower(letter));
    // A null path leaves mountPointOffset at 0. The destructor uses exactly this call to undo the
    // definition.
    if (unixPath) {
        std::strcpy(buffer.data() + sizeof(UnixDrive), unixPath);
        drive->mountPointOffset = sizeof(UnixDrive);
    }
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(manager, kDefineUnixDrive, buffer.data(), static_cast<DWORD>(buffer.size()),
                                    nullptr, 0, &returned, nullptr);
    CloseHandle(manager);
    return ok != FALSE;
}

std::string UnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    // The Unix name function is looked up at run time in kernel32. If it is not present, the empty
    // result makes the FlashDisk not ready.
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* unix = toUnix(path.c_str());
    if (!unix) return {};
    std::string result = unix;
    // The returned buffer comes from the process heap and is released there after being copied.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

} // namespace

FlashDisk::FlashDisk(wchar_t letter) : letter_(letter) {
    // For letter F the folder is C:\pvfm-flash-F. It is cleared first so every disk starts empty.
    folder_ = L"C:\\pvfm-flash-" + std::wstring(1, letter);
    RemoveTree(folder_);
    CreateDirectoryW(L"C:\\", nullptr);
    if (!CreateDirectoryW(folder_.c_str(), nullptr)) return;
    const std::string unix = UnixPath(folder_);
    // Ready only when the folder, its Unix path and the drive definition all succeed and the drive
    // then reports itself as removable.
    ready_ = !unix.empty() && DefineDrive(letter_, unix.c_str()) && GetDriveTypeW(Root().c_str()) == DRIVE_REMOVABLE;
}

FlashDisk::~FlashDisk() {
    // This runs even when the disk never became ready, so a half-made definition and its folder
    // are still removed.
    DefineDrive(letter_, nullptr);
    RemoveTree(folder_);
}

// ---------------------------------------------------------------- files

bool WriteBytes(const std::wstring& path, const std::string& bytes, DWORD attributes) {
    // Attributes are reset first so that CREATE_ALWAYS can overwrite a read-only, hidden or system
    // file. The default of 7 sets those three bits again afterwards.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && SetFileAttributesW(path.c_str(), attributes);
}

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

DWORD FileAttributes(const std::wstring& path) { return Attributes(path) & ~DWORD(FILE_ATTRIBUTE_ARCHIVE); }

bool Exists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

void RemoveTree(const std::wstring& path) {
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    // Entries are removed depth-first before the folder itself, because RemoveDirectoryW only
    // deletes an empty directory.
    for (const std::wstring& name : FilesIn(path)) RemoveTree(path + L"\\" + name);
    RemoveDirectoryW(path.c_str());
}

std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    std::wstring base = folder;
    // A backslash is added only if it is missing, so folders given with or without one both work.
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((base + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::wstring LocalJournalDir() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    wchar_t profile[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    // Failures are not checked: if the token or profile lookup fails, the profile stays empty and
    // the result starts with the suffix.
    GetUserProfileDirectoryW(token, profile, &size);
    CloseHandle(token);
    return std::wstring(profile) + L"\\Local Settings\\Application Data\\Oravel\\QL\\Cache\\";
}

std::wstring JournalFile(const std::string& journalName, const wchar_t* extension) {
    Base64Encode encoder;
    encoder.Add(journalName.data(), journalName.size());
    const std::string title = encoder.Encode();
    // Each character of the encoded title is widened one by one to form the wide file name.
    return std::wstring(title.begin(), title.end()) + extension;
}

bool Eventually(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The condition is checked before the deadline, so one that already holds succeeds even with a
    // timeout of 0. A 10000 ms timeout gives roughly 200 checks.
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
    return true;
}

// ---------------------------------------------------------------- manager

Manager::~Manager() {
    if (process_.handle) {
        (void)ui::Kill(process_);
        ui::Close(process_);
    }
}

bool Manager::Start(const std::wstring& appDir, const std::vector<std::wstring>& env) {
    // Start fails when the process cannot start, the administrator gate is not passed, or no main
    // dialog appears.
    if (!ui::Start(appDir + L"\\ParvionManager.exe", L"", appDir, env, process_)) return false;
    if (!admin_testkit::PassAdminGate(process_.id)) return false;
    main_ = ui::WaitWindow(process_.id, admin_testkit::kMainCaption, L"#32770");
    return main_ != nullptr;
}

HWND Manager::OpenFileManager() {
    if (!ui::Click(main_, 1017)) return nullptr;
    return ui::WaitWindow(process_.id, L"Quillet Administrative File Manager", L"#32770");
}

void Manager::Quit() {
    if (!process_.handle) return;
    (void)ui::Click(main_, IDCANCEL);
    // The process gets 10 seconds to exit on its own before it is killed.
    if (!ui::WaitExit(process_, 10000)) (void)ui::Kill(process_);
    ui::Close(process_);
}

std::wstring MakeAppDir(const std::wstring& name, const std::vector<std::pair<std::wstring, std::wstring>>& files) {
    CreateDirectoryW(L"C:\\pvfm", nullptr);
    const std::wstring dir = L"C:\\pvfm\\" + name;
    // The folder is rebuilt from scratch, so libraries copied for an earlier scenario cannot stay
    // beside the manager. Each pair is a source path and a target file name, and copy failures are
    // not reported.
    RemoveTree(dir);
    CreateDirectoryW(dir.c_str(), nullptr);
    CopyFileW(ManagerExe().c_str(), (dir + L"\\ParvionManager.exe").c_str(), FALSE);
    for (const auto& [source, target] : files) CopyFileW(source.c_str(), (dir + L"\\" + target).c_str(), FALSE);
    return dir;
}

// ---------------------------------------------------------------- mouse on rows

namespace {

bool RowPoint(HWND dialog, int listId, int row, POINT* point) {
    if (row >= 0) return ui::ListItemPoint(dialog, listId, row, point);
    RECT r{};
    if (!GetWindowRect(GetDlgItem(dialog, listId), &r)) return false;
    *point = POINT{r.left + 12, r.bottom - 8};
    return true;
}

} // namespace

bool DoubleClickRow(HWND dialog, int listId, int row) {
    POINT point{};
    // A click count of 2 makes this a double click at the row's screen point.
    return RowPoint(dialog, listId, row, &point) && ui::MouseClick(point, ui::MouseButton::Left, 2);
}

bool RightClickRow(HWND dialog, int listId, int row) {
    POINT point{};
    return RowPoint(dialog, listId, row, &point) && ui::MouseClick(point, ui::MouseButton::Right);
}

HWND FindBox(DWORD pid, const std::wstring& caption, DWORD ms) {
    return ui::WaitMessageBox(pid, caption, ms);
}

} // namespace fmtest
