// The installer package under Wine's Windows Installer, as administrators use
// it: silent install, the installed manager at work, upgrade, a second install
// of the same version, a refused downgrade and uninstall. Throughout, the
// customer's settings below HKLM\Software\Oravel must stay byte for byte as
// they were.
//
// Runs in a Wine prefix of its own that starts fresh (own-prefix.sh): the
// tests install into Program Files and the Start menu.
#include "AdminFixture.h"
#include "Driver.h"

#include <windows.h>
#include <msi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#if !defined(PV_SHIPPED_MSI) || !defined(PV_NEWER_MSI) || !defined(PV_MANAGER_EXE) || !defined(PV_JOURNAL_EXE)
#error "the build names the packages, their versions and the built files"
#endif

namespace {

struct Package {
    std::wstring msi;
    std::wstring version;
};
const Package kShipped{uidriver::WindowsPath(PV_SHIPPED_MSI), PV_SHIPPED_VERSION};
const Package kNewer{uidriver::WindowsPath(PV_NEWER_MSI), PV_NEWER_VERSION};

constexpr const wchar_t* kProductName = L"Parvion Manager";
constexpr const wchar_t* kDowngradeMessage =
    L"A newer version of Parvion Manager is already installed. "
    L"Setup cannot install this older version; uninstall the newer one first.";
constexpr const wchar_t* kUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::wstring Folder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}
std::wstring MakerDir() { return Folder(CSIDL_PROGRAM_FILES) + L"\\Oravel"; }
std::wstring InstallDir() { return MakerDir() + L"\\Parvion"; }

// A per-machine package puts its shortcut into the common Programs folder;
// Wine's installer puts it into the user's whatever ALLUSERS says.
std::vector<std::wstring> ShortcutCandidates() {
    return {Folder(CSIDL_COMMON_PROGRAMS) + L"\\Parvion Manager.lnk", Folder(CSIDL_PROGRAMS) + L"\\Parvion Manager.lnk"};
}
std::vector<std::wstring> Shortcuts() {
    std::vector<std::wstring> found;
    for (const std::wstring& path : ShortcutCandidates())
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) found.push_back(path);
    return found;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs a program and waits for it, however long the machine takes.
DWORD Run(const std::wstring& exe, const std::wstring& args) {
    uidriver::Process process;
    if (!uidriver::Start(exe, args, L"", {}, process)) {
        ADD_FAILURE() << "cannot start " << testing::PrintToString(exe);
        return ~0u;
    }
    DWORD code = ~0u;
    EXPECT_TRUE(uidriver::WaitExit(process, INFINITE, &code)) << uidriver::LastError();
    uidriver::Close(process);
    return code;
}

std::wstring InFolder(UINT(WINAPI* folder)(LPWSTR, UINT), const wchar_t* name) {
    wchar_t dir[MAX_PATH] = {};
    folder(dir, MAX_PATH);
    return std::wstring(dir) + L"\\" + name;
}
const std::wstring kMsiexec = InFolder(GetSystemDirectoryW, L"msiexec.exe");
const std::wstring kRegedit = InFolder(GetWindowsDirectoryW, L"regedit.exe");

DWORD Msiexec(const std::wstring& args) { return Run(kMsiexec, args); }
DWORD Install(const Package& package) { return Msiexec(L"/i \"" + package.msi + L"\" /qn"); }
DWORD Uninstall(const Package& package) { return Msiexec(L"/x \"" + package.msi + L"\" /qn"); }

// What regedit writes for a key: the registry export administrators compare.
std::string Export(const std::wstring& key) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"pv-installer-export.reg";
    DeleteFileW(file.c_str());
    EXPECT_EQ(0u, Run(kRegedit, L"/e \"" + file + L"\" \"" + key + L"\""));
    std::string bytes = uidriver::ReadBytes(file);
    DeleteFileW(file.c_str());
    return bytes;
}

