// The export against Wine's real registry, files and registry editor.
#include "Driver.h"
#include "ExportCommand.h"
#include "ExportIds.h"
#include "Framework.h"
#include "TemplateFixtures.h"
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <set>
#include <string>

using namespace testing_export;
using uidriver::ReadBytes;

namespace {

// kOravel is the tree the product family reads. kBackup holds a copy of it for the length of one
// test.
const wchar_t* const kOravel = L"Software\\Oravel";
const wchar_t* const kBackup = L"Software\\PvExportTestBackup";

// Widens element by element. wchar_t is 16 bits on Windows, so surrogate halves pass through
// unchanged.
std::wstring W(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// CREATE_ALWAYS truncates any existing file. Failures are not reported, so callers check results
// through ReadBytes.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The set includes "." and "..", which the expected sets list as well. A missing folder gives an
// empty set.
std::set<std::wstring> FilesIn(const std::wstring& directory) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((directory + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.insert(data.cFileName); while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// The Windows temp folder is listed before and after an export, to catch temporary files that were
// left behind.
std::wstring WindowsTemp() {
    wchar_t windows[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\temp";
}

// Runs a program hidden and waits for it; its exit code.
DWORD RunAndWait(std::wstring commandLine) {
    // Returns ~0u when the process cannot start. A process still running after 60 s reports
    // STILL_ACTIVE, so a hung tool also fails an expected 0. commandLine is a copy because
    // CreateProcessW may write into the buffer.
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return ~0u;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = ~0u;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// Takes the product family's keys out of the way for a test and puts them
// back afterwards, so that other tests sharing the prefix keep their state.
class ExportTest : public ::testing::Test {
protected:
    // Moves any existing Oravel tree aside into kBackup, then removes it, so each test sees only
    // what Store writes. It also makes a temp folder named after the process id.
    void SetUp() override {
        fw::Module::Current().Init(nullptr);
        UseLanguage(9);
        // Clearing the backup first matters: RegCopyTreeW merges into an existing key, so
        // leftovers from an aborted run would otherwise be restored later.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kBackup);
        HKEY oravel = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kOravel, 0, KEY_READ, &oravel) == ERROR_SUCCESS) {
            HKEY backup = CreateKey(kBackup);
            // The copy has to succeed before the original is deleted; otherwise the original state
            // could not be put back in TearDown.
            ASSERT_EQ(RegCopyTreeW(oravel, nullptr, backup), ERROR_SUCCESS);
            RegCloseKey(backup);
            RegCloseKey(oravel);
            hadOravel_ = true;
        }
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOravel);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kOravel);

        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        dir_ = std::wstring(temp) + L"pv_export_test_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(dir_.c_str(), nullptr);
    }

    // Removes the test's folder and keys, copies the backup back only when SetUp found an Oravel
    // tree, then deletes the backup and returns to English.
    void TearDown() override {
        RemoveTree(dir_);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOravel);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kOravel);
        if (hadOravel_) {
            HKEY backup = nullptr, oravel = CreateKey(kOravel);
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBackup, 0, KEY_READ, &backup);
            RegCopyTreeW(backup, nullptr, oravel);
            RegCloseKey(backup);
            RegCloseKey(oravel);
        }
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kBackup);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBackup);
        UseLanguage(9);
    }

    // Goes through FilesIn, so "." and ".." are skipped explicitly before recursing.
    static void RemoveTree(const std::wstring& dir) {
        for (const auto& name : FilesIn(dir)) {
            if (name == L"." || name == L"..") continue;
            const std::wstring path = dir + L"\\" + name;
            if (GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
            else DeleteFileW(path.c_str());
        }
        RemoveDirectoryW(dir.c_str());
    }

    // Creates the key below HKEY_LOCAL_MACHINE, or opens it if it is already there, with full
    // access.
    static HKEY CreateKey(const std::wstring& path) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        return key;
    }

    // Stores a configuration below Software\Oravel, as the products' installation would.
    static void Store(const FakeSettings& settings) {
        for (const auto& [subkey, values] : settings.keys) {
            RegKey key(CreateKey(std::wstring(kOravel) + L"\\" + W(subkey)));
            for (const auto& [name, value] : values) {
                if (std::holds_alternative<std::uint32_t>(value)) {
                    const DWORD number = std::get<std::uint32_t>(value);
                    RegSetValueExW(key.get(), W(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                   sizeof number);
                } else {
                    WriteText(key.get(), W(name).c_str(), W(std::get<std::u16string>(value)).c_str());
                }
            }
        }
        if (settings.version != 0) {
            RegKey app(CreateKey(std::wstring(kOravel) + L"\\" + AppName()));
            WriteTemplateVersion(settings.version, app.get());
        }
    }

    // Resources and the C locale are switched together, so loaded strings and code-page
    // conversions agree. 9 is LANG_ENGLISH.
    static void UseLanguage(int primary) {
        const LANGID lang = MAKELANGID(primary, SUBLANG_DEFAULT);
        fw::Module::Current().SetResourceLanguage(lang);
        setlocale(LC_ALL, primary == LANG_JAPANESE ? "Japanese" : "English");
    }

    std::wstring Path(const wchar_t* name) const { return dir_ + L"\\" + name; }

    std::wstring dir_;
    bool hadOravel_ = false;
};

