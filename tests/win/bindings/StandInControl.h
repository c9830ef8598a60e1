#pragma once
// Test side of the stand-in product libraries: puts a build of a stand-in
// beside the test program (or removes it), forces export results and reads
// the call log. Tests start from and leave an absent HKLM\Software\ParvionStandIn.
#include <windows.h>

#include <string>
#include <vector>

namespace standin_test {

// A build's path as the Windows side sees it ("Z:\..." for a Linux path).
std::wstring WinPath(const char* unixPath);
// The directory of the running program, with a trailing backslash.
std::wstring ProgramDir();

// Copies `source` beside the program as `fileName`; an empty source removes it.
bool Place(const wchar_t* fileName, const std::wstring& source);

void ResetStore();  // deletes HKLM\Software\ParvionStandIn
void SetDword(const char* subkey, const char* name, DWORD value);  // subkey "" is the root
void SetText(const char* subkey, const char* name, const char* text);
bool HasValue(const char* subkey, const char* name);
void Force(const char* library, const char* exportName, int result);
void ForceOut(const char* library, const char* exportName, int value);

// The call log: each stand-in call is one line "library!Export(args) = result".
void UseLog(const std::wstring& path);
std::vector<std::string> LogLines();
// The lines of one export ("ovginaif!SetWinLogonPassword").
std::vector<std::string> Calls(const std::string& qualifiedExport);

} // namespace standin_test