struct Entry {
    std::wstring productCode;  // the entry's key name
    std::wstring version;
    std::wstring publisher;
};
std::wstring ReadText(HKEY key, const wchar_t* name) {
    wchar_t text[512] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    return text;
}
// The Add/Remove Programs entries that carry the product's name.
std::vector<Entry> Entries() {
    std::vector<Entry> entries;
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &root) != ERROR_SUCCESS) return entries;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        if (ReadText(key, L"DisplayName") == kProductName)
            entries.push_back({name, ReadText(key, L"DisplayVersion"), ReadText(key, L"Publisher")});
        RegCloseKey(key);
    }
    RegCloseKey(root);
    return entries;
}

// Every file below a folder with its size and write time, one per line.
void ListFiles(const std::wstring& dir, std::wostringstream& out) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = dir + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            out << path << L"\\\n";
            ListFiles(path, out);
        } else {
            out << path << L' ' << found.nFileSizeLow << L' ' << found.ftLastWriteTime.dwHighDateTime << L':'
                << found.ftLastWriteTime.dwLowDateTime << L'\n';
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::wstring ShortcutTarget(const std::wstring& link) {
    std::wstring target;
    CoInitialize(nullptr);
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t path[MAX_PATH] = {};
            if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
                SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0)))
                target = path;
            file->Release();
        }
        shellLink->Release();
    }
    CoUninitialize();
    return target;
}

// Everything an install can change that a refused or no-op install must not.
struct Snapshot {
    std::string settings;   // export of HKLM\Software\Oravel
    std::string entry;      // export of the Add/Remove Programs entries
    std::wstring files;     // the maker's folder: names, sizes, write times
    std::wstring shortcut;  // where the shortcuts lead
};
Snapshot Take() {
    Snapshot s;
    s.settings = Export(L"HKEY_LOCAL_MACHINE\\Software\\Oravel");
    for (const Entry& entry : Entries())
        s.entry += Export(L"HKEY_LOCAL_MACHINE\\" + std::wstring(kUninstallKey) + L"\\" + entry.productCode);
    std::wostringstream files;
    ListFiles(MakerDir(), files);
    s.files = files.str();
    // Not the link file itself: Wine's installer writes the same shortcut again
    // on a second install, where Windows leaves it alone.
    for (const std::wstring& path : Shortcuts()) s.shortcut += path + L" -> " + ShortcutTarget(path) + L"\n";
    return s;
}
void ExpectUnchanged(const Snapshot& before, const Snapshot& after) {
    EXPECT_EQ(before.settings, after.settings) << "settings below HKLM\\Software\\Oravel";
    EXPECT_EQ(before.entry, after.entry) << "Add/Remove Programs entry";
    EXPECT_EQ(before.files, after.files);
    EXPECT_EQ(before.shortcut, after.shortcut);
}

// Settings as the products' installation and a working manager leave them:
// the administrator list, the manager's values, the products' keys.
class Settings {
public:
    Settings() {
        ok_ = admin_testkit::SetAdministrators({L"Administrator", L"operator01"});
        ok_ = ok_ && Set(L"Software\\Oravel\\ParvionManager", L"ADMTemplateVersion", REG_DWORD, Dword(7));
        ok_ = ok_ && Set(L"Software\\Oravel\\ParvionManager", L"EnableVerify", REG_DWORD, Dword(1));
        ok_ = ok_ && Set(L"Software\\Oravel\\Parvion", L"WellknownUserList", REG_SZ, Text(L"Guest;svc-backup"));
        ok_ = ok_ && Set(L"Software\\Oravel\\Quillet", L"RecMode", REG_DWORD, Dword(0));
        ok_ = ok_ && Set(L"Software\\Oravel\\Quillet\\QuilletConfig", L"CompatibleMode", REG_DWORD, Dword(1));
        ok_ = ok_ && Set(L"Software\\Oravel\\Sorbic", L"ProviderName", REG_SZ, Text(L"既定のプロバイダー"));
        ok_ = ok_ && Set(L"Software\\Oravel\\Sorbic", L"Thumbprint", REG_BINARY, std::string("\x01\x00\xfe\x7f", 4));
    }
    bool Ok() const { return ok_; }

private:
    static std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }
    static std::string Text(const std::wstring& text) {
        return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    }
    static bool Set(const wchar_t* path, const wchar_t* name, DWORD type, const std::string& data) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const bool ok = RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                       static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
        RegCloseKey(key);
        return ok;
    }
    bool ok_ = false;
};

