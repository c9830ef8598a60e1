// Three registry exports become one file with one byte-order mark and one header.
#include "RegistryFile.h"

#include "FileSettings.h"
#include "WellKnownList.h"

#include <gtest/gtest.h>

namespace {

// Encodes text as UTF-16LE, low byte first for each code unit, with the FF FE mark unless bom is
// false; for example, u"A" gives FF FE 41 00.
std::string Utf16File(std::u16string_view text, bool bom = true) {
    std::string bytes = bom ? "\xFF\xFE" : "";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

const std::u16string kParvion =
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion]\r\n\r\n"
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion\\Gina]\r\n\"EnableGina\"=dword:00000001\r\n";
// U+011A is stored as the bytes 1A 01: a text-mode copy would stop there.
const std::u16string kQuillet =
    u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Quillet]\r\n\"Owner\"=\"\u011Aa\"\r\n";

TEST(RegistryFile, KeySectionsOfACompleteExport) {
    const std::u16string file = u"Windows Registry Editor Version 5.00\r\n\r\n" + kParvion + u"\r\n";
    const auto sections = regfile::KeySections(Utf16File(file));
    ASSERT_TRUE(sections);
    // The section ends with the last value line's text: its CR LF and the blank line after it are
    // left out, so kParvion loses its final two units.
    EXPECT_EQ(*sections, kParvion.substr(0, kParvion.size() - 2));
}

