// quillet-journal: journals as text for administrators who script. Reads and
// writes the same .rif and .iof files as the file manager, on the same engine.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "BuiltinLayouts.h"
#include "FileHandler.h"
#include "JournalText.h"
#include "encoding/Base64.h"

#if defined(PV_WINDOWS)
#include "Win32Platform.h"
#else
#include "StdFileSystem.h"
#endif

namespace {

// Printed whole for -h and --help; wrong usage only points to it.
const char kUsage[] =
    "Usage: quillet-journal print   [options] JOURNAL\n"
    "       quillet-journal write   [options] JOURNAL [TEXT]\n"
    "       quillet-journal convert [options] JOURNAL [TEXT]\n"
    "\n"
    "  print    write the journal as text to standard output\n"
    "  write    replace the journal with the records of TEXT\n"
    "  convert  write the input-record journal (.iof) of the same name from the\n"
    "           message-record text TEXT; without TEXT, from the .rif journal itself\n"
    "\n"
    "JOURNAL is a journal file: NAME.rif holds message records, NAME.iof input\n"
    "records. Or name it as the file manager lists it: --dir DIR --name NAME --kind rif|iof.\n"
    "TEXT is a file holding the text form, or \"-\" (the default) for standard input.\n"
    "Lines end in CR LF or LF; text is printed with CR LF. A line may hold at most\n"
    "255 characters: a longer one is refused and the journal is left unchanged.\n"
    "\n"
    "Options:\n"
    "  --protect on|off      record protection (default on, as the file manager's RecMode 1)\n"
    "  --layout us|ja"
#if defined(PV_WINDOWS)
    "|system  keyboard layout for typed characters (default system: this thread's layout)\n"
#else
    "         keyboard layout for typed characters (default us)\n"
#endif
    "  --dir DIR             directory of the journal (with --name)\n"
    "  --name NAME           journal name, as the file manager shows it\n"
    "  --kind rif|iof        journal kind (with --name)\n"
    "  -h, --help            show this text\n"
    "\n"
    "Exit status: 0 on success, 1 when the operation failed, 2 for wrong usage.\n";

constexpr int kFailed = 1, kUsageError = 2;

// Reports a failed operation; exit status 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "quillet-journal: %s\n", message.c_str());
    return kFailed;
}

// Reports wrong usage with a hint to --help; exit status 2.
int Usage(const std::string& message) {
    std::fprintf(stderr, "quillet-journal: %s\nTry 'quillet-journal --help'.\n", message.c_str());
    return kUsageError;
}

// The first argument that is not an option becomes command, and the rest become operands. An empty
// layout keeps the platform's default, and byName is set once --name is seen.
struct Options {
    std::string command;
    std::vector<std::string> operands;
    bool protect = true;
    std::string layout;
    std::string dir, name, kind;
    bool byName = false;
};

bool ReadAll(std::FILE* file, std::string& out) {
    // Appends every block to out; the result is whatever ReadInBlocks reports.
    return ReadInBlocks(file, [&](const std::uint8_t* block, std::size_t size) {
        out.append(reinterpret_cast<const char*>(block), size);
        return true;
    });
}

// Text files written on any system: LF alone ends a line as CR LF does.
std::string ToEditText(std::string text) {
    // Drops a UTF-8 byte-order mark, then puts CR before each LF that lacks one: "a\nb\r\n"
    // becomes "a\r\nb\r\n".
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // i == 0 guards text[i - 1], so a leading LF also gets its CR.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

bool ReadText(const std::string& source, std::string& text, std::string& error) {
    if (source == "-") {
#if defined(_WIN32)
        // Binary mode keeps Windows from changing CR LF before the text reaches the engine.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        if (!ReadAll(stdin, text)) {
            error = "cannot read the text from standard input";
            return false;
        }
        return true;
    }
    // Any source other than "-" is a file name; error gets the reason on failure.
    std::FILE* file = std::fopen(source.c_str(), "rb");
    if (!file) {
        error = "cannot open text file '" + source + "': " + std::strerror(errno);
        return false;
    }
    const bool ok = ReadAll(file, text);
    std::fclose(file);
    if (!ok) error = "cannot read text file '" + source + "'";
    return ok;
}

struct Target {
    std::string dir, name;
    bool messageKind = false;
};

