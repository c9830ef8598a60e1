// The two product library bindings against the stand-ins, under Wine: every
// operation with the library present, absent and lacking its export.
#include "OVCliIF.h"
#include "OVGinaIF.h"
#include "ProductLibrary.h"
#include "StandInControl.h"
#include "WinLogonEnv.h"
#include "export/ExportFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace standin_test;

namespace {

const HWND kOwner = reinterpret_cast<HWND>(0x1234);

enum class Build { Absent, Full, LacksA, LacksB };

std::wstring CliBuild(Build build) {
    switch (build) {
    case Build::Full: return WinPath(STANDIN_OVCLIIF);
    case Build::LacksA: return WinPath(STANDIN_OVCLIIF_LACKS_A);
    case Build::LacksB: return WinPath(STANDIN_OVCLIIF_LACKS_B);
    // Build::Absent maps to an empty path, the same empty value that TearDown passes to Place.
    default: return {};
    }
}

std::wstring GinaBuild(Build build) {
    switch (build) {
    case Build::Full: return WinPath(STANDIN_OVGINAIF);
    case Build::LacksA: return WinPath(STANDIN_OVGINAIF_LACKS_A);
    case Build::LacksB: return WinPath(STANDIN_OVGINAIF_LACKS_B);
    default: return {};
    }
}

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStore();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        log_ = std::wstring(temp) + L"bindings-standin.log";
        UseLog(log_);
    }
    // Clears both library slots and the store, so the next test installs its own builds.
    void TearDown() override {
        Place(L"ovcliif.dll", {});
        Place(L"ovginaif.dll", {});
        ResetStore();
        DeleteFileW(log_.c_str());
    }
    static void Install(Build cli, Build gina) {
        ASSERT_TRUE(Place(L"ovcliif.dll", CliBuild(cli)));
        ASSERT_TRUE(Place(L"ovginaif.dll", GinaBuild(gina)));
    }

    std::wstring log_;
};

// One operation of a binding: its export, the call, and its "missing" result.
struct Operation {
    const char* library;
    const char* exportName;
    Build lackingBuild;  // the partial build without this export
    // The absent-library test confirms this value: when nothing is loaded it is -1 for most
    // operations and 0 for the yes/no and count calls.
    int missing;
    std::function<int()> call;
};

std::vector<Operation> AllOperations() {
    // These are static so the lambdas, which capture nothing, can still hand out buffers that
    // outlive each call.
    static int device = 0, value = 0;
    static wchar_t password[kPasswordChars];
    static char drive[8];
    return {
        {"ovcliif", "DetectDevice", Build::LacksA, -1, [] { return COVCliIF().DetectDevice(kOwner, 1); }},
        {"ovcliif", "SelectDevice", Build::LacksB, -1, [] { return COVCliIF().SelectDevice(kOwner, &device); }},
        {"ovcliif", "GetCurrentDevice", Build::LacksA, -1, [] { return COVCliIF().GetCurrentDevice(kOwner, &device); }},
        {"ovcliif", "DeleteUserProfile", Build::LacksB, -1,
         [] { return COVCliIF().DeleteUserProfile(kOwner, L"alice", kProfileCertificate); }},
        {"ovcliif", "IsWellknownUser", Build::LacksA, 0, [] { return COVCliIF().IsWellknownUser(L"Guest"); }},
        {"ovcliif", "GetDriveLetter", Build::LacksB, 0, [] { return COVCliIF().GetDriveLetter(drive); }},
        {"ovginaif", "CheckClientConfig", Build::LacksA, -1, [] { return COVGinaIF().CheckClientConfig(); }},
        {"ovginaif", "SetupClientConfig", Build::LacksB, 0, [] { return COVGinaIF().SetupClientConfig(kOwner); }},
        {"ovginaif", "SetupWinlogonConfig", Build::LacksB, 0, [] { return COVGinaIF().SetupWinlogonConfig(kOwner); }},
        {"ovginaif", "SelectDevice", Build::LacksA, -1, [] { return COVGinaIF().SelectDevice(kOwner, &device); }},
        {"ovginaif", "GetWinLogonPassword", Build::LacksA, -1,
         [] { return COVGinaIF().GetWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1, password); }},
        {"ovginaif", "SetWinLogonPassword", Build::LacksB, -1,
         [] { return COVGinaIF().SetWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1, L"pw"); }},
        {"ovginaif", "SetWinLogonPasswordEx", Build::LacksB, -1,
         [] { return COVGinaIF().SetWinLogonPasswordEx(kOwner, L"alice", L"Windows Logon", 1, L"pw"); }},
        {"ovginaif", "DeleteWinLogonPassword", Build::LacksA, -1,
         [] { return COVGinaIF().DeleteWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1); }},
        {"ovginaif", "IsUserAuthorized", Build::LacksB, -1,
         [] { return COVGinaIF().IsUserAuthorized(kOwner, L"alice", L"ParvionManager", 1, &value); }},
        {"ovginaif", "IsWellknownUser", Build::LacksA, 0, [] { return COVGinaIF().IsWellknownUser(L"Guest"); }},
    };
}