TEST(RegistryFile, IncompleteOrForeignFilesHaveNoSections) {
    const std::u16string header = u"Windows Registry Editor Version 5.00\r\n\r\n";
    // Each file is rejected as a whole. In the last case, substr(0, 41) keeps the two-byte mark
    // and 39 more bytes, so the text ends in half a code unit.
    const std::string cases[] = {
        "",                                                         // nothing written (key missing)
        Utf16File(header + kParvion, false),                        // no byte-order mark
        Utf16File(header),                                          // header only
        Utf16File(header + u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Or"),   // cut off inside a line
        Utf16File(u"REGEDIT4\r\n\r\n" + kParvion),                  // another format
        Utf16File(header + kParvion).substr(0, 41),                 // odd length
    };
    for (const auto& bytes : cases) EXPECT_FALSE(regfile::KeySections(bytes)) << bytes.size() << " bytes";
}

// The merge writes one mark and one header, separates sections with a blank line, and ends the
// last section with a single CR LF; that is exactly header + kParvion + CR LF + kQuillet.
TEST(RegistryFile, MergedFileHasOneMarkOneHeaderAndEverySectionInOrder) {
    const std::u16string header = u"Windows Registry Editor Version 5.00\r\n\r\n";
    std::vector<std::u16string> sections;
    for (const auto& body : {kParvion, kQuillet})
        sections.push_back(*regfile::KeySections(Utf16File(header + body + u"\r\n")));
    const std::string merged = regfile::MergeExports(sections);
    EXPECT_EQ(merged, Utf16File(header + kParvion + u"\r\n" + kQuillet));
    EXPECT_NE(merged.find('\x1A'), std::string::npos);
    // The merged file is itself a complete export.
    const auto again = regfile::KeySections(merged);
    ASSERT_TRUE(again);
    // Reading the merged file back drops the final CR LF again, so adding it restores both bodies
    // joined by one blank line.
    EXPECT_EQ(*again + u"\r\n", kParvion + u"\r\n" + kQuillet);
}

// ------------------------------------------------------------ value reader

std::optional<regfile::Registry> Read(std::u16string_view body, regfile::ParseError& error,
                                      std::u16string_view eol = u"\r\n") {
    std::u16string text = u"Windows Registry Editor Version 5.00" + std::u16string(eol) + std::u16string(eol);
    for (char16_t c : body) {
        if (c == u'\n') text += eol;
        else text += c;
    }
    return regfile::ReadRegistryFile(Utf16File(text), error);
}

// Gives a text as the reader stores it: UTF-16LE without a mark plus a two-byte zero terminator;
// for example, u"%A%" becomes 25 00 41 00 25 00 00 00.
std::string Bytes(std::u16string_view text) {
    std::string b = Utf16File(text, false);
    return b + std::string(2, '\0');
}

// The body covers the default value (empty name), escapes inside quotes, a hex list continued with
// a backslash, an empty hex list, a value removed by "=-" after it was set, and a comment. Only
// seven values remain, and "text" finds "Text" regardless of case.
TEST(RegistryValues, EveryKindOfValueTheEditorWrites) {
    const std::u16string body =
        u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion\\Gina]\n"
        u"@=\"default\"\n"
        u"\"Text\"=\"C:\\\\dir \\\"q\\\" 100%\"\n"
        u"\"Number\"=dword:0000ff01\n"
        u"\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
        u"\"Multi\"=hex(7):61,00,00,00,62,00,00,00,\\\n"
        u"  00,00\n"
        u"\"Binary\"=hex:01,02\n"
        u"\"Empty\"=hex:\n"
        u"\"Removed\"=dword:1\n"
        u"\"Removed\"=-\n"
        u"; a comment\n"
        u"\n";
    for (std::u16string_view eol : {u"\r\n", u"\n"}) {
        regfile::ParseError error;
        const auto registry = Read(body, error, eol);
        ASSERT_TRUE(registry) << error.line << ": " << error.message;
        // The key is looked up in lower case, so key paths match regardless of letter case, as
        // value names do.
        const regfile::Key* key = registry->Find(u"hkey_local_machine\\software\\oravel\\parvion\\gina");
        ASSERT_TRUE(key);
        struct Case { std::u16string_view name; std::uint32_t type; std::string data; };
        const Case cases[] = {
            {u"", 1, Bytes(u"default")},
            {u"text", 1, Bytes(u"C:\\dir \"q\" 100%")},
            {u"Number", 4, std::string("\x01\xff\0\0", 4)},
            {u"Expand", 2, Bytes(u"%A%")},
            {u"Multi", 7, std::string("a\0\0\0b\0\0\0\0\0", 10)},
            {u"Binary", 3, std::string("\x01\x02")},
            {u"Empty", 3, std::string()},
        };
        for (const Case& c : cases) {
            const regfile::Value* v = regfile::Registry::Find(*key, c.name);
            ASSERT_TRUE(v) << std::string(c.name.begin(), c.name.end());
            EXPECT_EQ(v->type, c.type);
            EXPECT_EQ(v->data, c.data);
        }
        EXPECT_FALSE(regfile::Registry::Find(*key, u"Removed"));
        EXPECT_EQ(key->values.size(), std::size(cases));
    }
}

