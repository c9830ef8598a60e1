/*
 * Sets up and tears down one run of the manager for a test. ManagerSession copies the built
 * program and two libraries, plus any extra files, into a new temp folder. It then registers the
 * test administrator under the program's name and starts the program; its destructor kills the
 * process, empties and removes the folder, and releases the saved administrator list. A failure at
 * any step ends the constructor early and leaves a message in failure_, so callers check Started()
 * and Failure() before driving windows. Small registry helpers read, write and delete raw values
 * below HKLM, and ScopedSettingsKey uses them to record named values before a test and put them
 * back afterwards.
 */
#include "ManagerSession.h"

#include <cstring>

#if !defined(PV_MANAGER_EXE) || !defined(PV_OVCLIIF_DLL) || !defined(PV_OVGINAIF_DLL)
#error "PV_MANAGER_EXE, PV_OVCLIIF_DLL and PV_OVGINAIF_DLL name the built program and stand-ins"
#endif

namespace shelltest {

namespace {

// Creates a new directory under the temp path named from the process ID and a counter, for example
// pvshell-1234-1, then pvshell-1234-2 if that one exists. The static counter keeps successive
// sessions in one process apart. Any creation error other than already-exists returns an empty
// string, which the constructor treats as failure.
std::wstring FreshFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    for (;;) {
        std::wstring folder = std::wstring(temp) + L"pvshell-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(++counter);
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
    }
}

// Deletes only the plain files directly inside the folder, then the folder itself. Subfolders are
// not descended, so RemoveDirectoryW fails while one is present, and every error here is ignored.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// Captions as the controls hold them, where && displays as a single ampersand; commands pairs each
// control ID with its button caption.
Texts EnglishTexts() {
    return {
        L"Parvion Manager Version Info",
        L"Parvion Manager Version 5.0",
        L"Is it OK to increment policy template version number?    ",
        {
            {1007, L"Delete Password..."},
            {1026, L"Batch Set Password..."},
            {1010, L"Delete Cert && Priv Key..."},
            {1021, L"Register Admin..."},
            {1022, L"Unregister Admin..."},
            {1023, L"Reg. WellKnownUser..."},
            {1024, L"Unreg. WellKnownUser..."},
            {1025, L"Set Quillet Config..."},
            {1017, L"Quillet File Manage..."},
            {1038, L"Export..."},
            {IDOK, L"OK"},
            {IDCANCEL, L"Cancel"},
        },
        {L"Password Management", L"Sorbic Management", L"WellKnownUser Management", L"Quillet Management", L"Status"},
    };
}

Texts JapaneseTexts() {
    return {
        L"Parvion Manager のバージョン情報",
        L"Parvion Manager バージョン 5.0",
        L"ポリシー テンプレートのバージョン番号を上げてもよろしいですか?    ",
        {
            {1007, L"パスワード削除..."},
            {1026, L"パスワード一括設定..."},
            {1010, L"証明書・秘密鍵削除..."},
            {1021, L"管理者登録..."},
            {1022, L"管理者登録解除..."},
            {1023, L"WellKnownUser 登録..."},
            {1024, L"WellKnownUser 解除..."},
            {1025, L"Quillet 設定..."},
            {1017, L"ファイル管理..."},
            {1038, L"エクスポート..."},
            {IDOK, L"OK"},
            {IDCANCEL, L"キャンセル"},
        },
        {L"パスワード管理", L"Sorbic 管理", L"WellKnownUser 管理", L"Quillet 管理", L"状態"},
    };
}

} // namespace

// True when the user's default UI language ID equals 0x0411; Expected uses this to choose which
// set of texts tests compare against.
bool JapaneseUi() { return GetUserDefaultUILanguage() == 0x0411; }

// Chooses the texts on the first call and keeps them for the rest of the process, so a later
// change of UI language is not seen.
const Texts& Expected() {
    static const Texts texts = JapaneseUi() ? JapaneseTexts() : EnglishTexts();
    return texts;
}

// Order matters: copying needs the folder, and name_ is both the copied exe's base name and the
// name the administrator is registered under before the process starts. Any early return leaves
// process_ without a handle, so Started() reports false.
ManagerSession::ManagerSession(const std::wstring& name,
                               const std::vector<std::pair<std::wstring, std::wstring>>& extraFiles)
    : name_(name), folder_(FreshFolder()) {
    if (folder_.empty()) {
        failure_ = L"cannot create a folder for the program";
        return;
    }
    std::vector<std::pair<std::wstring, std::wstring>> files = {
        {PV_MANAGER_EXE, name_ + L".exe"},
        {PV_OVCLIIF_DLL, L"ovcliif.dll"},
        {PV_OVGINAIF_DLL, L"ovginaif.dll"},
    };
    // Extra files are copied after the three built files, and CopyFileW is told not to fail if the
    // target exists, so an extra entry with the same target name replaces the earlier copy.
    files.insert(files.end(), extraFiles.begin(), extraFiles.end());
    for (const auto& [from, to] : files) {
        if (!CopyFileW(uidriver::WindowsPath(from).c_str(), (folder_ + L"\\" + to).c_str(), FALSE)) {
            failure_ = L"cannot copy " + from;
            return;
        }
    }
    // The saved list is created before registration is tried, so it exists, and is released in the
    // destructor, even when registration fails.
    admins_ = std::make_unique<admin_testkit::SavedAdminList>(name_);
    if (!admin_testkit::RegisterTestAdministrator(admin_testkit::kTestAdministrator, name_)) {
        failure_ = L"cannot register the test administrator for " + name_;
        return;
    }
    if (!uidriver::Start(folder_ + L"\\" + name_ + L".exe", L"", folder_, {}, process_)) failure_ = uidriver::LastError();
}