std::string Qualified(const Operation& op) { return std::string(op.library) + "!" + op.exportName; }

} // namespace

TEST_F(StandInTest, LibraryAbsentGivesTheMissingResultOfEveryOperation) {
    Install(Build::Absent, Build::Absent);
    for (const Operation& op : AllOperations()) EXPECT_EQ(op.call(), op.missing) << op.exportName;
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(StandInTest, LibraryWithoutTheExportFailsOnlyThatOperation) {
    // The same run for each partial build. Every export is forced to 4711, so an export that is
    // present returns 4711 and one that is lacking returns the missing value.
    for (Build lacking : {Build::LacksA, Build::LacksB}) {
        Install(lacking, lacking);
        for (const Operation& op : AllOperations()) {
            Force(op.library, op.exportName, 4711);
            const int result = op.call();
            if (op.lackingBuild == lacking) {
                EXPECT_EQ(result, op.missing) << op.exportName;
                EXPECT_TRUE(Calls(Qualified(op)).empty()) << op.exportName;
            } else {
                EXPECT_EQ(result, 4711) << op.exportName;  // the others keep working
            }
        }
        // The store is cleared between the two builds, and the log is pointed at the file again,
        // as SetUp does.
        ResetStore();
        UseLog(log_);
    }
}

TEST_F(StandInTest, LibraryPresentPassesEveryResultThroughUnchanged) {
    Install(Build::Full, Build::Full);
    // Eight forced values, INT_MIN among them. Each operation is called once per value, so each
    // must log exactly 8 calls.
    for (int forced : {0, 1, -1, -3, -20, -5, 4711, INT_MIN}) {
        for (const Operation& op : AllOperations()) {
            Force(op.library, op.exportName, forced);
            EXPECT_EQ(op.call(), forced) << op.exportName << " forced " << forced;
        }
    }
    for (const Operation& op : AllOperations()) EXPECT_EQ(Calls(Qualified(op)).size(), 8u) << op.exportName;
}

TEST_F(StandInTest, LibraryInstalledOrRemovedBetweenCallsIsHonoured) {
    Install(Build::Absent, Build::Absent);
    EXPECT_EQ(COVGinaIF().CheckClientConfig(), -1);
    Install(Build::Full, Build::Full);
    SetDword("", "ClientConfigured", 1);
    EXPECT_EQ(COVGinaIF().CheckClientConfig(), 0);
    Install(Build::Absent, Build::Absent);
    EXPECT_EQ(COVGinaIF().CheckClientConfig(), -1);
}

TEST_F(StandInTest, DeviceOperations) {
    Install(Build::Full, Build::Full);
    SetText("", "Devices", "3;5");
    SetDword("", "CurrentDevice", 5);

    int device = 0;
    EXPECT_EQ(COVCliIF().GetCurrentDevice(kOwner, &device), 0);
    EXPECT_EQ(device, 5);
    EXPECT_EQ(COVCliIF().SelectDevice(kOwner, &device), 0);
    EXPECT_EQ(device, 3);
    EXPECT_EQ(COVGinaIF().SelectDevice(kOwner, &device), 0);
    EXPECT_EQ(device, 5);
    EXPECT_EQ(COVCliIF().DetectDevice(kOwner, 3), 0);
    EXPECT_NE(COVCliIF().DetectDevice(kOwner, 4), 0);

    // A cancelled selection returns -1 and leaves the caller's device at its previous value of 5.
    SetDword("", "SelectAnswer", static_cast<DWORD>(-1));
    EXPECT_EQ(COVCliIF().SelectDevice(kOwner, &device), -1);
    EXPECT_EQ(device, 5);

    ASSERT_EQ(Calls("ovcliif!DetectDevice").size(), 2u);
    EXPECT_EQ(Calls("ovcliif!DetectDevice")[0], "ovcliif!DetectDevice(0x00001234, 3) = 0");
}

TEST_F(StandInTest, GetCurrentDeviceLeavesTheDeviceWhenTheLibraryDoesNotWriteIt) {
    Install(Build::Full, Build::Full);
    // With no devices the call fails and the output stays 0. Even a forced success writes nothing,
    // so the caller's value is kept.
    SetText("", "Devices", "");
    int device = 0;
    EXPECT_EQ(COVCliIF().GetCurrentDevice(kOwner, &device), -1);
    EXPECT_EQ(device, 0);
    Force("ovcliif", "GetCurrentDevice", 0);
    EXPECT_EQ(COVCliIF().GetCurrentDevice(kOwner, &device), 0);
    EXPECT_EQ(device, 0);
}

TEST_F(StandInTest, DeleteUserProfileAlwaysNamesTheProviderAndTheKind) {
    Install(Build::Full, Build::Full);
    SetDword("Profiles\\bob", "Certificate", 1);
    SetDword("Profiles\\bob", "PrivateKey", 1);
    // The kinds certificate and private key are logged as 0 and 1, each with the same provider
    // name. Deleting the certificate a second time finds nothing and gives -20.
    EXPECT_EQ(COVCliIF().DeleteUserProfile(kOwner, L"bob", kProfileCertificate), 0);
    EXPECT_EQ(COVCliIF().DeleteUserProfile(kOwner, L"bob", kProfilePrivateKey), 0);
    EXPECT_EQ(COVCliIF().DeleteUserProfile(kOwner, L"bob", kProfileCertificate), -20);
    const auto calls = Calls("ovcliif!DeleteUserProfile");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "ovcliif!DeleteUserProfile(0x00001234, \"bob\", \"CryptoServiceProvider\", 0) = 0");
    EXPECT_EQ(calls[1], "ovcliif!DeleteUserProfile(0x00001234, \"bob\", \"CryptoServiceProvider\", 1) = 0");
    EXPECT_EQ(calls[2], "ovcliif!DeleteUserProfile(0x00001234, \"bob\", \"CryptoServiceProvider\", 0) = -20");
}

