/*
 * Reads and writes the manager's administrator list under HKLM\Software\Oravel\<app>\AdminUsers in
 * the 64-bit registry view, one REG_SZ value per admin named by its decimal index, each name
 * encoded with admin::EncodeEntry through the system ANSI code page. Administrators reads from
 * index 0 up and stops at the first missing or unreadable entry, which is how gaps and wrongly
 * typed entries end the list. SavedAdminList snapshots the key's values on construction and
 * restores them, or removes keys it did not find, on destruction. PassAdminGate finds the gate
 * dialog by caption, types a name and waits for the main dialog.
 */
#include "AdminFixture.h"

#include "Driver.h"
#include "admin/core/AdminEntry.h"

namespace admin_testkit {
namespace {

constexpr const wchar_t* kOravel = L"Software\\Oravel";
constexpr const wchar_t* kStandIn = L"Software\\ParvionStandIn";
// The manager's view of Software\Oravel: the 64-bit one on 64-bit Windows.
constexpr REGSAM kOravelView = KEY_WOW64_64KEY;
// The gate is matched by this caption as well as by kAuthCaption.
constexpr const wchar_t* kAuthCaptionJa = L"管理者の認証";

// The manager's conversion: the system ANSI code page, no best fit.
class AnsiCodePage final : public admin::AnsiCodePage {
public:
    // Empty text converts to an empty string and succeeds. On a UTF-8 code page the flag and the
    // used-default pointer must be 0 and null, hence the two branches. Any character replaced by
    // the default character makes the result false.
    bool ToAnsi(std::u16string_view text, std::string& ansi) const override {
        ansi.clear();
        if (text.empty()) return true;
        const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
        const int length = static_cast<int>(text.size());
        const bool utf8 = GetACP() == CP_UTF8;
        const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
        const int bytes = WideCharToMultiByte(CP_ACP, flags, wide, length, nullptr, 0, nullptr, nullptr);
        if (bytes <= 0) return false;
        ansi.resize(static_cast<std::size_t>(bytes));
        BOOL usedDefault = FALSE;
        WideCharToMultiByte(CP_ACP, flags, wide, length, ansi.data(), bytes, nullptr, utf8 ? nullptr : &usedDefault);
        return !usedDefault;
    }
    // Input that does not convert gives an empty string.
    std::u16string FromAnsi(std::string_view ansi) const override {
        if (ansi.empty()) return {};
        const int chars = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
        std::u16string text(static_cast<std::size_t>(chars > 0 ? chars : 0), u'\0');
        if (chars > 0)
            MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()),
                                reinterpret_cast<wchar_t*>(text.data()), chars);
        return text;
    }
};

const AnsiCodePage kCodePage;

// Element-wise copies: wchar_t is 16 bits on Windows, so each code unit passes through unchanged.
std::u16string U16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }
std::wstring W(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring AppKeyPath(const std::wstring& appName) { return std::wstring(kOravel) + L"\\" + appName; }
std::wstring ListKeyPath(const std::wstring& appName) { return AppKeyPath(appName) + L"\\AdminUsers"; }

bool KeyExists(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | kOravelView, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

HKEY OpenList(const std::wstring& appName, bool create) {
    HKEY key = nullptr;
    const std::wstring path = ListKeyPath(appName);
    const LONG status = create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS | kOravelView, nullptr, &key, nullptr)
                               : RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | kOravelView, &key);
    return status == ERROR_SUCCESS ? key : nullptr;
}

void DeleteAllValues(HKEY key) {
    // Always enumerates index 0, since each deletion moves the remaining values down. Stops when
    // none are left or on any failure, including a value name longer than the buffer.
    for (;;) {
        wchar_t name[256];
        DWORD length = 256;
        if (RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return;
        if (RegDeleteValueW(key, name) != ERROR_SUCCESS) return;
    }
}

bool IsAuthCaption(const std::wstring& caption) { return caption == kAuthCaption || caption == kAuthCaptionJa; }

} // namespace

