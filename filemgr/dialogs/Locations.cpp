/*
 * Finds, and where needed creates, the local and flash journal directories. Each returns 1 with
 * the path, or a failure code.
 */
#include "Locations.h"

#include <windows.h>
#include <userenv.h>

#include "JournalLocations.h"
#include "OVCliIF.h"

namespace {

// These boxes are fixed English texts in every language.
void Warn(const char* text) {
    // The box has no owner window and is titled with the function name.
    MessageBoxA(nullptr, text, "setUserDirectory()", MB_OK | MB_ICONWARNING);
}

} // namespace

int SetUserDirectory(std::string& directory) {
    HANDLE process = GetCurrentProcess();
    if (!process) Warn("Failed to get Current Process Handle");

    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) {
        Warn("Failed to open Process Token");
        return 0;
    }
    char profile[MAX_PATH + 1] = {};
    DWORD size = sizeof profile;
    // size is the buffer's length in characters, and the token is closed whatever the answer.
    const BOOL gotProfile = GetUserProfileDirectoryA(token, profile, &size);
    CloseHandle(token);
    if (!gotProfile) {
        Warn("Failed to get User Directory");
        return 0;
    }

    // CreateDirectoryA failures are ignored, so the path comes back even if a level could not be
    // made.
    const auto local = LocalJournalDirectory(profile, [](const std::string& level) {
        CreateDirectoryA(level.c_str(), nullptr);  // already there, most of the time
    });
    if (!local) {
        Warn("Failed to get User Directory");
        return 0;
    }
    directory = *local;
    return 1;
}

int QueryFlashDirectory(std::string& directory) {
    char letter[8] = {};
    const int result = COVCliIF().GetDriveLetter(letter);
    // Any answer but 1 is passed on, and directory is left as it was.
    if (result != 1) return result;

    const std::string root = FlashJournalRoot(letter);
    // CreateDirectoryA succeeds only when the root is new, so only a new root is made read-only,
    // hidden and system.
    if (CreateDirectoryA(root.c_str(), nullptr))
        SetFileAttributesA(root.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    directory = root + "\\";
    return 1;
}