TEST_F(StandInTest, NamesTooLongForTheLibraryBuffersAreRefusedNeverCut) {
    Install(Build::Full, Build::Full);
    const std::wstring name63(63, L'a'), name64(64, L'a'), name65(65, L'a');
    // The well-known test's buffer holds 63 bytes of text.
    EXPECT_EQ(COVCliIF().IsWellknownUser(name64.c_str()), 0);
    EXPECT_EQ(COVGinaIF().IsWellknownUser(name64.c_str()), 0);
    EXPECT_TRUE(Calls("ovcliif!IsWellknownUser").empty());
    EXPECT_TRUE(Calls("ovginaif!IsWellknownUser").empty());
    COVCliIF().IsWellknownUser(name63.c_str());
    EXPECT_EQ(Calls("ovcliif!IsWellknownUser").size(), 1u);

    // The other user name buffers hold 64 bytes.
    EXPECT_EQ(COVCliIF().DeleteUserProfile(kOwner, name64.c_str(), 0), -20);
    EXPECT_EQ(COVCliIF().DeleteUserProfile(kOwner, name65.c_str(), 0), -1);
    EXPECT_EQ(Calls("ovcliif!DeleteUserProfile").size(), 1u);
    EXPECT_EQ(COVGinaIF().SetWinLogonPassword(kOwner, name65.c_str(), L"Windows Logon", 1, L"pw"), -3);
    EXPECT_TRUE(Calls("ovginaif!SetWinLogonPassword").empty());
}