// Leaves no product installed before and after each test, whatever a failed
// test left behind.
class Installer : public testing::Test {
protected:
    void SetUp() override { RemoveAll(); }
    void TearDown() override { RemoveAll(); }
    static void RemoveAll() {
        for (const Entry& entry : Entries()) Msiexec(L"/x " + entry.productCode + L" /qn");
    }
};

std::wstring StringValue(const std::vector<BYTE>& info, WORD language, const wchar_t* name) {
    wchar_t query[128];
    swprintf(query, 128, L"\\StringFileInfo\\%04x04b0\\%ls", language, name);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), query, &value, &length) || !value) return {};
    return static_cast<const wchar_t*>(value);
}

// The version resource that Explorer and deployment tools show, in both languages.
void ExpectVersionResource(const std::wstring& file, const std::wstring& version) {
    SCOPED_TRACE(testing::PrintToString(file));
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));

    unsigned major = 0, minor = 0, build = 0;
    ASSERT_EQ(3, swscanf(version.c_str(), L"%u.%u.%u", &major, &minor, &build));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(MAKELONG(minor, major), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(0, build), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);

    WORD* translations = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                               &length));
    const std::vector<WORD> pairs(translations, translations + length / sizeof(WORD));
    EXPECT_EQ((std::vector<WORD>{0x0409, 1200, 0x0411, 1200}), pairs);

    for (WORD language : {0x0409, 0x0411}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(L"Oravel", StringValue(info, language, L"CompanyName"));
        EXPECT_EQ(kProductName, StringValue(info, language, L"ProductName"));
        EXPECT_EQ(version, StringValue(info, language, L"ProductVersion"));
        EXPECT_EQ(version + L".0", StringValue(info, language, L"FileVersion"));
        EXPECT_NE(L"", StringValue(info, language, L"LegalCopyright"));
        EXPECT_EQ(file.substr(file.rfind(L'\\') + 1), StringValue(info, language, L"OriginalFilename"));
    }
    const std::wstring english = StringValue(info, 0x0409, L"FileDescription");
    const std::wstring japanese = StringValue(info, 0x0411, L"FileDescription");
    EXPECT_NE(L"", english);
    EXPECT_TRUE(std::any_of(japanese.begin(), japanese.end(), [](wchar_t c) { return c >= 0x3000; }))
        << "Japanese description: " << testing::PrintToString(japanese);
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
    const std::string bytes = uidriver::ReadBytes(a);
    return !bytes.empty() && bytes == uidriver::ReadBytes(b);
}

struct ShippedFile {
    std::wstring installed;  // below the install folder
    std::wstring built;
};
std::vector<ShippedFile> ShippedFiles() {
    std::vector<ShippedFile> files{
        {L"ParvionManager.exe", uidriver::WindowsPath(PV_MANAGER_EXE)},
        {L"QuilletAdminFileMgr.dll", uidriver::WindowsPath(PV_FILEMGR_DLL)},
        {L"Tools\\quillet-journal.exe", uidriver::WindowsPath(PV_JOURNAL_EXE)},
        {L"Tools\\parvion-policy.exe", uidriver::WindowsPath(PV_POLICY_EXE)},
    };
#if PV_POLICY_DEFINITIONS
    const std::wstring policy = uidriver::WindowsPath(PV_POLICY_DIR);
    files.push_back({L"PolicyDefinitions\\Parvion.admx", policy + L"\\Parvion.admx"});
    files.push_back({L"PolicyDefinitions\\en-US\\Parvion.adml", policy + L"\\en-US\\Parvion.adml"});
    files.push_back({L"PolicyDefinitions\\ja-JP\\Parvion.adml", policy + L"\\ja-JP\\Parvion.adml"});
#endif
    return files;
}

