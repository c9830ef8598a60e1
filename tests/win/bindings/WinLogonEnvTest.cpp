// What the logon environment reads from Wine's registry. The domain cases,
// which Wine cannot produce, are covered by the native tests of the choice.
#include "WinLogonEnv.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets a registry text for the span of a test and puts back what was there.
class ScopedValue {
public:
    ScopedValue(const wchar_t* path, const wchar_t* name) : path_(path), name_(name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            keyExisted_ = true;
            wchar_t data[1024] = {};
            DWORD type = 0, size = sizeof data - sizeof(wchar_t);
            if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS)
                previous_ = std::wstring(data);
            RegCloseKey(key);
        }
    }
    ~ScopedValue() {
        if (previous_) Set(previous_->c_str());
        else if (keyExisted_) Delete();
        else RegDeleteKeyW(HKEY_LOCAL_MACHINE, path_);
    }
    void Set(const wchar_t* text) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegSetValueExW(key, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    void Delete() {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path_, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, name_);
            RegCloseKey(key);
        }
    }

private:
    const wchar_t* path_;
    const wchar_t* name_;
    bool keyExisted_ = false;
    std::optional<std::wstring> previous_;
};

constexpr const wchar_t* kProductOptions = L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr const wchar_t* kLogonUI = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Authentication\\LogonUI";

// A window holding the "Domain Name" box and its label, as the password dialogs do.
class DomainBox {
public:
    DomainBox() {
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        combo_ = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 150, 100, parent_,
                                 reinterpret_cast<HMENU>(IDC_DOMAIN_NAME), nullptr, nullptr);
        label_ = CreateWindowExW(0, L"STATIC", L"Domain Name", WS_CHILD, 0, 30, 150, 20, parent_,
                                 reinterpret_cast<HMENU>(IDC_DOMAIN_NAME_LABEL), nullptr, nullptr);
    }
    ~DomainBox() { DestroyWindow(parent_); }
    HWND Parent() const { return parent_; }
    std::vector<std::wstring> Entries() const {
        std::vector<std::wstring> entries;
        const int count = static_cast<int>(SendMessageW(combo_, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[300] = {};
            SendMessageW(combo_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    int Selected() const { return static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0)); }
    bool Enabled() const { return IsWindowEnabled(combo_) && IsWindowEnabled(label_); }

private:
    HWND parent_, combo_, label_;
};

} // namespace

TEST(WinLogonEnv, DomainControllerByProductTypeInAnyCase) {
    ScopedValue productType(kProductOptions, L"ProductType");
    struct Case { const wchar_t* type; int controller; };
    for (const Case& c : {Case{L"LanmanNT", 1}, Case{L"lanmannt", 1}, Case{L"LANSECNT", 1}, Case{L"ServerNT", 0},
                          Case{L"WinNT", 0}, Case{L"LANMANNTX", 0}}) {
        productType.Set(c.type);
        EXPECT_EQ(IsDomainController(), c.controller) << c.type;
    }
    productType.Delete();
    EXPECT_EQ(IsDomainController(), 0);
}

TEST(WinLogonEnv, LastLogonUserFromTheLogonScreen) {
    ASSERT_TRUE(IsVistaOrLater());
    ScopedValue last(kLogonUI, L"LastLoggedOnSAMUser");
    struct Case { const wchar_t* stored; std::wstring user, domain; };
    const Case cases[] = {
        {L".\\bob", L"bob", ComputerName()},
        {L"CORP\\carol", L"carol", L"CORP"},
        {L"CORP\\dave\\extra", L"dave", L"CORP"},
        {L"nobody", L"", L""},
    };
    for (const Case& c : cases) {
        last.Set(c.stored);
        wchar_t user[kLastLogonChars] = L"x", domain[kLastLogonChars] = L"x";
        GetLastLogonUser(user, domain);
        EXPECT_EQ(std::wstring(user), c.user) << c.stored;
        EXPECT_EQ(std::wstring(domain), c.domain) << c.stored;
    }
    last.Delete();
    wchar_t user[kLastLogonChars] = L"x", domain[kLastLogonChars] = L"x";
    GetLastLogonUser(user, domain);
    EXPECT_STREQ(user, L"");
    EXPECT_STREQ(domain, L"");
}

TEST(WinLogonEnv, WorkgroupOffersOnlyTheLocalEntryDisabled) {
    DomainBox box;
    FillDomainChoices(box.Parent(), false);
    EXPECT_EQ(box.Entries(), std::vector<std::wstring>{LocalEntryText()});
    EXPECT_EQ(box.Selected(), 0);
    EXPECT_FALSE(box.Enabled());
}

// Wine answers the domain query with a domain identifier but no name. A domain
// without a name is no domain: an empty entry would name no account, and a
// local user would read as unknown to the logon product.
TEST(WinLogonEnv, ADomainWithoutANameIsNoDomain) {
    wchar_t name[kDomainNameChars] = L"x";
    EXPECT_EQ(GetDomainMembership(name), 0);
    EXPECT_STREQ(name, L"x");  // nothing reported, nothing written

    ScopedValue last(kLogonUI, L"LastLoggedOnSAMUser");
    last.Set(L".\\bob");
    DomainBox box;
    FillDomainChoices(box.Parent(), true);  // as the hidden domain radio button leaves it
    EXPECT_EQ(box.Entries(), std::vector<std::wstring>{LocalEntryText()});
    EXPECT_EQ(box.Selected(), 0);
    EXPECT_FALSE(box.Enabled());
}