TEST_F(StandInTest, WellKnownUsersFollowTheProductList) {
    Install(Build::Full, Build::Full);
    for (const wchar_t* user : {L"Guest", L"administrator", L"IUSR_WEB01"}) {
        EXPECT_NE(COVCliIF().IsWellknownUser(user), 0);
        EXPECT_NE(COVGinaIF().IsWellknownUser(user), 0);
    }
    EXPECT_EQ(COVCliIF().IsWellknownUser(L"alice"), 0);
    EXPECT_EQ(COVGinaIF().IsWellknownUser(L""), 0);
}

TEST_F(StandInTest, GetDriveLetterGivesATerminatedLetter) {
    Install(Build::Full, Build::Full);
    // The buffer is filled with 'x' first, so a passing STREQ shows that the binding wrote the
    // terminator after the letter.
    char drive[8] = "xxxxxxx";
    SetText("", "FlashDrive", "F");
    EXPECT_EQ(COVCliIF().GetDriveLetter(drive), 1);
    EXPECT_STREQ(drive, "F");
}

TEST_F(StandInTest, PasswordsAreKeptPerUserAndLocalFlag) {
    Install(Build::Full, Build::Full);
    COVGinaIF gina;
    // The local flag 1 and the domain flag 0 keep two separate passwords for the same user.
    // Deleting one leaves the other, and a second delete gives -20.
    EXPECT_EQ(gina.SetWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1, L"local-secret"), 0);
    EXPECT_EQ(gina.SetWinLogonPasswordEx(kOwner, L"alice", L"Windows Logon", 0, L"domain-secret"), 0);

    wchar_t password[kPasswordChars];
    EXPECT_EQ(gina.GetWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1, password), 0);
    EXPECT_STREQ(password, L"local-secret");
    EXPECT_EQ(gina.GetWinLogonPassword(kOwner, L"alice", L"Windows Logon", 0, password), 0);
    EXPECT_STREQ(password, L"domain-secret");

    EXPECT_EQ(gina.DeleteWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1), 0);
    EXPECT_EQ(gina.GetWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1, password), -20);
    EXPECT_EQ(gina.DeleteWinLogonPassword(kOwner, L"alice", L"Windows Logon", 1), -20);
    EXPECT_EQ(gina.GetWinLogonPassword(kOwner, L"alice", L"Windows Logon", 0, password), 0);
    EXPECT_TRUE(HasValue("Profiles\\alice", "Certificate"));  // the Ex form enrols the user
}

TEST_F(StandInTest, ReservedArgumentIsEmptyAndPasswordBufferIs128Bytes) {
    Install(Build::Full, Build::Full);
    COVGinaIF gina;
    wchar_t password[kPasswordChars];
    int value = 0;
    gina.SetWinLogonPassword(kOwner, L"carol", L"Windows Logon", 1, L"pw1");
    gina.SetWinLogonPasswordEx(kOwner, L"carol", L"Windows Logon", 0, L"pw2");
    gina.GetWinLogonPassword(kOwner, L"carol", L"Windows Logon", 1, password);
    gina.DeleteWinLogonPassword(kOwner, L"carol", L"Windows Logon", 0);
    gina.IsUserAuthorized(kOwner, L"carol", L"ParvionManager", 1, &value);
    gina.SetupClientConfig(kOwner);
    gina.SetupWinlogonConfig(kOwner);

    // Each password call is logged with an empty third argument after the user name.
    const std::string head = "(0x00001234, \"carol\", \"\", ";
    EXPECT_EQ(Calls("ovginaif!SetWinLogonPassword"),
              std::vector<std::string>{"ovginaif!SetWinLogonPassword" + head + "\"Windows Logon\", 1, \"pw1\") = 0"});
    EXPECT_EQ(Calls("ovginaif!SetWinLogonPasswordEx"),
              std::vector<std::string>{"ovginaif!SetWinLogonPasswordEx" + head + "\"Windows Logon\", 0, \"pw2\") = 0"});
    ASSERT_EQ(Calls("ovginaif!GetWinLogonPassword").size(), 1u);
    const std::string get = Calls("ovginaif!GetWinLogonPassword")[0];
    EXPECT_EQ(get.rfind("ovginaif!GetWinLogonPassword" + head + "\"Windows Logon\", 1, 0x", 0), 0u) << get;
    // The fetch passes a buffer pointer and a size of 128.
    EXPECT_NE(get.find(", 128) = 0"), std::string::npos) << get;
    EXPECT_EQ(Calls("ovginaif!DeleteWinLogonPassword"),
              std::vector<std::string>{"ovginaif!DeleteWinLogonPassword" + head + "\"Windows Logon\", 0) = 0"});
    ASSERT_EQ(Calls("ovginaif!IsUserAuthorized").size(), 1u);
    // IsUserAuthorized is logged with 0 before the flag 1, and it writes 1 to the output value.
    EXPECT_EQ(Calls("ovginaif!IsUserAuthorized")[0].rfind(
                  "ovginaif!IsUserAuthorized" + head + "\"ParvionManager\", 0, 1, 0x", 0), 0u);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Calls("ovginaif!SetupClientConfig"),
              std::vector<std::string>{"ovginaif!SetupClientConfig(0x00001234, 1) = 1"});
    EXPECT_EQ(Calls("ovginaif!SetupWinlogonConfig"),
              std::vector<std::string>{"ovginaif!SetupWinlogonConfig(0x00001234, 1) = 1"});
}