// The manager from the install folder, with the products' libraries that a
// real machine has beside it, through its administrator gate.
void ExpectInstalledManagerPassesTheGate() {
    const std::wstring dir = InstallDir();
    const std::wstring standIns[][2] = {{uidriver::WindowsPath(PV_OVCLIIF_DLL), dir + L"\\ovcliif.dll"},
                                        {uidriver::WindowsPath(PV_OVGINAIF_DLL), dir + L"\\ovginaif.dll"}};
    for (const auto& [from, to] : standIns) ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << "copy " << testing::PrintToString(from);
    admin_testkit::SavedAdminList saved;
    ASSERT_TRUE(admin_testkit::RegisterTestAdministrator());

    uidriver::Process manager;
    ASSERT_TRUE(uidriver::Start(dir + L"\\ParvionManager.exe", L"", dir, {}, manager)) << testing::PrintToString(uidriver::LastError());
    EXPECT_TRUE(admin_testkit::PassAdminGate(manager.id)) << testing::PrintToString(uidriver::LastError());
    (void)uidriver::Kill(manager);
    uidriver::Close(manager);
    for (const auto& standIn : standIns) DeleteFileW(standIn[1].c_str());
}

constexpr const wchar_t* kEventSourceKey = L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Parvion Manager";

bool EventSourceRegistered() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kEventSourceKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// The event source names the installed program for its texts and its categories.
void ExpectEventSource() {
    for (const wchar_t* name : {L"EventMessageFile", L"CategoryMessageFile"}) {
        wchar_t path[MAX_PATH] = {};
        DWORD size = sizeof path;
        ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, kEventSourceKey, name, RRF_RT_REG_SZ,
                                              nullptr, path, &size))
            << testing::PrintToString(std::wstring(name));
        EXPECT_EQ(InstallDir() + L"\\ParvionManager.exe", std::wstring(path));
    }
    for (const wchar_t* name : {L"TypesSupported", L"CategoryCount"}) {
        DWORD value = 0, size = sizeof value;
        ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, kEventSourceKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                                              &size));
        EXPECT_EQ(7u, value) << testing::PrintToString(std::wstring(name));
    }
}

void ExpectNothingInstalled() {
    EXPECT_FALSE(EventSourceRegistered()) << "event source left registered";
    EXPECT_FALSE(Exists(InstallDir())) << "install folder left behind";
    EXPECT_FALSE(Exists(MakerDir())) << "maker's folder left behind though empty";
    EXPECT_TRUE(Shortcuts().empty()) << "shortcut left behind";
    EXPECT_TRUE(Entries().empty()) << "Add/Remove Programs entry left behind";
}