// ------------------------------------------------------------ template

struct TemplateCase {
    // The golden is a UTF-8 file name under PV_GOLDENS. codePage is the one the exported template
    // is expected to use.
    const char* golden;
    FakeSettings (*fixture)();
    int language;
    UINT codePage;
};

class TemplateExport : public ExportTest, public ::testing::WithParamInterface<TemplateCase> {};

// The golden text in the file's form: CR LF line ends, the language's code
// page, every character representable.
std::string ExpectedFileBytes(const std::string& utf8, UINT codePage) {
    // Converts the golden from UTF-8 to UTF-16, turns each LF into CR LF, then converts to the
    // code page without best-fit replacements. For example "a\nb" becomes the four bytes a CR LF b
    // in 1252.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    std::wstring crlf;
    for (wchar_t c : wide) {
        if (c == L'\n') crlf += L'\r';
        crlf += c;
    }
    BOOL lossy = FALSE;
    const int m = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, crlf.data(), static_cast<int>(crlf.size()),
                                      nullptr, 0, nullptr, &lossy);
    std::string bytes(m, '\0');
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, crlf.data(), static_cast<int>(crlf.size()), bytes.data(), m,
                        nullptr, &lossy);
    // lossy reports a character with no mapping, so a golden that could not be represented fails
    // here rather than comparing against replaced bytes.
    EXPECT_FALSE(lossy) << "a character of the golden text is missing from code page " << codePage;
    return bytes;
}

// The target is upper-case .ADM and already holds other bytes; the template replaces them whole.
TEST_P(TemplateExport, AdmNameInAnyCaseWritesTheTemplate) {
    const TemplateCase& c = GetParam();
    Store(c.fixture());
    UseLanguage(c.language);
    const std::wstring path = Path(L"config.ADM");
    WriteBytes(path, "an older file");

    EXPECT_EQ(ExportConfiguration(nullptr, path), IDS_TEMPLATE_DONE);
    const std::string golden = ReadBytes(std::wstring(PV_GOLDENS) + L"/" + std::wstring(c.golden, c.golden + std::strlen(c.golden)));
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadBytes(path), ExpectedFileBytes(golden, c.codePage));
}