TEST_F(StandInTest, PasswordBeyond127BytesIsRefusedNeverCut) {
    Install(Build::Full, Build::Full);
    COVGinaIF gina;
    const std::wstring longest(127, L'p'), tooLong(128, L'p');
    // 128 characters are refused with -3 before any call, by both setters. 127 characters are
    // stored and read back whole.
    EXPECT_EQ(gina.SetWinLogonPasswordEx(kOwner, L"dave", L"Windows Logon", 1, tooLong.c_str()), -3);
    EXPECT_EQ(gina.SetWinLogonPassword(kOwner, L"dave", L"Windows Logon", 1, tooLong.c_str()), -3);
    EXPECT_TRUE(Calls("ovginaif!SetWinLogonPasswordEx").empty());
    EXPECT_TRUE(Calls("ovginaif!SetWinLogonPassword").empty());

    EXPECT_EQ(gina.SetWinLogonPassword(kOwner, L"dave", L"Windows Logon", 1, longest.c_str()), 0);
    wchar_t password[kPasswordChars];
    EXPECT_EQ(gina.GetWinLogonPassword(kOwner, L"dave", L"Windows Logon", 1, password), 0);
    EXPECT_EQ(std::wstring(password), longest);
}

TEST_F(StandInTest, PasswordFillingTheWholeBufferStaysInsideIt) {
    Install(Build::Full, Build::Full);
    Force("ovginaif", "GetWinLogonPassword", 0);
    // The library is forced to return 200 characters. The caller's buffer has 8 extra '#'
    // characters after kPasswordChars, so any write past the buffer would show.
    SetText("Force\\ovginaif", "GetWinLogonPassword.Out", std::string(200, 'q').c_str());
    wchar_t password[kPasswordChars + 8];
    wmemset(password, L'#', kPasswordChars + 8);
    EXPECT_EQ(COVGinaIF().GetWinLogonPassword(kOwner, L"erin", L"Windows Logon", 1, password), 0);
    // The result is 127 characters, the buffer's capacity less the terminator, and none of the 8
    // guard characters is changed.
    EXPECT_EQ(std::wstring(password), std::wstring(127, L'q'));
    for (int i = kPasswordChars; i < kPasswordChars + 8; ++i) EXPECT_EQ(password[i], L'#');
}