// The process is killed and its handle closed before the folder is removed, because Windows cannot
// delete a running executable. The admin list is released last.
ManagerSession::~ManagerSession() {
    if (process_.handle) {
        (void)uidriver::Kill(process_);
        uidriver::Close(process_);
    }
    if (!folder_.empty()) RemoveFolder(folder_);
    admins_.reset();
}

// The gate must be passed before the main dialog (class #32770, caption Parvion Manager) is
// awaited. On either failure the wait is repeated with a zero timeout only for its diagnostic, and
// the driver's last error is appended to failure_.
HWND ManagerSession::WaitMainDialog() {
    if (admin_testkit::PassAdminGate(process_.id)) {
        if (HWND main = uidriver::WaitWindow(process_.id, L"Parvion Manager", L"#32770")) return main;
    }
    failure_ = L"the administrator gate did not open the main dialog; ";
    (void)uidriver::WaitWindow(process_.id, L"Parvion Manager", L"#32770", 0);  // lists the windows there are
    failure_ += uidriver::LastError();
    return nullptr;
}

// Prints the type number and each byte in decimal; for example, Dword(5) prints as type 4, bytes 5
// 0 0 0.
void PrintTo(const RawValue& value, std::ostream* out) {
    *out << "type " << value.type << ", bytes";
    for (BYTE b : value.data) *out << ' ' << static_cast<int>(b);
}

// Copies the DWORD's in-memory bytes, so the value holds four bytes in host order.
RawValue Dword(DWORD value) {
    RawValue raw{REG_DWORD, std::vector<BYTE>(sizeof value)};
    std::memcpy(raw.data.data(), &value, sizeof value);
    return raw;
}

// Includes the terminating null, so L"ab" gives (2 + 1) * 2 = 6 bytes.
RawValue Text(const std::wstring& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    return {REG_SZ, std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t))};
}

// Opens for reading only to test whether the key exists; a key that exists but denies KEY_READ
// also reports false.
bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The first query asks only for the size and the second fills the buffer, which is then trimmed to
// the size actually returned. An unopenable key, a missing value or a failed second read all give
// nullopt.
std::optional<RawValue> ReadValue(const std::wstring& path, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    RawValue raw;
    DWORD size = 0;
    std::optional<RawValue> result;
    if (RegQueryValueExW(key, name, nullptr, &raw.type, nullptr, &size) == ERROR_SUCCESS) {
        raw.data.resize(size);
        if (RegQueryValueExW(key, name, nullptr, &raw.type, raw.data.data(), &size) == ERROR_SUCCESS) {
            raw.data.resize(size);
            result = raw;
        }
    }
    RegCloseKey(key);
    return result;
}

// Opens an existing key and never creates one, so writing below an absent key returns false.
bool WriteValue(const std::wstring& path, const wchar_t* name, const RawValue& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return false;
    const bool ok = RegSetValueExW(key, name, 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size())) ==
                    ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// A missing key or value is ignored silently.
void DeleteValue(const std::wstring& path, const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, name);
    RegCloseKey(key);
}

// Records whether the family key and the subkey existed before creating anything. Values are saved
// only for a key that already existed, with nullopt marking a value that was absent so the
// destructor can delete it. The key is then created or opened and closed at once.
ScopedSettingsKey::ScopedSettingsKey(const std::wstring& subkey, std::vector<std::wstring> valuesToRestore)
    : path_(std::wstring(kFamilyKey) + L"\\" + subkey) {
    createdFamily_ = !KeyExists(kFamilyKey);
    createdKey_ = !KeyExists(path_);
    if (!createdKey_)
        for (std::wstring& name : valuesToRestore) {
            std::optional<RawValue> value = ReadValue(path_, name.c_str());
            saved_.emplace_back(std::move(name), std::move(value));
        }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr) == ERROR_SUCCESS)
        RegCloseKey(key);
}

// A key this object created is removed whole: RegDeleteTreeW clears its contents and RegDeleteKeyW
// removes the key itself. For a key that existed before, only the named values are restored,
// rewritten when they had a value and deleted when they were absent.
ScopedSettingsKey::~ScopedSettingsKey() {
    if (createdKey_) {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, path_.c_str());
    } else {
        for (const auto& [name, value] : saved_) {
            if (value) WriteValue(path_, name.c_str(), *value);
            else DeleteValue(path_, name.c_str());
        }
    }
    // Fails, as it should, while anything else lives below it.
    if (createdFamily_) RegDeleteKeyW(HKEY_LOCAL_MACHINE, kFamilyKey);
}

} // namespace shelltest