// A second mark and header in mid-file, as two joined exports give, are accepted. [-B] removes B,
// and the value after that deletion line creates no key. The repeated key in lower case merges
// into A, where "X" replaces "x", so x reads 4.
TEST(RegistryValues, JoinedExportsAndRepeatedOrDeletedKeysReadAsOne) {
    const std::u16string second = u"\uFEFFWindows Registry Editor Version 5.00\n\n";
    regfile::ParseError error;
    const auto registry = Read(u"[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:1\n\n" + second +
                                   u"[HKEY_LOCAL_MACHINE\\B]\n\"y\"=dword:2\n"
                                   u"[-HKEY_LOCAL_MACHINE\\B]\n\"z\"=dword:3\n"
                                   u"[hkey_local_machine\\a]\n\"X\"=dword:4\n",
                               error);
    ASSERT_TRUE(registry) << error.line << ": " << error.message;
    ASSERT_EQ(registry->Keys().size(), 1u);
    const regfile::Value* x = regfile::Registry::Find(registry->Keys()[0], u"x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->data, std::string("\x04\0\0\0", 4));
}

// A deleted key takes its whole subtree with it, as the registry editor's
// import does, whatever the letter case; a sibling that only shares the
// beginning of the name stays, and a key added after the deletion is back.
TEST(RegistryValues, DeletedKeyTakesItsSubtree) {
    regfile::ParseError error;
    const auto registry = Read(u"[HKEY_LOCAL_MACHINE\\P]\n\"a\"=dword:1\n"
                               u"[HKEY_LOCAL_MACHINE\\P\\Child]\n\"b\"=dword:2\n"
                               u"[HKEY_LOCAL_MACHINE\\P\\Child\\Grand]\n"
                               u"[HKEY_LOCAL_MACHINE\\P2]\n"
                               u"[HKEY_LOCAL_MACHINE\\P[x]\n"
                               u"[HKEY_LOCAL_MACHINE\\Q]\n"
                               u"[-hkey_local_machine\\p]\n"
                               u"[HKEY_LOCAL_MACHINE\\P\\Again]\n",
                               error);
    ASSERT_TRUE(registry) << error.line << ": " << error.message;
    std::vector<std::u16string> paths;
    for (const regfile::Key& key : registry->Keys()) paths.push_back(key.path);
    // Surviving keys keep the order they first appeared in, and P\\Again, created after the
    // deletion, comes last; P[x shows that a '[' inside a key name needs no escaping.
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"HKEY_LOCAL_MACHINE\\P2", u"HKEY_LOCAL_MACHINE\\P[x",
                                                   u"HKEY_LOCAL_MACHINE\\Q", u"HKEY_LOCAL_MACHINE\\P\\Again"}));
    EXPECT_FALSE(registry->Find(u"HKEY_LOCAL_MACHINE\\P\\Child\\Grand"));
    EXPECT_TRUE(registry->Find(u"hkey_local_machine\\p\\again"));
}

TEST(RegistryValues, ErrorsSayWhichLineAndWhy) {
    struct Case { std::u16string body; std::size_t line; const char* message; };
    const Case cases[] = {
        {u"\"x\"=dword:1\n", 3, "a value comes before any key section"},
        {u"[HKEY_LOCAL_MACHINE\\A\n", 3, "a key section must end with ']'"},
        {u"[K]\n\"x\"=dword:123456789\n", 4, "a dword needs 1 to 8 hex digits"},
        {u"[K]\n\"x\"=dword:\n", 4, "a dword needs 1 to 8 hex digits"},
        {u"[K]\n\"x\"=\"open\n", 4, "a quoted text is not closed"},
        {u"[K]\n\"x\"=\"a\\qb\"\n", 4, "unknown escape in a quoted text"},
        {u"[K]\n\"x\"=\"a\" tail\n", 4, "unexpected text after a quoted value"},
        {u"[K]\nx=dword:1\n", 4, "expected a text in double quotes"},
        {u"[K]\n\"x\" dword:1\n", 4, "expected '=' after the value name"},
        {u"[K]\n\"x\"=qword:1\n", 4, "unknown kind of value data"},
        {u"[K]\n\"x\"=hex(2:00\n", 4, "a hex type must be hex(N) with 1 to 8 hex digits"},
        {u"[K]\n\"x\"=hex:0g\n", 4, "expected hex bytes such as 0a,1b"},
        {u"[K]\n\"x\"=hex:00 01\n", 4, "hex bytes must be separated by commas"},
        {u"[K]\n\"x\"=hex:00,\n", 4, "a hex byte list ends with a comma"},
        {u"[K]\n\"x\"=hex:00,\\", 4, "the file ends inside a continued line"},
        {u"[K]\n\"x\"=hex:00,\\\n  zz\n", 5, "expected hex bytes such as 0a,1b"},
    };
    for (const Case& c : cases) {
        regfile::ParseError error;
        EXPECT_FALSE(Read(c.body, error)) << c.message;
        EXPECT_EQ(error.line, c.line) << c.message;
        EXPECT_EQ(error.message, c.message);
    }
    // These files are passed to the reader directly, without Read, so the mark and the header
    // themselves can be wrong; the last one adds one byte after whole UTF-16 text, leaving an odd
    // length.
    const std::pair<std::string, const char*> files[] = {
        {"", "not a registry editor export: no UTF-16LE byte-order mark"},
        {Utf16File(u"Windows Registry Editor Version 5.00\r\n", false), "not a registry editor export: no UTF-16LE byte-order mark"},
        {Utf16File(u"REGEDIT4\r\n"), "the first line must be \"Windows Registry Editor Version 5.00\""},
        {Utf16File(u"Windows Registry Editor Version 5.00\r\n") + "x", "the file ends in the middle of a character"},
    };
    for (const auto& [bytes, message] : files) {
        regfile::ParseError error;
        EXPECT_FALSE(regfile::ReadRegistryFile(bytes, error)) << message;
        EXPECT_EQ(error.message, message);
    }
}