TEST_F(Installer, InstallsTheDeliverablesShortcutAndEntryAndUninstallRemovesThemAll) {
    ASSERT_EQ(0u, Install(kShipped));

    std::wostringstream listing;
    ListFiles(InstallDir(), listing);
    for (const ShippedFile& file : ShippedFiles())
        EXPECT_TRUE(SameFile(InstallDir() + L"\\" + file.installed, file.built))
            << testing::PrintToString(file.installed) << " is not the built file; installed:\n"
            << testing::PrintToString(listing.str());
    const std::wstring installed = listing.str();
    const size_t folders = 1 + (PV_POLICY_DEFINITIONS ? 3 : 0);  // Tools; PolicyDefinitions, en-US, ja-JP
    EXPECT_EQ(ShippedFiles().size() + folders, static_cast<size_t>(std::count(installed.begin(), installed.end(), L'\n')))
        << "only the deliverables are installed:\n" << testing::PrintToString(installed);
    ExpectVersionResource(InstallDir() + L"\\ParvionManager.exe", kShipped.version);
    ExpectVersionResource(InstallDir() + L"\\QuilletAdminFileMgr.dll", kShipped.version);

    const std::vector<Entry> entries = Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(kShipped.version, entries[0].version);
    EXPECT_EQ(L"Oravel", entries[0].publisher);
    wchar_t icon[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    ASSERT_EQ(static_cast<UINT>(ERROR_SUCCESS),
              MsiGetProductInfoW(entries[0].productCode.c_str(), INSTALLPROPERTY_PRODUCTICON, icon, &length));
    EXPECT_TRUE(Exists(icon)) << "product icon " << testing::PrintToString(std::wstring(icon));

    const std::vector<std::wstring> shortcuts = Shortcuts();
    ASSERT_EQ(1u, shortcuts.size()) << "one Start menu shortcut \"Parvion Manager\"";
    EXPECT_EQ(InstallDir() + L"\\ParvionManager.exe", ShortcutTarget(shortcuts[0]));

    ExpectEventSource();
    ExpectInstalledManagerPassesTheGate();

    ASSERT_EQ(0u, Uninstall(kShipped));
    ExpectNothingInstalled();
}

TEST_F(Installer, SettingsStayByteIdenticalThroughInstallUpgradeAndUninstall) {
    const Settings settings;
    ASSERT_TRUE(settings.Ok());
    const std::string before = Export(L"HKEY_LOCAL_MACHINE\\Software\\Oravel");
    ASSERT_FALSE(before.empty());

    ASSERT_EQ(0u, Install(kShipped));
    EXPECT_EQ(before, Export(L"HKEY_LOCAL_MACHINE\\Software\\Oravel")) << "after install";

    ASSERT_EQ(0u, Install(kNewer));
    EXPECT_EQ(before, Export(L"HKEY_LOCAL_MACHINE\\Software\\Oravel")) << "after upgrade";
    const std::vector<Entry> entries = Entries();
    ASSERT_EQ(1u, entries.size()) << "the upgrade replaces the older version";
    EXPECT_EQ(kNewer.version, entries[0].version);
    for (const ShippedFile& file : ShippedFiles())
        EXPECT_TRUE(SameFile(InstallDir() + L"\\" + file.installed, file.built)) << testing::PrintToString(file.installed);
    EXPECT_EQ(1u, Shortcuts().size());

    ASSERT_EQ(0u, Uninstall(kNewer));
    EXPECT_EQ(before, Export(L"HKEY_LOCAL_MACHINE\\Software\\Oravel")) << "after uninstall";
    ExpectNothingInstalled();
}

TEST_F(Installer, SecondInstallOfTheSameVersionChangesNothing) {
    const Settings settings;
    ASSERT_TRUE(settings.Ok());
    ASSERT_EQ(0u, Install(kShipped));
    // A rewritten file would take the package's time again.
    const FILETIME marker{0x12345678, 0x01c00000};
    for (const ShippedFile& file : ShippedFiles()) {
        HANDLE handle = CreateFileW((InstallDir() + L"\\" + file.installed).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, handle);
        SetFileTime(handle, nullptr, nullptr, &marker);
        CloseHandle(handle);
    }
    const Snapshot before = Take();

    EXPECT_EQ(0u, Install(kShipped));
    ExpectUnchanged(before, Take());
    EXPECT_EQ(1u, Entries().size());
}

// Repair as administrators run it. Programs and Features' Repair reinstalls
// from the cached package by product code whatever is missing or damaged
// (msiexec /fpecms); msiexec /fa reinstalls every file. Wine's msiexec does
// not take /f (it only prints a fixme), so /fa is also run in the form its
// options stand for, REINSTALL=ALL REINSTALLMODE=amus, which msiexec passes
// on to the same engine on either system.
struct Repair {
    const wchar_t* name;
    DWORD mode;  // MsiReinstallProduct's, 0: msiexec with the properties
};
constexpr Repair kRepairs[] = {
    {L"Programs and Features Repair (/fpecms)",
     REINSTALLMODE_FILEMISSING | REINSTALLMODE_FILEEQUALVERSION | REINSTALLMODE_FILEVERIFY |
         REINSTALLMODE_MACHINEDATA | REINSTALLMODE_SHORTCUT},
    {L"msiexec /fa {product code}",
     REINSTALLMODE_FILEREPLACE | REINSTALLMODE_MACHINEDATA | REINSTALLMODE_USERDATA | REINSTALLMODE_SHORTCUT},
    {L"msiexec /i package REINSTALL=ALL REINSTALLMODE=amus", 0},
};

UINT RunRepair(const Repair& repair, const std::wstring& productCode) {
    if (repair.mode == 0) return Msiexec(L"/i \"" + kShipped.msi + L"\" REINSTALL=ALL REINSTALLMODE=amus /qn");
    const INSTALLUILEVEL previous = MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    const UINT result = MsiReinstallProductW(productCode.c_str(), repair.mode);
    MsiSetInternalUI(previous, nullptr);
    return result;
}

TEST_F(Installer, RepairRestoresDeletedFilesAndLeavesTheSettingsAlone) {
    const Settings settings;
    ASSERT_TRUE(settings.Ok());
    ASSERT_EQ(0u, Install(kShipped));
    ASSERT_EQ(1u, Entries().size());
    const std::wstring productCode = Entries()[0].productCode;
    const std::string before = Export(L"HKEY_LOCAL_MACHINE\\Software\\Oravel");

    for (const Repair& repair : kRepairs) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(repair.name)));
        for (const wchar_t* name : {L"QuilletAdminFileMgr.dll", L"Tools\\quillet-journal.exe"})
            ASSERT_TRUE(DeleteFileW((InstallDir() + L"\\" + name).c_str())) << testing::PrintToString(name);

        EXPECT_EQ(0u, RunRepair(repair, productCode));
        for (const ShippedFile& file : ShippedFiles())
            EXPECT_TRUE(SameFile(InstallDir() + L"\\" + file.installed, file.built)) << testing::PrintToString(file.installed);
        EXPECT_EQ(before, Export(L"HKEY_LOCAL_MACHINE\\Software\\Oravel")) << "settings after repair";
        ASSERT_EQ(1u, Entries().size());
        EXPECT_EQ(kShipped.version, Entries()[0].version);
    }
}