bool ResolveJournal(const Options& o, Target& t, std::string& error) {
    std::string kind;
    if (o.byName) {
        t.dir = o.dir;
        // A separator is added only to a non-empty directory that lacks one; an empty directory
        // stays empty.
        if (!t.dir.empty() && t.dir.back() != '/' && t.dir.back() != '\\')
#if defined(_WIN32)
            t.dir += '\\';
#else
            t.dir += '/';
#endif
        Base64Encode encode;
        // By name, the name shown to the user is Base64-encoded to form the name the handler is
        // given.
        encode.Add(o.name.data(), o.name.size());
        t.name = encode.Encode();
        kind = o.kind;
    } else {
        const std::string& path = o.operands[0];
        const std::size_t slash = path.find_last_of("/\\");
        const std::size_t dot = path.find_last_of('.');
        // The last dot must come after the last separator: "logs/a.b.rif" gives dir "logs/", name
        // "a.b" and kind "rif", while "logs.d/file" is refused.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
            error = "journal file '" + path + "' has no .rif or .iof extension";
            return false;
        }
        t.dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        t.name = path.substr(t.dir.size(), dot - t.dir.size());
        kind = path.substr(dot + 1);
    }
    // Only all-lowercase or all-uppercase kinds are accepted; "Rif" is refused.
    if (kind == "rif" || kind == "RIF") t.messageKind = true;
    else if (kind == "iof" || kind == "IOF") t.messageKind = false;
    else {
        error = "journal kind must be rif or iof, not '" + kind + "'";
        return false;
    }
    return true;
}

std::string DisplayPath(const CFileHandler& handler, bool messageKind) {
    // Builds the path from the handler's directory, name and extension, so it can be shown even
    // when CurrentPath came back empty.
    return handler.CurrentDirectory() + handler.CurrentJournalName() +
           JournalExtension(messageKind ? kJournalKindMessage : kJournalKindInput);
}

