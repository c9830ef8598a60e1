// Setting a Windows account's password, against the stand-in netapi32 that
// this program loads in place of Wine's (see CMakeLists.txt).
#include "StandInControl.h"
#include "WinLogonEnv.h"

#include <gtest/gtest.h>

using namespace standin_test;

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class WinPassword : public ::testing::Test {
protected:
    void SetUp() override {
        HMODULE netapi = GetModuleHandleW(L"netapi32.dll");
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(netapi, path, MAX_PATH);
        ASSERT_EQ(_wcsicmp(path, (ProgramDir() + L"netapi32.dll").c_str()), 0) << "the stand-in must be loaded";
        // Each test starts with HKLM\Software\ParvionStandIn absent, so a result forced in an
        // earlier test cannot change this one.
        ResetStore();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        log_ = std::wstring(temp) + L"bindings-netapi.log";
        UseLog(log_);
        // Used to build the expected server argument "\\NAME" of a local NetUserSetInfo call.
        computer_ = Narrow(ComputerName());
    }
    void TearDown() override {
        // Removes forced results and the log so that the next test starts from an empty store and
        // an empty log.
        ResetStore();
        DeleteFileW(log_.c_str());
    }
    std::wstring log_;
    std::string computer_;
};

} // namespace

TEST_F(WinPassword, LocalEntrySetsTheLocalAccountWithoutAskingForADomainController) {
    // The local entry sets the password at level 1003 on "\\" plus this computer's name, and no
    // domain controller is looked up.
    EXPECT_EQ(SetWindowsPassword(LocalEntryText().c_str(), L"alice", L"n3w"), 0u);
    EXPECT_TRUE(Calls("netapi32!NetGetDCName").empty());
    EXPECT_EQ(Calls("netapi32!NetUserSetInfo"),
              std::vector<std::string>{"netapi32!NetUserSetInfo(\"\\\\" + computer_ + "\", \"alice\", 1003, \"n3w\") = 0"});
}

TEST_F(WinPassword, ComputerNameInAnyCaseIsLocal) {
    std::wstring lower = ComputerName();
    for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
    // The lower-cased computer name is expected to count as local, so the local choice cannot be a
    // case-sensitive comparison.
    EXPECT_EQ(SetWindowsPassword(lower.c_str(), L"bob", L"pw"), 0u);
    EXPECT_TRUE(Calls("netapi32!NetGetDCName").empty());
    ASSERT_EQ(Calls("netapi32!NetUserSetInfo").size(), 1u);
}

TEST_F(WinPassword, DomainAccountGoesToTheDomainController) {
    SetText("", "DomainController", "\\\\CORPDC7");
    EXPECT_EQ(SetWindowsPassword(L"CORP", L"carol", L"pw"), 0u);
    EXPECT_EQ(Calls("netapi32!NetGetDCName"),
              std::vector<std::string>{"netapi32!NetGetDCName(null, \"CORP\") -> \"\\\\CORPDC7\" = 0"});
    EXPECT_EQ(Calls("netapi32!NetUserSetInfo"),
              std::vector<std::string>{"netapi32!NetUserSetInfo(\"\\\\CORPDC7\", \"carol\", 1003, \"pw\") = 0"});
}

TEST_F(WinPassword, FailuresArePassedThrough) {
    Force("netapi32", "NetGetDCName", 2453);  // no domain controller found
    // The forced code 2453 reaches the caller unchanged, and the password is never set.
    EXPECT_EQ(SetWindowsPassword(L"CORP", L"dave", L"pw"), 2453u);
    EXPECT_TRUE(Calls("netapi32!NetUserSetInfo").empty());

    // The NetGetDCName force is still in place, but the local entry never asks for a domain
    // controller, so only the forced 2221 from NetUserSetInfo can come back.
    Force("netapi32", "NetUserSetInfo", 2221);  // no such user
    EXPECT_EQ(SetWindowsPassword(LocalEntryText().c_str(), L"dave", L"pw"), 2221u);
}