TEST_F(StandInTest, LocalFlagComparesTheComputerNameOnly) {
    const std::wstring computer = ComputerName();
    ASSERT_FALSE(computer.empty());
    std::wstring lower = computer;
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    // The flag is 1 for the computer name with the suffix, with the entry text, or in lower case.
    // It is 0 for another domain, for the name one character short, and for empty text.
    EXPECT_EQ(LocalFlag((computer + L" (this computer)").c_str()), 1);
    EXPECT_EQ(LocalFlag(LocalEntryText().c_str()), 1);
    EXPECT_EQ(LocalFlag(lower.c_str()), 1);
    EXPECT_EQ(LocalFlag(L"OTHERDOMAIN"), 0);
    EXPECT_EQ(LocalFlag(computer.substr(0, computer.size() - 1).c_str()), 0);
    EXPECT_EQ(LocalFlag(L""), 0);
}

// The file manager makes user-writable folders the current directory: a
// library planted there must not be loaded in place of the product's.
TEST_F(StandInTest, LibraryPlantedInTheCurrentDirectoryIsNotLoaded) {
    Install(Build::Absent, Build::Absent);
    wchar_t temp[MAX_PATH] = {}, previous[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring planted = std::wstring(temp) + L"bindings-planted";
    CreateDirectoryW(planted.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(CliBuild(Build::Full).c_str(), (planted + L"\\ovcliif.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(GinaBuild(Build::Full).c_str(), (planted + L"\\ovginaif.dll").c_str(), FALSE));
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(planted.c_str());

    // Without the exclusion the planted library is found.
    SetDllDirectoryW(nullptr);
    HMODULE reachable = LoadLibraryW(L"ovcliif.dll");
    EXPECT_NE(reachable, nullptr);
    if (reachable) FreeLibrary(reachable);
    LogLines();

    int device = 0;
    // The bindings still report the library as absent and log nothing. The planted copies in the
    // current directory are never used, and GetDriveLetter's path is checked the same way.
    EXPECT_EQ(COVCliIF().GetCurrentDevice(kOwner, &device), -1);
    EXPECT_EQ(COVGinaIF().CheckClientConfig(), -1);
    char drive[8] = "";
    EXPECT_EQ(COVCliIF().GetDriveLetter(drive), 0);  // the ANSI loader too
    EXPECT_TRUE(LogLines().empty());

    SetCurrentDirectoryW(previous);
    DeleteFileW((planted + L"\\ovcliif.dll").c_str());
    DeleteFileW((planted + L"\\ovginaif.dll").c_str());
    RemoveDirectoryW(planted.c_str());
}

// UTF-16 text that becomes ANSI bytes in a file or a product call: a character
// the code page lacks becomes "?", never a best-fit look-alike that names
// another account ("Ąnna" is not "Anna", "Ω" is not "O").
TEST(AnsiConversion, NoBestFitInEitherCodePage) {
    struct Case {
        UINT codePage;
        const wchar_t* text;
        std::string bytes;
    };
    // 1252 is checked with text outside the code page, which must become "?", and with text inside
    // it, which is kept. 932 is checked the same way.
    const Case cases[] = {
        {1252, L"\u0104nna", "?nna"},
        {1252, L"\u03A9", "?"},
        {1252, L"\u2260", "?"},                     // best fit "="
        {1252, L"Ren\u00E9e \u00A5", "Ren\xE9" "e \xA5"},  // in the code page: kept
        {932, L"\u0104nna", "?nna"},
        {932, L"Ren\u00E9e", "Ren?e"},             // best fit "e"
        {932, L"\u00A5", "?"},                     // best fit "\"
        {932, L"\u03A9\uFF71\u65E5", "\x83\xB6\xB1\x93\xFA"},  // in the code page: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.codePage << " " << c.bytes);
        const int length = static_cast<int>(wcslen(c.text));
        char out[64] = {};
        // A failure returns 0 or less and is compared as empty text.
        const int n = WideToCodePage(c.codePage, c.text, length, out, sizeof out);
        EXPECT_EQ(std::string(out, n > 0 ? n : 0), c.bytes);
        // The template writer's conversion is the same.
        EXPECT_EQ(exportfiles::Narrow(c.text, c.codePage), c.bytes);
    }
    // The product calls' conversion, in the system's own code page.
    char name[65];
    // The product-call conversion uses the system code page and must turn the character it lacks
    // into "?" as well.
    ASSERT_TRUE(ToAnsi(L"\u0104nna", name, sizeof name));
    EXPECT_STREQ(name, "?nna");
}
