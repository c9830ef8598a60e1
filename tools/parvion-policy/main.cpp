// parvion-policy: the policy template (.adm) and policy definitions (.admx
// with their .adml files) of a reference machine, made from its registry
// export, so that a build pipeline needs no manager and no registry.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>

#include "ProductLibrary.h"
#else
#include <iconv.h>
#include <unistd.h>
#endif

#include "FileSet.h"
#include "FileSettings.h"
#include "ManagerStrings.h"
#include "PolicyDefinitions.h"
#include "PolicyTemplate.h"
#include "RegistryFile.h"
#include "ResourceScript.h"

namespace fs = std::filesystem;

namespace {

// Printed whole for -h and --help, and after the problem line on wrong usage.
const char kUsage[] =
    "Usage: parvion-policy --from EXPORT [--adm OUT.adm] [--admx OUT.admx] [--lang en|ja] [--version N]\n"
    "       parvion-policy --defaults [--adm OUT.adm] [--admx OUT.admx] [--lang en|ja]\n"
    "\n"
    "Writes the policy template and policy definitions that the manager's Export\n"
    "command writes, as if the registry of EXPORT were this machine's.\n"
    "\n"
    "  --from EXPORT   a registry export: the manager's (.qvx, .reg) or the registry\n"
    "                  editor's (UTF-16LE, \"Windows Registry Editor Version 5.00\")\n"
    "  --defaults      every product key installed and no value stored\n"
    "  --adm OUT.adm   the template, in the code page of --lang (1252 or 932)\n"
    "  --admx OUT.admx the definitions; en-US\\ and ja-JP\\ with the .adml files\n"
    "                  are written beside it\n"
    "  --lang en|ja    language of the template (default en)\n"
    "  --version N     template version (default: the file's ADMTemplateVersion\n"
    "                  under ...\\Oravel\\ParvionManager, else 0)\n"
    "  -h, --help      show this text\n"
    "\n"
    "Nothing is written unless every file can be written.\n"
    "Exit status: 0 on success, 1 when the operation failed, 2 for wrong usage.\n";

// 0 is success; these are the two failure statuses that the usage text names.
constexpr int kFailed = 1, kUsageError = 2;

// Serves strings from the manager's built-in resource script in one primary language. The table is
// parsed once, at construction.
class ScriptStrings : public policy::StringTable {
public:
    explicit ScriptStrings(int primary) : table_(rcscript::StringTable(kManagerStrings, primary, 1)) {}
    std::u16string Load(unsigned id) override {
        auto it = table_.find(id);
        // An id the script lacks yields an empty string rather than an error.
        return it == table_.end() ? std::u16string() : it->second;
    }

private:
    std::map<unsigned, std::u16string> table_;
};

// The conversion of the manager's Export: a character the code page lacks
// becomes "?", never a best-fit look-alike, and each UTF-16 unit stands alone
// (half a surrogate pair is one "?" and takes nothing after it along).
#if defined(_WIN32)
std::string Narrow(std::u16string_view text, unsigned codePage) {
    // Empty text returns at once. Otherwise the first call asks for the size and the second
    // converts; a size of zero or less gives an empty result.
    if (text.empty()) return {};
    // Each char16_t unit is widened to a wchar_t of the same value.
    const std::wstring wide(text.begin(), text.end());
    const int length = static_cast<int>(wide.size());
    const int n = WideToCodePage(codePage, wide.data(), length, nullptr, 0);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0) WideToCodePage(codePage, wide.data(), length, out.data(), n);
    return out;
}
#else
std::string Narrow(std::u16string_view text, unsigned codePage) {
    // The iconv name is "CP" followed by the number, for example "CP932". If iconv lacks that code
    // page, the whole result is empty.
    const std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open(name.c_str(), "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out;
    for (const char16_t unit : text) {
        // Code page 1252 gives its five unassigned bytes the C1 controls of the same number.
        if (codePage == 1252 && (unit == 0x81 || unit == 0x8D || unit == 0x8F || unit == 0x90 || unit == 0x9D)) {
            // Written as the byte of the same value, for example U+0081 as 0x81, without asking
            // iconv.
            out += static_cast<char>(unit);
            continue;
        }
        // The unit is laid out little-endian to match "UTF-16LE": U+3042 becomes 0x42 0x30.
        char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
        char buffer[8];
        char* inp = in;
        char* outp = buffer;
        std::size_t inLeft = sizeof in, outLeft = sizeof buffer;
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        if (surrogate || iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) {
            // Resets iconv's shift state after a failure, so the next unit converts from the
            // initial state.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out += '?';
        } else {
            out.append(buffer, static_cast<std::size_t>(outp - buffer));
        }
    }
    iconv_close(cd);
    return out;
}
#endif

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Reads to end of file; false when the file cannot be opened or a read error occurs.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A file made here and now, so that nobody else's file is written or later removed.
std::FILE* CreateNew(const fs::path& path) {
#if defined(_WIN32)
    // O_EXCL makes the open fail with EEXIST when anything already exists at the path, so an
    // existing file is never opened. The descriptor then belongs to the returned FILE.
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return fd < 0 ? nullptr : _fdopen(fd, "wb");
#else
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd < 0 ? nullptr : fdopen(fd, "wb");
#endif
}

// The standard library's file operations, on Linux and Windows alike.
class StandardFiles : public fileset::FileSystem {
public:
    Kind KindOf(const fs::path& path) override {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        // A path whose status cannot be read counts as Missing too.
        if (!fs::exists(status)) return Kind::Missing;
        if (fs::is_directory(status)) return Kind::Folder;
        // Renaming over a file that its owner may not write would replace it
        // on Linux; Windows refuses, and so does the writer everywhere.
        return (status.permissions() & fs::perms::owner_write) == fs::perms::none ? Kind::ReadOnly : Kind::File;
    }
    bool MakeFolder(const fs::path& path) override {
        std::error_code ec;
        // Also false when the folder already exists.
        return fs::create_directory(path, ec);
    }
    bool RemoveFolder(const fs::path& path) override {
        std::error_code ec;
        // Removes only an empty folder; false for a folder that still holds files.
        return fs::remove(path, ec);
    }
    // For out.adm this tries out.adm.parvion-policy-0 through -99, skipping names that are taken.
    // It returns an empty path on any other open error, a short write, a failed close, or when all
    // 100 names are taken.
    fs::path WriteBeside(const fs::path& place, std::string_view bytes) override {
        for (int n = 0; n < 100; ++n) {
            fs::path temp = place;
            temp += ".parvion-policy-" + std::to_string(n);
            std::FILE* file = CreateNew(temp);
            if (!file) {
                if (errno == EEXIST) continue;
                return {};
            }
            bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            // fclose runs even after a short write so the FILE is released. A failing close also
            // fails the write, because buffered bytes may not have reached the file.
            ok = std::fclose(file) == 0 && ok;
            if (ok) return temp;
            // A partly written temporary file is removed so no stray file stays beside the target.
            Remove(temp);
            return {};
        }
        return {};
    }
    bool Move(const fs::path& from, const fs::path& to) override {
        std::error_code ec;
        // The error-code form makes a failed rename return false instead of throwing.
        fs::rename(from, to, ec);
        return !ec;
    }
    bool Remove(const fs::path& path) override {
        std::error_code ec;
        return fs::remove(path, ec);
    }
};

int Usage(const char* problem) {
    // Prints the problem, then the full usage text, to standard error and yields exit status 2.
    std::fprintf(stderr, "parvion-policy: %s\n\n%s", problem, kUsage);
    return kUsageError;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::string> from, adm, admx;
    std::optional<std::uint32_t> version;
    bool defaults = false;
    // 9 stands for en and 17 for ja. The value is the primary language given to ScriptStrings, and
    // 17 also selects code page 932 instead of 1252.
    int language = 9;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Advances i past the value it returns; null when the option is the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--defaults") {
            defaults = true;
        } else if (arg == "--from" || arg == "--adm" || arg == "--admx" || arg == "--lang" || arg == "--version") {
            const char* value = next();
            if (!value) return Usage(("missing value after " + std::string(arg)).c_str());
            if (arg == "--from") from = value;
            else if (arg == "--adm") adm = value;
            else if (arg == "--admx") admx = value;
            else if (arg == "--lang") {
                if (std::strcmp(value, "en") == 0) language = 9;
                else if (std::strcmp(value, "ja") == 0) language = 17;
                else return Usage("--lang takes en or ja");
            } else {
                char* end = nullptr;
                const unsigned long long n = std::strtoull(value, &end, 10);
                // Refuses an empty value (""), trailing characters ("12x") and anything above 32
                // bits.
                if (!*value || *end || n > 0xFFFFFFFFull) return Usage("--version takes a number from 0 to 4294967295");
                version = static_cast<std::uint32_t>(n);
            }
        } else {
            return Usage(("unknown argument '" + std::string(arg) + "'").c_str());
        }
    }
    // Exactly one source is allowed: giving both, or neither, is wrong usage.
    if (defaults == from.has_value()) return Usage("give either --from EXPORT or --defaults");
    if (!adm && !admx) return Usage("give --adm, --admx or both");

    std::unique_ptr<policy::SettingsSource> settings;
    if (defaults) {
        settings = std::make_unique<policy::DefaultSettings>();
    } else {
        std::string bytes;
        if (!ReadFile(*from, bytes)) {
            std::fprintf(stderr, "parvion-policy: cannot read '%s'; nothing written\n", from->c_str());
            return kFailed;
        }
        regfile::ParseError error;
        // On failure, error holds a message and, when line is nonzero, the line it concerns.
        auto registry = regfile::ReadRegistryFile(bytes, error);
        if (!registry) {
            if (error.line)
                std::fprintf(stderr, "parvion-policy: %s: line %zu: %s; nothing written\n", from->c_str(), error.line,
                             error.message.c_str());
            else
                std::fprintf(stderr, "parvion-policy: %s: %s; nothing written\n", from->c_str(), error.message.c_str());
            return kFailed;
        }
        // version stays empty unless --version was given.
        settings = std::make_unique<policy::FileSettings>(std::move(*registry), version);
    }

    // Outputs are only collected here; nothing touches the disk before ReplaceAll.
    std::vector<fileset::NewFile> outputs;
    if (adm) {
        ScriptStrings strings(language);
        const unsigned codePage = language == 17 ? 932 : 1252;
        // The template's text is narrowed by Narrow with the code page fixed above.
        outputs.push_back({*adm, policy::TemplateFileBytes(policy::BuildTemplate(*settings, strings),
                                                           [codePage](std::u16string_view text) {
                                                               return Narrow(text, codePage);
                                                           })});
    }
    if (admx) {
        // For example, out/p.admx also gives out/<folder>/p.adml for each entry of
        // kDefinitionsLanguages, each in that entry's language.
        const fs::path path(*admx);
        const fs::path dir = path.parent_path();
        fs::path adml = path.filename();
        adml.replace_extension(".adml");
        outputs.push_back({path, policy::BuildDefinitions(*settings)});
        for (const auto& lang : policy::kDefinitionsLanguages) {
            ScriptStrings strings(lang.primary);
            outputs.push_back({dir / std::string(lang.folder) / adml, policy::BuildDefinitionResources(*settings, strings), true});
        }
    }
    StandardFiles files;
    // result names one outcome and, on failure, the path that failed.
    const fileset::Result result = fileset::ReplaceAll(outputs, files);
    switch (result.outcome) {
    case fileset::Outcome::Replaced: return 0;
    case fileset::Outcome::NotWritten:
        std::fprintf(stderr, "parvion-policy: cannot write '%s'; nothing written\n", result.failed.string().c_str());
        break;
    case fileset::Outcome::NotReplaced:
        std::fprintf(stderr,
                     "parvion-policy: cannot replace '%s' (read-only, in use or a folder); nothing written, "
                     "the files already there are unchanged\n",
                     result.failed.string().c_str());
        break;
    }
    // Both failure outcomes exit with status 1.
    return kFailed;
}
