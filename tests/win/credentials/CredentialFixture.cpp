#include "CredentialFixture.h"

#include "AdminFixture.h"

#include <fstream>
#include <sstream>

namespace credtest {
namespace {

// Returns null on any failure; callers must close the key they get back.
HKEY Open(const std::wstring& path, REGSAM access) {
    HKEY key = nullptr;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
}

// Each value is read in two calls: the first, with no buffer, gets the size, and the second fills
// it. 16384 holds the registry's longest value name and 256 the longest key name. Enumeration
// stops at the first error, and a subkey that cannot be opened is left out of the snapshot.
void Save(HKEY key, SavedTree::Node& node) {
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0, size = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size);
        // The first call overwrote nameLength with the name's length, so it must be reset to the
        // buffer size.
        nameLength = 16384;
        RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data.data(), &size);
        node.values.push_back({name, {type, data}});
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
            Save(child, node.children[name]);
            RegCloseKey(child);
        }
    }
}

// Restore only adds values with their saved types and bytes, then subkeys recursively; the
// destructor deletes the key first, so nothing created after the snapshot survives.
void Restore(HKEY key, const SavedTree::Node& node) {
    for (const auto& [name, value] : node.values)
        RegSetValueExW(key, name.c_str(), 0, value.first, value.second.data(), static_cast<DWORD>(value.second.size()));
    for (const auto& [name, childNode] : node.children) {
        HKEY child = nullptr;
        if (RegCreateKeyExW(key, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr) == ERROR_SUCCESS) {
            Restore(child, childNode);
            RegCloseKey(child);
        }
    }
}


} // namespace

SavedTree::SavedTree(std::wstring path) : path_(std::move(path)) {
    if (HKEY key = Open(path_, KEY_READ)) {
        existed_ = true;
        Save(key, node_);
        RegCloseKey(key);
    }
}

SavedTree::~SavedTree() {
    // RegDeleteTreeW empties the key of values and subkeys, and RegDeleteKeyW removes the key
    // itself; a key that did not exist at construction stays deleted.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, path_.c_str());
    if (!existed_) return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        == ERROR_SUCCESS) {
        Restore(key, node_);
        RegCloseKey(key);
    }
}

bool CreateKey(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool KeyExists(const std::wstring& path) {
    HKEY key = Open(path, KEY_READ);
    if (key) RegCloseKey(key);
    return key != nullptr;
}

bool DeleteTree(const std::wstring& path) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
    // Reports only whether the key itself was removed, so a key that was already absent gives
    // false.
    return RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()) == ERROR_SUCCESS;
}

bool SetDword(const std::wstring& path, const wchar_t* name, DWORD value) {
    if (!CreateKey(path)) return false;
    HKEY key = Open(path, KEY_SET_VALUE);
    // 4 is the size of a DWORD, and 0 is ERROR_SUCCESS.
    const bool ok = key && RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) == 0;
    if (key) RegCloseKey(key);
    return ok;
}

bool SetText(const std::wstring& path, const wchar_t* name, const std::wstring& text) {
    if (!CreateKey(path)) return false;
    HKEY key = Open(path, KEY_SET_VALUE);
    // The size counts the terminating null as well.
    const bool ok = key && RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == 0;
    if (key) RegCloseKey(key);
    return ok;
}