// A file's values read as the registry accessors read this machine's: the
// same types, the same size limits, the same defaults.
TEST(FileSettings, ReadsValuesAsTheManagerReadsTheRegistry) {
    // Text260 reads back in full while Text261 falls back to the default, so 260 units is the
    // longest text accepted.
    const std::u16string long261(261, u'x');
    regfile::ParseError error;
    auto registry = Read(u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\Parvion\\Gina]\n"
                         u"\"Text260\"=\"" + std::u16string(260, u'y') + u"\"\n"
                         u"\"Text261\"=\"" + long261 + u"\"\n"
                         u"\"Expand\"=hex(2):41,00,00,00\n"
                         u"\"TextAsHex\"=hex(1):41,00,00,00,42,00\n"
                         u"\"Short\"=hex(4):01,02\n"
                         u"\"Number\"=dword:ffffffff\n"
                         u"\"WellknownUserList\"=hex(2):41,00,00,00\n"
                         u"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Oravel\\ParvionManager]\n"
                         u"\"ADMTemplateVersion\"=dword:7\n",
                         error);
    ASSERT_TRUE(registry);
    policy::FileSettings settings(*registry);
    // "parvion\\GINA" finds the key stored as SOFTWARE\\Oravel\\Parvion\\Gina, so the path is
    // matched regardless of case; Quillet has no key in this file, so opening it gives nothing.
    auto key = settings.OpenKey(u"parvion\\GINA");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->ReadText(u"Text260", u"d"), std::u16string(260, u'y'));
    // ReadText accepts only type 1 data: expand-string and dword data give the default, while
    // hex(1) bytes 41 00 00 00 42 00 read as "A", ending at the first zero unit.
    EXPECT_EQ(key->ReadText(u"Text261", u"d"), u"d");
    EXPECT_EQ(key->ReadText(u"Expand", u"d"), u"d");
    EXPECT_EQ(key->ReadText(u"TextAsHex", u"d"), u"A");
    EXPECT_EQ(key->ReadText(u"Number", u"d"), u"d");
    // ReadDword needs four bytes of type 4: two hex(4) bytes or a text give the default, and
    // ffffffff reads unchanged.
    EXPECT_EQ(key->ReadDword(u"Short", 5), 5u);
    EXPECT_EQ(key->ReadDword(u"Number", 5), 0xFFFFFFFFu);
    EXPECT_EQ(key->ReadDword(u"Text260", 5), 5u);
    EXPECT_FALSE(settings.OpenKey(u"Quillet"));
    // A list stored as another type is no list: the logon product's own.
    EXPECT_EQ(settings.WellKnownUsers(), wellknown::kDefaultList);
    // TemplateVersion gives the stored ADMTemplateVersion, 7, unless a version is passed to the
    // constructor: passing 12 gives 12 although 7 is stored.
    EXPECT_EQ(settings.TemplateVersion(), 7u);
    EXPECT_EQ(policy::FileSettings(*registry, 12).TemplateVersion(), 12u);
}

} // namespace
