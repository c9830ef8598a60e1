/*
 * Queries Windows for what the password dialogs need: the OS version, the computer name,
 * domain-controller status, the last logged-on user and domain membership. It also sets a Windows
 * account password through the network management API. Registry reads use the machine's native
 * view and a length-bounded reader. Results reach callers' buffers through CopyOut, which
 * truncates, while the password path uses CopyFits, which refuses an over-long text.
 * FillDomainChoices gathers these values into a domain::Environment and lets
 * domain::ChooseDomainEntries decide the combo box's entries, its selection and whether it is
 * enabled.
 */
#include "WinLogonEnv.h"

#include "core/DomainChoices.h"
#include "shell/Settings.h"

#include <lm.h>
#include <ntsecapi.h>

#include <cwchar>
#include <string_view>

namespace {

constexpr int kComputerNameChars = 16;  // 15 characters and the terminator
constexpr int kAccountChars = 256;
constexpr int kServerChars = 17;        // "\\" and a 15-character name

// A view, not a copy: wchar_t and char16_t are both 16-bit on Windows, so the caller's text must
// outlive the returned view.
std::u16string_view U16(std::wstring_view text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
std::wstring Wide(const std::u16string& text) { return {text.begin(), text.end()}; }

// Ordinal, case-insensitive equality, handed to the domain helpers as their comparison rule.
bool SameTextNoCase(std::u16string_view a, std::u16string_view b) {
    return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()), static_cast<int>(a.size()),
                                reinterpret_cast<const wchar_t*>(b.data()), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool IsLocal(const wchar_t* domain, const fw::String& computer) {
    return domain::IsLocalDomain(U16(domain ? domain : L""), U16(computer), SameTextNoCase);
}

// A REG_SZ value of at most `maxBytes` bytes, or "" when it cannot be read.
std::wstring ReadRegText(HKEY key, const wchar_t* name, DWORD maxBytes) {
    // The buffer has one wide character more than maxBytes holds, and the query may write only
    // maxBytes, so a value stored without its terminator still ends in zero; a longer value fails
    // the query and gives "".
    std::wstring data(maxBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD type = 0, size = maxBytes;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // Cut at the first terminator, which drops the unused zero tail and anything after an embedded
    // null.
    data.resize(wcslen(data.c_str()));
    return data;
}

void CopyOut(const std::wstring& text, wchar_t* out, size_t capacity) {
    // Truncates rather than refuses: a text of capacity or more characters keeps capacity-1 of
    // them, so capacity must be at least 1.
    const size_t n = text.size() < capacity ? text.size() : capacity - 1;
    wmemcpy(out, text.data(), n);
    out[n] = L'\0';
}

// Copies text into a fixed buffer; false (nothing copied) when it does not fit.
bool CopyFits(const wchar_t* text, wchar_t* buffer, size_t capacity) {
    const wchar_t* source = text ? text : L"";
    // A text of exactly capacity characters is refused, because the terminator needs the last
    // slot.
    if (wcslen(source) >= capacity) return false;
    wcscpy(buffer, source);
    return true;
}

} // namespace

bool IsWindows2000OrLater() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info)) return false;
#pragma GCC diagnostic pop
    // True for the NT platform with a major version of 5 or more.
    return info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 4;
}

bool IsVistaOrLater() {
    OSVERSIONINFOEXW wanted{};
    wanted.dwOSVersionInfoSize = sizeof wanted;
    wanted.dwMajorVersion = 6;
    wanted.dwMinorVersion = 0;
    wanted.wServicePackMajor = 0;
    DWORDLONG mask = 0;
    // Each part must be greater than or equal to its wanted value, so 6.0 with no service pack and
    // every later version pass.
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

fw::String ComputerName() {
    wchar_t name[kComputerNameChars] = {};
    DWORD size = kComputerNameChars;
    // The buffer holds 15 characters; a failed query, including a longer name, gives an empty
    // name.
    if (!GetComputerNameW(name, &size)) return {};
    return name;
}

fw::String LocalEntryText() { return ComputerName() + fw::LoadStr(IDS_THIS_COMPUTER); }

// The system's own keys are read in the view its native components write: on
// 64-bit Windows a 32-bit reader would otherwise get the WOW6432Node copies.
int IsDomainController() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                      KEY_READ | kMachineView, &key) != ERROR_SUCCESS)
        return 0;
    RegKey closer(key);
    const std::wstring type = ReadRegText(key, L"ProductType", 256);
    // The comparison ignores case: either listed product type gives 1, while any other type or an
    // unreadable value gives 0.
    return _wcsicmp(type.c_str(), L"LANMANNT") == 0 || _wcsicmp(type.c_str(), L"LANSECNT") == 0 ? 1 : 0;
}

void GetLastLogonUser(wchar_t* user, wchar_t* domain) {
    // Both outputs start empty, so each early return leaves empty texts.
    user[0] = domain[0] = L'\0';
    HKEY key = nullptr;
    if (IsVistaOrLater()) {
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI",
                          0, KEY_READ | kMachineView, &key) != ERROR_SUCCESS)
            return;
        RegKey closer(key);
        const std::wstring sam = ReadRegText(key, L"LastLoggedOnSAMUser", 160);
        // A value without a backslash gives no user and no domain.
        const size_t slash = sam.find(L'\\');
        if (slash == std::wstring::npos) return;
        std::wstring logonDomain = sam.substr(0, slash);
        // The user ends at a second backslash if there is one. With none, find gives npos, the
        // length wraps, and substr takes the rest: "CORP\ann" gives domain "CORP" and user "ann".
        const std::wstring logonUser = sam.substr(slash + 1, sam.find(L'\\', slash + 1) - slash - 1);
        // A domain of "." stands for this computer and is replaced by its name, or by empty text
        // when that query fails.
        if (logonDomain == L".") {
            wchar_t computer[kLastLogonChars] = {};
            DWORD size = kLastLogonChars;
            logonDomain = GetComputerNameW(computer, &size) ? computer : L"";
        }
        CopyOut(logonUser, user, kLastLogonChars);
        CopyOut(logonDomain, domain, kLastLogonChars);
        return;
    }
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                      KEY_READ | kMachineView, &key) != ERROR_SUCCESS)
        return;
    RegKey closer(key);
    std::wstring text = ReadRegText(key, L"DefaultUserName", 512);
    // Each value falls back to its Alt variant when it is empty or unreadable.
    if (text.empty()) text = ReadRegText(key, L"AltDefaultUserName", 512);
    CopyOut(text, user, kLastLogonChars);
    text = ReadRegText(key, L"DefaultDomainName", 512);
    if (text.empty()) text = ReadRegText(key, L"AltDefaultDomainName", 512);
    CopyOut(text, domain, kLastLogonChars);
}