bool DeleteValue(const std::wstring& path, const wchar_t* name) {
    HKEY key = Open(path, KEY_SET_VALUE);
    if (!key) return false;
    const bool ok = RegDeleteValueW(key, name) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool GetText(const std::wstring& path, const wchar_t* name, std::wstring& text) {
    HKEY key = Open(path, KEY_READ);
    if (!key) return false;
    DWORD type = 0, size = 0;
    // Only REG_SZ values are accepted. The buffer gets one zeroed character more than the reported
    // size, so the text ends even if the stored value lacks its terminator; on a missing key,
    // value or wrong type, text is left untouched.
    bool ok = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
    if (ok) {
        std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
        ok = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS;
        text = data.data();
    }
    RegCloseKey(key);
    return ok;
}

bool Force(const wchar_t* library, const wchar_t* exportName, int result) {
    // A negative result is stored as its bit pattern: -4 becomes 0xFFFFFFFC.
    return SetDword(std::wstring(kStandInKey) + L"\\Force\\" + library, exportName, static_cast<DWORD>(result));
}

std::wstring TempDir() {
    wchar_t path[MAX_PATH];
    // The temp path ends with a backslash, so callers append file names directly.
    GetTempPathW(MAX_PATH, path);
    return path;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS truncates an older file; the call only succeeds if every byte was written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                    && written == bytes.size();
    CloseHandle(file);
    return ok;
}

CallLog::CallLog() : path_(TempDir() + L"pv-credentials-calls.log") {
    DeleteFileW(path_.c_str());
    SetText(kStandInKey, L"LogFile", path_);
}

CallLog::~CallLog() { DeleteFileW(path_.c_str()); }

std::string CallLog::Text() const {
    std::ifstream in(path_.c_str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> CallLog::Calls(const std::string& part) const {
    std::vector<std::string> lines;
    std::istringstream in(Text());
    // Keeps every line that contains part anywhere, so "!" matches all calls and "ovginaif!"
    // matches one library.
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

void CallLog::Clear() { DeleteFileW(path_.c_str()); }

Manager::Manager(Libraries libs, std::vector<std::wstring> env) {
    // A folder per start: a program that failed to end cannot block the next one.
    static int starts = 0;
    // The process id plus a counter gives each start its own folder, both within one test run and
    // across parallel ones.
    dir_ = TempDir() + L"pv-credentials-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++starts);
    CreateDirectoryW(dir_.c_str(), nullptr);
    const std::wstring exe = dir_ + L"\\ParvionManager.exe";
    struct Copy { bool wanted; const wchar_t* from; const wchar_t* name; };
    const Copy copies[] = {
        {true, PV_MANAGER_EXE, L"ParvionManager.exe"},
        {libs.ovginaif, PV_OVGINAIF_DLL, L"ovginaif.dll"},
        {libs.ovcliif, PV_OVCLIIF_DLL, L"ovcliif.dll"},
        {libs.netapi32, PV_NETAPI32_DLL, L"netapi32.dll"},
    };
    for (const auto& copy : copies) {
        const std::wstring to = dir_ + L"\\" + copy.name;
        // Each target is deleted first, so a library that is not wanted cannot be left over from
        // an earlier start. A failed copy stops the constructor with error_ set and no process
        // started.
        DeleteFileW(to.c_str());
        if (copy.wanted && !CopyFileW(copy.from, to.c_str(), FALSE)) {
            error_ = L"cannot copy " + std::wstring(copy.from);
            return;
        }
    }
    if (!uidriver::Start(exe, L"", dir_, env, process_)) {
        error_ = uidriver::LastError();
        return;
    }
    // The main dialog only appears once the administrator gate is passed.
    if (!admin_testkit::PassAdminGate(process_.id)) {
        error_ = L"administrator gate: " + uidriver::LastError();
        return;
    }
    main_ = uidriver::WaitWindow(process_.id, admin_testkit::kMainCaption, L"#32770", kTimeout);
    if (!main_) error_ = uidriver::LastError();
}

Manager::~Manager() {
    // Kills the program if it was started, then deletes the copied files; RemoveDirectoryW only
    // succeeds on an empty folder.
    if (process_.handle) {
        (void)uidriver::Kill(process_);
        uidriver::Close(process_);
    }
    for (const wchar_t* name : {L"ParvionManager.exe", L"ovginaif.dll", L"ovcliif.dll", L"netapi32.dll"})
        DeleteFileW((dir_ + L"\\" + name).c_str());
    RemoveDirectoryW(dir_.c_str());
}

bool Manager::RemoveLibrary(const wchar_t* fileName) { return DeleteFileW((dir_ + L"\\" + fileName).c_str()) != 0; }

HWND Manager::Open(int command, const std::wstring& caption) {
    if (!uidriver::Click(main_, command)) return nullptr;
    return uidriver::WaitWindow(process_.id, caption, L"#32770", kTimeout);
}

// Returns the box's text only after the box was answered and has closed; otherwise it returns a
// marked text that no expected string equals, so the failing check shows what went wrong.
std::wstring Manager::AnswerBox(int button) {
    HWND box = uidriver::WaitMessageBox(process_.id, kCaption, kTimeout);
    if (!box) return L"<no box>";
    const std::wstring text = uidriver::MessageBoxText(box);
    if (!uidriver::Answer(box, button) || !uidriver::WaitGone(box, kTimeout))
        return L"<not answered: " + uidriver::LastError() + L">";
    return text;
}

bool Manager::BoxAppears(DWORD ms) { return uidriver::WaitMessageBox(process_.id, kCaption, ms) != nullptr; }

// 1009 is the main dialog's status item; the same number in the batch dialog is a different item.
std::wstring Manager::MainStatus() const { return uidriver::ItemText(main_, 1009); }

bool Manager::WaitMainStatus(const std::wstring& text, DWORD ms) { return WaitItemText(main_, 1009, text, ms); }

bool Manager::WaitItemText(HWND dialog, int id, const std::wstring& text, DWORD ms) {
    // Polls every 20 ms until the text matches or ms has passed; the unsigned subtraction still
    // works when the tick count wraps around.
    const DWORD start = GetTickCount();
    while (uidriver::ItemText(dialog, id) != text) {
        if (GetTickCount() - start > ms) return false;
        Sleep(20);
    }
    return true;
}

bool SelectCombo(HWND dialog, int id, int index, bool notify) {
    HWND combo = GetDlgItem(dialog, id);
    if (!combo || SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0) == CB_ERR) return false;
    // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is posted when the dialog must
    // react as if the user chose.
    if (notify) PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return true;
}

int ComboCount(HWND dialog, int id) {
    return static_cast<int>(SendMessageW(GetDlgItem(dialog, id), CB_GETCOUNT, 0, 0));
}

std::wstring ComboText(HWND dialog, int id, int index) {
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return L"<none>";
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace credtest
