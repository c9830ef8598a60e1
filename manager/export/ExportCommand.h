#pragma once
// The Export command in two steps, so that the export itself can run without
// the save dialog.
#include <windows.h>

#include <string>

// The save dialog: the path chosen, or false when the administrator cancelled.
bool ChooseExportFile(HWND owner, std::wstring& path);

// Exports to `path`: the policy template for an ".adm" name in any case, the
// registry file otherwise. The id of the message that tells the outcome.
UINT ExportConfiguration(HWND owner, const std::wstring& path);