// The reads of the engine say nothing about why nothing came back; the tool
// tells a missing or unreadable file apart from an empty journal.
bool CheckReadable(FileSystem& files, const std::string& path, std::string& error) {
    // Opens through the same FileSystem the engine uses and closes at once. errno is read right
    // after the failed open, so the message carries its reason.
    std::FILE* file = files.Open(path, "rb");
    if (!file) {
        error = "cannot open journal '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::fclose(file);
    return true;
}

// The journal's text; false with the reason when it cannot be read whole.
bool ReadJournal(CFileHandler& handler, const KeyboardLayout& layout, const std::string& path, std::string& text,
                 std::string& error) {
    JournalTextRead read = ReadJournalText(handler, layout);
    // Unreadable, like any status not listed, falls through to the general read error below.
    switch (read.status) {
    case JournalReadStatus::Read:
        text = std::move(read.text);
        return true;
    case JournalReadStatus::TooLarge:
        error = "journal '" + path + "' is larger than " + std::to_string(kMaxEditableJournalBytes) + " bytes";
        return false;
    case JournalReadStatus::Unreadable:
        break;
    }
    error = "cannot read journal '" + path + "'";
    return false;
}

int Run(const Options& o) {
#if defined(PV_WINDOWS)
    Win32FileSystem files;
    Win32KeyboardLayout systemLayout;
    // The default layout is this thread's on Windows and the US one elsewhere. "us" and "ja"
    // override it, while "system" or no --layout keeps the default.
    const KeyboardLayout* layout = &systemLayout;
#else
    StdFileSystem files;
    const KeyboardLayout* layout = &UsLayout();
#endif
    if (o.layout == "us") layout = &UsLayout();
    else if (o.layout == "ja") layout = &JapaneseLayout();

    Target target;
    std::string error;
    if (!ResolveJournal(o, target, error)) return Fail(error);

    CHookHandler hook;
    // The hook learns the journal kind before the handler it is given to is built.
    hook.journalKind = target.messageKind ? kJournalKindMessage : kJournalKindInput;
    CFileHandler handler(files, hook);
    // 1 for --protect on and 0 for off.
    handler.recordProtection = o.protect ? 1 : 0;
    handler.SetCurrentJournal(target.dir, target.name);
    // An empty CurrentPath is taken as a path over 260 characters and reported with the path
    // DisplayPath builds.
    if (handler.CurrentPath(target.messageKind).empty())
        return Fail("journal path '" + DisplayPath(handler, target.messageKind) +
                    "' is longer than 260 characters");
    const std::string path = handler.CurrentPath(target.messageKind);
    // Given by path, the journal is operand 0 and the text operand 1; by name, the text is operand
    // 0.
    const std::size_t textOperand = o.byName ? 0 : 1;

    if (o.command == "print") {
        if (o.operands.size() > textOperand) return Usage("print takes no text");
        if (!CheckReadable(files, path, error)) return Fail(error);
        std::string text;
        if (!ReadJournal(handler, *layout, path, text, error)) return Fail(error);
        // Appends CR LF unless the text already ends with it. "a" is compared whole against
        // "\r\n", fails and gets CR LF appended, while empty text stays empty.
        if (!text.empty() && text.compare(text.size() - (text.size() >= 2 ? 2 : text.size()), 2, "\r\n") != 0)
            text += "\r\n";
#if defined(_WIN32)
        // Binary mode keeps Windows from turning the printed CR LF into CR CR LF.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        // fflush is checked too, so a write error still held in the buffer is reported.
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
            return Fail("cannot write the text to standard output");
        return 0;
    }

    std::string text;
    // At most one text operand may follow the journal.
    if (o.operands.size() > textOperand + 1) return Usage("too many operands");
    const std::string source = o.operands.size() > textOperand ? o.operands[textOperand] : "-";
    JournalWriteResult result;
    // Names the file reported on failure: the journal itself for write, the .iof of the same name
    // for convert.
    std::string written = path;
    if (o.command == "write") {
        if (!ReadText(source, text, error)) return Fail(error);
        // The text read is normalized to CR LF line ends before the engine sees it.
        result = WriteJournalText(handler, ToEditText(text), *layout);
    } else {  // convert
        // Converting needs a .rif journal, because the source records are message records.
        if (!target.messageKind) return Fail("convert reads a message-record journal (.rif), not '" + path + "'");
        if (o.operands.size() > textOperand) {
            if (!ReadText(source, text, error)) return Fail(error);
            text = ToEditText(text);
        } else {
            // Without TEXT, the .rif journal itself is read as text, already in the engine's form.
            if (!CheckReadable(files, path, error)) return Fail(error);
            if (!ReadJournal(handler, *layout, path, text, error)) return Fail(error);
        }
        // The path of the .iof journal with the same name, which the conversion writes.
        written = handler.CurrentPath(false);
        result = ConvertMessageTextToInputJournal(handler, text, *layout);
    }
    switch (result.status) {
    case JournalWriteStatus::Written:
        return 0;
    case JournalWriteStatus::LineTooLong:
        return Fail("line " + std::to_string(result.line) +
                    " is longer than 255 characters; the journal was not changed");
    case JournalWriteStatus::NameTooLong:
        return Fail("journal path '" + written + "' is longer than 260 characters");
    case JournalWriteStatus::Failed:
        break;
    }
    // Failed, and any status not listed, end here.
    return Fail("cannot write journal '" + written + "'; it was left as it was");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Options may come anywhere among the command and operands.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            // Consumes the next argument as the option's value; false when the option is last.
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--protect") {
            std::string v;
            if (!value(v) || (v != "on" && v != "off")) return Usage("--protect takes on or off");
            o.protect = v == "on";
        } else if (a == "--layout") {
            if (!value(o.layout)) return Usage("--layout takes us, ja or system");
#if defined(PV_WINDOWS)
            if (o.layout != "us" && o.layout != "ja" && o.layout != "system")
                return Usage("--layout takes us, ja or system");
#else
            if (o.layout != "us" && o.layout != "ja")
                return Usage("--layout takes us or ja (this system has no keyboard layout of its own)");
#endif
        } else if (a == "--dir") {
            if (!value(o.dir)) return Usage("--dir takes a directory");
        } else if (a == "--name") {
            if (!value(o.name)) return Usage("--name takes a journal name");
            o.byName = true;
        } else if (a == "--kind") {
            if (!value(o.kind)) return Usage("--kind takes rif or iof");
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            return Usage("unknown option '" + a + "'");
        } else if (o.command.empty()) {
            o.command = a;
        } else {
            o.operands.push_back(a);
        }
    }
    if (o.command.empty()) return Usage("no command given");
    if (o.command != "print" && o.command != "write" && o.command != "convert")
        return Usage("unknown command '" + o.command + "'");
    // --kind is required with --name; --dir is optional and defaults to the current directory.
    if (o.byName && o.kind.empty()) return Usage("--name needs --kind rif or iof");
    // Given by path, the journal is the first operand after the command.
    if (!o.byName && o.operands.empty()) return Usage("no journal given");
    return Run(o);
}
