// The shell's own pieces against Wine's real files, code pages and registry:
// user data files read in the chosen language's code page, the well-known
// list's store, and the rules with the system's text handling.
#include "CredentialFixture.h"
#include "Framework.h"
#include "PWValidateFunc.h"
#include "WellKnownStore.h"

#include <gtest/gtest.h>

namespace {

using credtest::SavedTree;

// Resource languages for the reader, which decodes each row in the code page of whichever of these
// is set when it reads.
constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

class UserDataFileOnDisk : public ::testing::Test {
protected:
    // TearDown runs even after a failed ASSERT, so English is always put back for the tests that
    // follow in the same process, and each test's file is removed.
    void TearDown() override {
        fw::Module::Current().SetResourceLanguage(kEnglish);
        DeleteFileW(path_.c_str());
    }
    std::wstring path_ = credtest::TempDir() + L"pv-win32-users.csv";
};

// Every case writes raw bytes, then expects exactly one record. In the last case the final field
// ends on a lone lead byte, so only the user name is compared, and the row is flagged unreadable
// instead of the read failing.
TEST_F(UserDataFileOnDisk, RowsAreReadInTheCodePageOfTheChosenLanguage) {
    struct Case {
        const char* what;
        LANGID language;
        std::string bytes;
        std::wstring user, info;
        bool unreadable;
    };
    const Case cases[] = {
        {"English: code page 1252", kEnglish, "1,Jos\xE9,pw,Caf\xE9\r\n", L"Jos\u00E9", L"Caf\u00E9", false},
        {"Japanese: code page 932", kJapanese, "1,\x8E\x52\x93\x63,pw,\x89\x63\x8B\xC6\x95\x94\r\n", L"\u5C71\u7530",
         L"\u55B6\u696D\u90E8", false},
        {"Japanese: a lead byte without its trail", kJapanese, "1,yamada,pw,\x89\r\n", L"yamada", L"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the reader is built and before the file is written, so the row is decoded
        // with this case's code page.
        fw::Module::Current().SetResourceLanguage(c.language);
        ASSERT_TRUE(credtest::WriteFileBytes(path_, c.bytes));
        CPWValidateFunc run;
        run.SetFilePath(path_.c_str());
        // CountRecords is called first, then ReadNextRecord, which returns 0 once the row has been
        // read.
        ASSERT_EQ(run.CountRecords(), 1);
        ASSERT_EQ(run.ReadNextRecord(), 0);
        // The record's strings are compared by reinterpreting their characters as wchar_t.
        EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(run.Record().UserName().c_str())), c.user);
        if (!c.unreadable) {
            EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(run.Record().UserInfo().c_str())), c.info);
        }
        EXPECT_EQ(run.Record().RowUnreadable(), c.unreadable);
    }
}

TEST_F(UserDataFileOnDisk, AFileHeldOpenForWritingIsStillRead) {
    ASSERT_TRUE(credtest::WriteFileBytes(path_, "1,taro,pw\n2,hanako,pw\n"));
    // A second handle keeps write access, with read and write shared. The counts below come out
    // right only if the reader's own open also allows another writer.
    HANDLE writer = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CPWValidateFunc run;
    run.SetFilePath(path_.c_str());
    EXPECT_EQ(run.CountRecords(), 2);
    EXPECT_EQ(run.ReadNextRecord(), 0);
    // Closed only after both reads, so the writer is open the whole time the file is read.
    CloseHandle(writer);
}

TEST(SystemRules, NamesAndPasswordsWithTheSystemsTextHandling) {
    // The limits, traced: 64 characters pass and 65 give -2 (too long). A tab or a full-width
    // question mark gives -3 (forbidden). Passwords pass up to 127 characters and give -2 at 128,
    // and they may hold space, comma, equals and backslash.
    EXPECT_EQ(CPWValidateFunc::CheckUserName(std::wstring(64, L'a')), 0);
    EXPECT_EQ(CPWValidateFunc::CheckUserName(std::wstring(65, L'a')), -2);
    EXPECT_EQ(CPWValidateFunc::CheckUserName(L"a\tb"), -3);
    EXPECT_EQ(CPWValidateFunc::CheckUserName(L"a\uFF1Fb"), -3);
    EXPECT_EQ(CPWValidateFunc::CheckPassword(L"pass\tword"), -3);
    EXPECT_EQ(CPWValidateFunc::CheckPassword(L"a b,c=d\\e"), 0);
    EXPECT_EQ(CPWValidateFunc::CheckPassword(std::wstring(127, L'x')), 0);
    EXPECT_EQ(CPWValidateFunc::CheckPassword(std::wstring(128, L'x')), -2);
    // Characters without a form in the system's ANSI code page would reach
    // the logon product as look-alikes or question marks.
    const bool japanese = GetACP() == 932;
    // The name is chosen so that it falls outside the running ANSI code page: a Latin name with an
    // accent under 932, a Japanese name under any other code page.
    EXPECT_EQ(CPWValidateFunc::CheckUserName(japanese ? L"Jos\u00E9" : L"\u5C71\u7530"), -3);
    // A C1 control passes the printable test but has no form in 1252 or 932.
    EXPECT_EQ(CPWValidateFunc::CheckUserName(L"a\u0085b"), -3);
}

class WellKnownStore : public ::testing::Test {
protected:
    // Snapshots the whole subtree before each test and restores it afterwards, so the deletes and
    // writes below do not reach other tests in the shared prefix.
    SavedTree oravel_{L"Software\\Oravel"};
    static constexpr const wchar_t* kDefault =
        L"Administrator;Guest;IUSR_;IWAM_;VUSR_;SQLDebugger;krbtgt;TsInternetUser;HelpAssistant";
};

TEST_F(WellKnownStore, ReadsTheValueOrTheDefaultList) {
    // With the key absent, a read yields the default list, and a write returns 0 without creating
    // the key.
    credtest::DeleteTree(credtest::kGinaKey);
    EXPECT_EQ(ReadWellKnownUsers(), kDefault);
    EXPECT_EQ(WriteWellKnownUsers(L"svc;"), 0);
    EXPECT_FALSE(credtest::KeyExists(credtest::kGinaKey));  // never created

    ASSERT_TRUE(credtest::CreateKey(credtest::kGinaKey));
    // The key exists but the value does not: still the default list.
    EXPECT_EQ(ReadWellKnownUsers(), kDefault);
    // A write returns 1 once stored. An empty value is kept and read back as empty.
    ASSERT_EQ(WriteWellKnownUsers(L""), 1);
    EXPECT_EQ(ReadWellKnownUsers(), L"");  // empty, not the default
    ASSERT_EQ(WriteWellKnownUsers(L"Guest;svc_backup;"), 1);
    EXPECT_EQ(ReadWellKnownUsers(), L"Guest;svc_backup;");
    // A value of DWORD type counts as no list, so the default comes back.
    ASSERT_TRUE(credtest::SetDword(credtest::kGinaKey, L"WellknownUserList", 7));
    EXPECT_EQ(ReadWellKnownUsers(), kDefault);
}

} // namespace
