// Writes a journal from its text form, as the contents editor's OK does, so
// that scripts (the demo) can lay out sample journals.
//   fm_journal_tool <local|DIRECTORY> <kind> <journal name> <text>
// kind 1: message records (.rif), otherwise input records (.iof); "local" is
// this user's local journal directory; "\n" in the text separates lines.
// Records are protected as with RecMode 1.
#include <windows.h>
#include <userenv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FileHandler.h"
#include "JournalLocations.h"
#include "JournalText.h"
#include "Win32Platform.h"

namespace {

std::string LocalDirectory() {
    HANDLE token = nullptr;
    char profile[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const BOOL ok = GetUserProfileDirectoryA(token, profile, &size);
    CloseHandle(token);
    if (!ok) return {};
    return LocalJournalDirectory(profile, [](const std::string& level) { CreateDirectoryA(level.c_str(), nullptr); })
        .value_or(std::string());
}

std::string Lines(const std::string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += "\r\n";
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: fm_journal_tool <local|DIRECTORY> <kind> <journal name> <text>\n");
        return 2;
    }
    std::string directory = std::string(argv[1]) == "local" ? LocalDirectory() : argv[1];
    if (directory.empty()) return 1;
    if (directory.back() != '\\') directory += '\\';
    CreateDirectoryA(directory.c_str(), nullptr);

    Win32FileSystem files;
    CHookHandler hook;
    hook.journalKind = std::atoi(argv[2]);
    CFileHandler handler(files, hook);
    handler.SetCurrentJournal(directory, JournalFileTitle(argv[3]));
    const JournalWriteResult result = WriteJournalText(handler, Lines(argv[4]), Win32KeyboardLayout());
    if (!result.ok()) {
        std::fprintf(stderr, "fm_journal_tool: %s not written\n", argv[3]);
        return 1;
    }
    return 0;
}