int GetDomainMembership(wchar_t* name) {
    LSA_OBJECT_ATTRIBUTES attributes{};
    LSA_HANDLE policy = nullptr;
    // A failure to open the policy reports no membership and leaves name as the caller set it.
    if (LsaOpenPolicy(nullptr, &attributes, POLICY_VIEW_LOCAL_INFORMATION, &policy) != 0) return 0;
    // Windows 2000 and later are asked for DNS domain information, earlier systems for primary
    // domain information; Name and Sid are read from whichever structure came back.
    const bool dns = IsWindows2000OrLater();
    void* answer = nullptr;
    int member = 0;
    if (LsaQueryInformationPolicy(policy, dns ? PolicyDnsDomainInformation : PolicyPrimaryDomainInformation, &answer)
            == 0 && answer) {
        const LSA_UNICODE_STRING& domainName = dns ? static_cast<POLICY_DNS_DOMAIN_INFO*>(answer)->Name
                                                   : static_cast<POLICY_PRIMARY_DOMAIN_INFO*>(answer)->Name;
        PSID sid = dns ? static_cast<POLICY_DNS_DOMAIN_INFO*>(answer)->Sid
                       : static_cast<POLICY_PRIMARY_DOMAIN_INFO*>(answer)->Sid;
        const bool named = domainName.Buffer && domainName.Length > 0;
        // Length counts bytes and the buffer need not be terminated, so the character count is
        // given explicitly.
        if (named)
            CopyOut(std::wstring(domainName.Buffer, domainName.Length / sizeof(wchar_t)), name, kDomainNameChars);
        // A domain without a name cannot be offered or asked for: no domain
        // (Wine answers this way on every machine).
        member = sid != nullptr && named ? 1 : 0;
        LsaFreeMemory(answer);
    }
    LsaClose(policy);
    return member;
}

DWORD SetWindowsPassword(const wchar_t* domain, const wchar_t* user, const wchar_t* password) {
    wchar_t account[kAccountChars], secret[kAccountChars];
    // User or password texts of 256 or more characters are refused before any network call.
    if (!CopyFits(user, account, kAccountChars) || !CopyFits(password, secret, kAccountChars))
        return ERROR_INVALID_PARAMETER;
    const fw::String computer = ComputerName();
    wchar_t server[kServerChars + 1] = {};
    DWORD status = NERR_Success;
    // A local domain targets this computer as \\name. Otherwise the domain controller is looked
    // up, and a failed lookup's status is returned without trying the change.
    if (IsLocal(domain, computer)) {
        CopyOut(L"\\\\" + computer, server, kServerChars + 1);
    } else {
        wchar_t* controller = nullptr;
        status = NetGetDCName(nullptr, domain, reinterpret_cast<BYTE**>(&controller));
        // server holds 18 characters; CopyOut cuts a longer controller name to 17.
        if (status == NERR_Success && controller) CopyOut(controller, server, kServerChars + 1);
        if (controller) NetApiBufferFree(controller);
    }
    if (status == NERR_Success) {
        // Level 1003 sets only the password, taken from the local secret copy.
        USER_INFO_1003 info{secret};
        status = NetUserSetInfo(server, account, 1003, reinterpret_cast<BYTE*>(&info), nullptr);
    }
    // Wiped after the lookup or the change, whatever status they returned.
    SecureZeroMemory(secret, sizeof secret);
    return status;
}

void FillDomainChoices(HWND dialog, bool domainMember) {
    const fw::String computer = ComputerName();
    wchar_t lastUser[kLastLogonChars], lastDomain[kLastLogonChars];
    GetLastLogonUser(lastUser, lastDomain);
    wchar_t domainName[kDomainNameChars] = L"";
    // Its return value is ignored: membership comes from the domainMember argument, and only the
    // name is used here.
    GetDomainMembership(domainName);

    domain::Environment env;
    env.computerName.assign(U16(computer));
    env.localEntry.assign(U16(LocalEntryText()));
    env.lastLogonDomain.assign(U16(lastDomain));
    env.domainName.assign(U16(domainName));
    env.domainMember = domainMember;
    // Checked only on a domain member, so a non-member is never treated as a controller.
    env.domainController = domainMember && IsDomainController() != 0;
    const domain::Choices choices = domain::ChooseDomainEntries(env, SameTextNoCase);

    HWND combo = GetDlgItem(dialog, IDC_DOMAIN_NAME);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const std::u16string& entry : choices.entries)
        SendMessageW(combo, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(Wide(entry).c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(choices.selected), 0);
    fw::FitDroppedWidth(combo);
    // The combo box and its label are disabled together; this function never enables them.
    if (!choices.enabled) {
        EnableWindow(combo, FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_DOMAIN_NAME_LABEL), FALSE);
    }
}