// The refusal as an administrator who runs the package by hand meets it: the
// installer's basic user interface shows the message box.
std::wstring RefusalShownByBasicUi(const Package& package, DWORD* exitCode) {
    uidriver::Process process;
    if (!uidriver::Start(kMsiexec, L"/i \"" + package.msi + L"\" /qb", L"", {}, process)) return L"(not started)";
    std::wstring text = L"(no message box)";
    for (;;) {
        HWND box = nullptr;
        for (const uidriver::Child& window : uidriver::TopLevelWindows(process.id))
            if (window.visible && window.className == L"#32770" && GetDlgItem(window.hwnd, uidriver::kMessageBoxTextId))
                box = window.hwnd;
        if (box) {
            text = uidriver::MessageBoxText(box);
            EXPECT_TRUE(uidriver::Answer(box, IDOK)) << uidriver::LastError();
            break;
        }
        if (WaitForSingleObject(process.handle, 50) == WAIT_OBJECT_0) break;
    }
    EXPECT_TRUE(uidriver::WaitExit(process, INFINITE, exitCode)) << uidriver::LastError();
    uidriver::Close(process);
    return text;
}

TEST_F(Installer, OlderVersionOverNewerIsRefusedWithTheMessageAndChangesNothing) {
    const Settings settings;
    ASSERT_TRUE(settings.Ok());
    ASSERT_EQ(0u, Install(kNewer));
    const Snapshot before = Take();

    // Windows answers 1603; Wine's msiexec another failure code.
    EXPECT_NE(0u, Install(kShipped)) << "silent downgrade";
    ExpectUnchanged(before, Take());

    DWORD exitCode = 0;
    EXPECT_EQ(kDowngradeMessage, RefusalShownByBasicUi(kShipped, &exitCode));
    EXPECT_NE(0u, exitCode);
    ExpectUnchanged(before, Take());
    ASSERT_EQ(1u, Entries().size());
    EXPECT_EQ(kNewer.version, Entries()[0].version);
}

} // namespace