bool WriteEntry(int index, const std::wstring& name, const std::wstring& appName) {
    const std::u16string text = admin::EncodeEntry(U16(name), kCodePage);
    // An empty encoding counts as failure and nothing is written.
    if (text.empty()) return false;
    HKEY key = OpenList(appName, true);
    if (!key) return false;
    const std::wstring value = W(text);
    // Named by the decimal index, e.g. "2"; the size includes the terminator.
    const LONG status = RegSetValueExW(key, std::to_wstring(index).c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Writes an entry of the wrong type, so tests can check how a non-string entry is treated.
bool WriteDwordEntry(int index, DWORD value, const std::wstring& appName) {
    HKEY key = OpenList(appName, true);
    if (!key) return false;
    const LONG status = RegSetValueExW(key, std::to_wstring(index).c_str(), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool EntryExists(int index, const std::wstring& appName) {
    HKEY key = OpenList(appName, false);
    if (!key) return false;
    const bool exists = RegQueryValueExW(key, std::to_wstring(index).c_str(), nullptr, nullptr, nullptr, nullptr)
                        == ERROR_SUCCESS;
    RegCloseKey(key);
    return exists;
}

std::wstring ReadEntry(int index, const std::wstring& appName) {
    HKEY key = OpenList(appName, false);
    if (!key) return {};
    // The size passed is one character short of the buffer, so the zeroed last character keeps the
    // string terminated even if the stored data has no terminator; larger data makes the query
    // fail.
    wchar_t data[262] = {};
    DWORD type = 0, size = 261 * sizeof(wchar_t);
    const LONG status = RegQueryValueExW(key, std::to_wstring(index).c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // A missing value, a failed read or a non-string value all give an empty name.
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    const std::wstring stored = data;
    return W(admin::DecodeEntry(U16(stored), kCodePage));
}

// Stops at the first empty name: with Alice at 0 and Carol at 2 the result is {Alice}.
std::vector<std::wstring> Administrators(const std::wstring& appName) {
    std::vector<std::wstring> names;
    for (int i = 0;; ++i) {
        std::wstring name = ReadEntry(i, appName);
        if (name.empty()) return names;
        names.push_back(std::move(name));
    }
}

bool SetAdministrators(const std::vector<std::wstring>& names, const std::wstring& appName) {
    HKEY key = OpenList(appName, true);
    if (!key) return false;
    // Old values are removed first, so entries beyond the new count do not survive.
    DeleteAllValues(key);
    RegCloseKey(key);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!WriteEntry(static_cast<int>(i), names[i], appName)) return false;
    return true;
}

bool AuthorizeInStandIn(const std::wstring& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kStandIn, 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return true;  // no controls at all: the stand-in authorises everyone
    wchar_t data[4096] = {};
    DWORD type = 0, size = sizeof data - sizeof(wchar_t);
    bool ok = true;
    if (RegQueryValueExW(key, L"AuthorizedUsers", nullptr, &type, reinterpret_cast<BYTE*>(data), &size)
            == ERROR_SUCCESS && type == REG_SZ) {
        // Wrapping both sides in ';' matches whole names only: ";Alice;Bob;" does not contain
        // ";Bo;".
        const std::wstring users = L";" + std::wstring(data) + L";";
        if (users.find(L";" + name + L";") == std::wstring::npos) {
            std::wstring updated = data;
            if (!updated.empty()) updated += L";";
            updated += name;
            ok = RegSetValueExW(key, L"AuthorizedUsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(updated.c_str()),
                                static_cast<DWORD>((updated.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        }
    }
    RegCloseKey(key);
    return ok;
}

bool RegisterTestAdministrator(const std::wstring& name, const std::wstring& appName) {
    return SetAdministrators({name}, appName) && AuthorizeInStandIn(name);
}

bool PassAdminGate(DWORD pid, const std::wstring& name, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    HWND gate = nullptr;
    while (!gate && GetTickCount64() < deadline) {
        for (const uidriver::Child& w : uidriver::TopLevelWindows(pid))
            if (w.visible && w.className == L"#32770" && IsAuthCaption(w.text)) gate = w.hwnd;
        if (!gate) Sleep(50);
    }
    if (!gate) return false;
    // 1012 is the field the name is typed into, as kName in the tests.
    if (!uidriver::SetItemText(gate, 1012, name) || !uidriver::Click(gate, IDOK)) return false;
    // The remaining time, or 0 when the deadline has passed, so the wait does not underflow.
    const ULONGLONG left = GetTickCount64() < deadline ? deadline - GetTickCount64() : 0;
    return uidriver::WaitWindow(pid, kMainCaption, L"#32770", static_cast<DWORD>(left)) != nullptr;
}

// The first enumeration of each value passes no data buffer and only learns the type and size; the
// second fills the buffer. nameLength is reset because the first call overwrote it.
SavedAdminList::SavedAdminList(const std::wstring& appName) : appName_(appName) {
    parentExisted_ = KeyExists(AppKeyPath(appName));
    keyExisted_ = KeyExists(ListKeyPath(appName));
    HKEY key = OpenList(appName, false);
    if (!key) return;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256, type = 0, size = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        Value value{name, type, std::vector<BYTE>(size)};
        nameLength = 256;
        RegEnumValueW(key, i, name, &nameLength, nullptr, &type, value.data.data(), &size);
        values_.push_back(std::move(value));
    }
    RegCloseKey(key);
}

SavedAdminList::~SavedAdminList() {
    // A list key that did not exist before is deleted, and the app key too if it was also new.
    if (!keyExisted_) {
        RegDeleteKeyExW(HKEY_LOCAL_MACHINE, ListKeyPath(appName_).c_str(), kOravelView, 0);
        if (!parentExisted_) RegDeleteKeyExW(HKEY_LOCAL_MACHINE, AppKeyPath(appName_).c_str(), kOravelView, 0);
        return;
    }
    HKEY key = OpenList(appName_, true);
    if (!key) return;
    // Values added during the test are removed before the saved ones are written back with their
    // types and bytes.
    DeleteAllValues(key);
    for (const Value& v : values_)
        RegSetValueExW(key, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    RegCloseKey(key);
}

} // namespace admin_testkit