// Dots in the golden names are replaced by '_' because gtest parameter names allow only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Goldens, TemplateExport,
    ::testing::Values(TemplateCase{"all_keys.en.adm", AllKeysWithValues, LANG_ENGLISH, 1252},
                      TemplateCase{"all_keys.ja.adm", AllKeysWithValues, LANG_JAPANESE, 932},
                      TemplateCase{"parvion_only.en.adm", OnlyParvionKeys, LANG_ENGLISH, 1252},
                      TemplateCase{"parvion_only.ja.adm", OnlyParvionKeys, LANG_JAPANESE, 932},
                      TemplateCase{"edge_values.en.adm", EdgeValues, LANG_ENGLISH, 1252},
                      TemplateCase{"edge_values.ja.adm", EdgeValues, LANG_JAPANESE, 932}),
    [](const auto& info) {
        std::string name = info.param.golden;
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

// Each case switches the resource language before loading, so one test checks both languages'
// tables.
TEST_F(ExportTest, StringsOfTheCommandInBothLanguages) {
    struct Case { int language; UINT id; const wchar_t* text; };
    const Case cases[] = {
        {LANG_ENGLISH, IDS_EXPORT_INCOMPLETE, L"Failed to export config. file 0004    "},
        {LANG_ENGLISH, IDS_ASSIGN_FILE_NAME, L"Assign correct file name."},
        {LANG_ENGLISH, IDS_TEMPLATE_DONE, L"Succeeded to export policy template    "},
        {LANG_ENGLISH, IDS_EXPORT_DONE, L"Configuration file is exported    "},
        {LANG_ENGLISH, IDS_FILTER_DEFINITIONS, L"Policy Definitions (*.admx)|*.admx|"},
        {LANG_JAPANESE, IDS_FILTER_DEFINITIONS, L"\u30dd\u30ea\u30b7\u30fc\u5b9a\u7fa9 (*.admx)|*.admx|"},
        {LANG_JAPANESE, IDS_EXPORT_INCOMPLETE,
         L"\u8a2d\u5b9a\u30d5\u30a1\u30a4\u30eb\u306e\u30a8\u30af\u30b9\u30dd\u30fc\u30c8\u306b\u5931\u6557\u3057"
         L"\u307e\u3057\u305f 0004\u3000\u3000"},
    };
    for (const auto& c : cases) {
        UseLanguage(c.language);
        EXPECT_EQ(fw::LoadStr(c.id), c.text) << c.id;
    }
}

// ------------------------------------------------------------ policy definitions

struct DefinitionsCase {
    const char* golden;
    FakeSettings (*fixture)();
    int language;  // of the user interface: the definitions carry both languages whatever it is
};

class DefinitionsExport : public ExportTest, public ::testing::WithParamInterface<DefinitionsCase> {};

// Joins with '/' the same way TemplateExport builds golden paths.
std::wstring Golden(const std::string& name) { return std::wstring(PV_GOLDENS) + L"/" + std::wstring(name.begin(), name.end()); }

// Whatever the interface language, a .ADMX target gives the definitions plus both .adml files,
// each byte-equal to its golden. The folder then holds only these entries, with no temporary
// files.
TEST_P(DefinitionsExport, AdmxNameInAnyCaseWritesDefinitionsAndBothLanguages) {
    const DefinitionsCase& c = GetParam();
    Store(c.fixture());
    UseLanguage(c.language);
    WriteBytes(Path(L"config.ADMX"), "an older file");

    EXPECT_EQ(ExportConfiguration(nullptr, Path(L"config.ADMX")), IDS_TEMPLATE_DONE);
    const std::string golden(c.golden);
    EXPECT_EQ(ReadBytes(Path(L"config.ADMX")), ReadBytes(Golden(golden + ".admx")));
    EXPECT_EQ(ReadBytes(Path(L"en-US\\config.adml")), ReadBytes(Golden(golden + ".en-US.adml")));
    EXPECT_EQ(ReadBytes(Path(L"ja-JP\\config.adml")), ReadBytes(Golden(golden + ".ja-JP.adml")));
    EXPECT_EQ(FilesIn(dir_), (std::set<std::wstring>{L".", L"..", L"config.ADMX", L"en-US", L"ja-JP"}));
}

INSTANTIATE_TEST_SUITE_P(Goldens, DefinitionsExport,
    ::testing::Values(DefinitionsCase{"all_keys", AllKeysWithValues, LANG_ENGLISH},
                      DefinitionsCase{"parvion_only", OnlyParvionKeys, LANG_JAPANESE},
                      DefinitionsCase{"edge_values", EdgeValues, LANG_JAPANESE}),
    [](const auto& info) { return std::string(info.param.golden); });

// A missing folder gives IDS_ASSIGN_FILE_NAME and nothing is created. A file named ja-JP blocks
// the Japanese folder, so neither the new definitions nor an en-US folder appear.
TEST_F(ExportTest, DefinitionsThatCannotAllBeWrittenLeaveNothingBehind) {
    Store(AllKeysWithValues());
    EXPECT_EQ(ExportConfiguration(nullptr, Path(L"no such dir\\config.admx")), IDS_ASSIGN_FILE_NAME);
    EXPECT_FALSE(Exists(Path(L"no such dir")));

    // The Japanese folder's name is taken by a file: neither the definitions
    // nor the English resources appear, and older files stay as they were.
    WriteBytes(Path(L"config.admx"), "older definitions");
    WriteBytes(Path(L"ja-JP"), "a file in the way");
    EXPECT_EQ(ExportConfiguration(nullptr, Path(L"config.admx")), IDS_ASSIGN_FILE_NAME);
    EXPECT_EQ(ReadBytes(Path(L"config.admx")), "older definitions");
    EXPECT_FALSE(Exists(Path(L"en-US")));
    EXPECT_EQ(FilesIn(dir_), (std::set<std::wstring>{L".", L"..", L"config.admx", L"ja-JP"}));
}

// An older set is in place and the last file of the new one cannot replace
// its older file: all three older files stay as they were, and nothing of the
// new set is left behind.
TEST_F(ExportTest, DefinitionsReplaceAllThreeFilesOrNone) {
    // There are three ways the last file can refuse replacement: read-only, a folder at its path,
    // or held open with no sharing.
    enum class Last { ReadOnly, Folder, InUse };
    for (const Last last : {Last::ReadOnly, Last::Folder, Last::InUse}) {
        SCOPED_TRACE(static_cast<int>(last));
        RemoveTree(dir_);
        CreateDirectoryW(dir_.c_str(), nullptr);
        Store(AllKeysWithValues());
        CreateDirectoryW(Path(L"en-US").c_str(), nullptr);
        CreateDirectoryW(Path(L"ja-JP").c_str(), nullptr);
        WriteBytes(Path(L"config.admx"), "older definitions");
        WriteBytes(Path(L"en-US\\config.adml"), "older English");
        const std::wstring lastPath = Path(L"ja-JP\\config.adml");
        HANDLE held = INVALID_HANDLE_VALUE;
        if (last == Last::Folder) {
            CreateDirectoryW(lastPath.c_str(), nullptr);
        } else {
            WriteBytes(lastPath, "older Japanese");
            if (last == Last::ReadOnly) SetFileAttributesW(lastPath.c_str(), FILE_ATTRIBUTE_READONLY);
            // Open in another program that shares nothing, as an editor may hold it.
            if (last == Last::InUse)
                held = CreateFileW(lastPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        }

        EXPECT_EQ(ExportConfiguration(nullptr, Path(L"config.admx")), IDS_DEFINITIONS_NOT_REPLACED);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(ReadBytes(Path(L"config.admx")), "older definitions");
        EXPECT_EQ(ReadBytes(Path(L"en-US\\config.adml")), "older English");
        // In the folder case there is no older Japanese file to compare.
        if (last != Last::Folder) {
            EXPECT_EQ(ReadBytes(lastPath), "older Japanese");
        }
        EXPECT_EQ(FilesIn(dir_), (std::set<std::wstring>{L".", L"..", L"config.admx", L"en-US", L"ja-JP"}));
        EXPECT_EQ(FilesIn(Path(L"en-US")), (std::set<std::wstring>{L".", L"..", L"config.adml"}));
        EXPECT_EQ(FilesIn(Path(L"ja-JP")), (std::set<std::wstring>{L".", L"..", L"config.adml"}));
        // The read-only attribute is cleared so the next round's RemoveTree can delete the file.
        SetFileAttributesW(lastPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Names that neither code page holds whole: a best-fit look-alike (U+0100 is
// not "A", U+FF21 neither), half a surrogate pair followed by a letter, a whole
// pair, and characters only one of the two code pages has.
const std::u16string kNamesNeedingDefaultChar =
    u"\u0100nna;x\xD800" u"B;y\U0001F600z;\u00E9t\u00E9;\u3042;\uFF21;\u0081;\xDC00" u"C";

// A build pipeline makes the templates from one reference machine's export:
// the command-line writer gives the bytes the Export command gives, also for
// names the code page lacks. Export's templates of such names are kept as
// goldens, which the native build of the writer must give too.
TEST_F(ExportTest, CommandLineWriterGivesTheExportCommandsBytes) {
    // The names no code page holds whole are stored, then a registry export serves as the
    // reference. For each language, the command-line tool's .adm and definitions must equal the
    // Export command's bytes and the kept golden.
    FakeSettings fixture = AllKeysWithValues();
    fixture.keys[u"Parvion\\Gina"][u"WellknownUserList"] = kNamesNeedingDefaultChar;
    Store(fixture);
    ASSERT_EQ(ExportConfiguration(nullptr, Path(L"reference.qvx")), IDS_EXPORT_DONE);
    ASSERT_EQ(ExportConfiguration(nullptr, Path(L"manager.admx")), IDS_TEMPLATE_DONE);
    const std::wstring tool = std::wstring(PV_POLICY_TOOL) + L" --from \"" + Path(L"reference.qvx") +
                              L"\" --version " + std::to_wstring(fixture.version);
    // The tool writes its definitions into a separate folder, so they do not overwrite the
    // manager's set they are compared with.
    CreateDirectoryW(Path(L"tool").c_str(), nullptr);
    for (int language : {LANG_ENGLISH, LANG_JAPANESE}) {
        UseLanguage(language);
        ASSERT_EQ(ExportConfiguration(nullptr, Path(L"manager.adm")), IDS_TEMPLATE_DONE);
        const wchar_t* lang = language == LANG_JAPANESE ? L"ja" : L"en";
        ASSERT_EQ(RunAndWait(tool + L" --lang " + lang + L" --adm \"" + Path(L"tool.adm") + L"\" --admx \"" +
                             Path(L"tool\\manager.admx") + L"\""),
                  0u);
        const std::string exported = ReadBytes(Path(L"manager.adm"));
        EXPECT_EQ(ReadBytes(Path(L"tool.adm")), exported) << lang;
        const std::wstring golden = Golden(std::string("default_char.") + (language == LANG_JAPANESE ? "ja" : "en") + ".adm");
        // With PV_UPDATE_GOLDENS set, the golden is rewritten from this export before the
        // comparison, which then passes trivially.
        if (GetEnvironmentVariableW(L"PV_UPDATE_GOLDENS", nullptr, 0)) WriteBytes(golden, exported);
        EXPECT_EQ(ReadBytes(golden), exported) << lang;
        for (const wchar_t* file : {L"manager.admx", L"en-US\\manager.adml", L"ja-JP\\manager.adml"})
            EXPECT_EQ(ReadBytes(Path(L"tool\\") + file), ReadBytes(Path(file)));
    }
}

// ------------------------------------------------------------ registry export

// A configuration whose export holds the byte 0x1A (in U+011A) and a value
// that other products share no name with.
FakeSettings RegistryFixture() {
    // U+011A puts the byte 0x1A into the UTF-16 export. An empty Parvion key and a Sorbic value
    // are added to the keys the fixture already has.
    FakeSettings s = AllKeysWithValues();
    s.keys[u"Parvion\\Gina"][u"ProductName"] = std::u16string(u"Disk \u011A 100%");
    s.keys[u"Parvion"] = {};
    s.keys[u"Sorbic"] = Values{{u"Installed", 1u}};
    return s;
}

// Counts overlapping matches, because the search restarts one byte after each hit.
size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// Reinterprets the wide text as little-endian UTF-16 bytes, so it can be searched for inside the
// raw file.
std::string Utf16(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Both .qvx and .reg names give one UTF-16 file with a single mark and header, with Parvion,
// Quillet and Sorbic in that order. No temp files remain, and regedit imports the .reg back to the
// stored values.
TEST_F(ExportTest, OtherNamesGetOneRegistryFileThatImportsBack) {
    const FakeSettings fixture = RegistryFixture();
    Store(fixture);
    const std::set<std::wstring> tempBefore = FilesIn(WindowsTemp());

    // "config" typed in the save dialog comes back with the default extension.
    for (const wchar_t* name : {L"config.qvx", L"config.reg"}) {
        const std::wstring path = Path(name);
        ASSERT_EQ(ExportConfiguration(nullptr, path), IDS_EXPORT_DONE) << name;
        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        EXPECT_EQ(Count(bytes, "\xFF\xFE"), 1u);
        EXPECT_EQ(Count(bytes, Utf16(L"Windows Registry Editor Version 5.00")), 1u);
        const size_t parvion = bytes.find(Utf16(L"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion]"));
        const size_t quillet = bytes.find(Utf16(L"[HKEY_LOCAL_MACHINE\\Software\\Oravel\\Quillet]"));
        const size_t sorbic = bytes.find(Utf16(L"[HKEY_LOCAL_MACHINE\\Software\\Oravel\\Sorbic]"));
        // npos is the largest size_t, so parvion < quillet < sorbic together with sorbic != npos
        // proves all three headers were found.
        EXPECT_TRUE(parvion < quillet && quillet < sorbic && sorbic != std::string::npos);
    }
    EXPECT_EQ(FilesIn(WindowsTemp()), tempBefore) << "temporary files left behind";

    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kOravel);
    // regedit /s imports without asking. An exit code of 0 is required before the keys are read
    // back.
    ASSERT_EQ(RunAndWait(L"regedit.exe /s \"" + Path(L"config.reg") + L"\""), 0u);
    for (const auto& [subkey, values] : fixture.keys) {
        RegKey key(OpenSettingsKey(W(subkey).c_str()));
        ASSERT_TRUE(key) << "key not imported";
        for (const auto& [name, value] : values) {
            if (std::holds_alternative<std::uint32_t>(value))
                EXPECT_EQ(ReadDword(key.get(), W(name).c_str(), 0xDEADBEEF), std::get<std::uint32_t>(value));
            else
                EXPECT_EQ(std::wstring(ReadText(key.get(), W(name).c_str(), L"<missing>")),
                          W(std::get<std::u16string>(value)));
        }
    }
}

// Removes every key whose path begins with "Sorbic" (rfind at 0 is a prefix test). The export must
// then fail without creating a new file and without touching an older one.
TEST_F(ExportTest, MissingProductKeyGives0004AndNoOutputFile) {
    FakeSettings fixture = RegistryFixture();
    for (auto it = fixture.keys.begin(); it != fixture.keys.end();)
        it = it->first.rfind(u"Sorbic", 0) == 0 ? fixture.keys.erase(it) : std::next(it);
    Store(fixture);
    const std::set<std::wstring> tempBefore = FilesIn(WindowsTemp());

    const std::wstring fresh = Path(L"config.reg");
    EXPECT_EQ(ExportConfiguration(nullptr, fresh), IDS_EXPORT_INCOMPLETE);
    EXPECT_FALSE(Exists(fresh));
    EXPECT_EQ(fw::LoadStr(IDS_EXPORT_INCOMPLETE), L"Failed to export config. file 0004    ");

    const std::wstring older = Path(L"older.reg");
    WriteBytes(older, "kept");
    EXPECT_EQ(ExportConfiguration(nullptr, older), IDS_EXPORT_INCOMPLETE);
    EXPECT_EQ(ReadBytes(older), "kept");
    EXPECT_EQ(FilesIn(WindowsTemp()), tempBefore) << "temporary files left behind";
}

// The same missing folder fails differently by kind: the registry export reports a write failure,
// and the template asks for a correct name. A folder at the target path is left in place.
TEST_F(ExportTest, UnwritableTargetIsReportedAndNothingIsCreated) {
    Store(RegistryFixture());
    struct Case { const wchar_t* name; UINT expected; };
    for (const Case& c : {Case{L"no such dir\\config.reg", IDS_EXPORT_WRITE_FAILED},
                          Case{L"no such dir\\config.adm", IDS_ASSIGN_FILE_NAME}}) {
        EXPECT_EQ(ExportConfiguration(nullptr, Path(c.name)), c.expected);
    }
    EXPECT_FALSE(Exists(Path(L"no such dir")));
    // A folder where the file should go: the folder stays as it was.
    CreateDirectoryW(Path(L"taken.reg").c_str(), nullptr);
    EXPECT_EQ(ExportConfiguration(nullptr, Path(L"taken.reg")), IDS_EXPORT_WRITE_FAILED);
    EXPECT_TRUE(GetFileAttributesW(Path(L"taken.reg").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    RemoveDirectoryW(Path(L"taken.reg").c_str());
}

} // namespace
