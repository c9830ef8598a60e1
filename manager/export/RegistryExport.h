#pragma once
// Exports the three product keys with the registry editor and joins the
// exports into one registry file.
#include <windows.h>

#include <string>

class CRegistryExport {
public:
    virtual ~CRegistryExport() = default;

    // The id of the message that tells the outcome: IDS_EXPORT_DONE; the key's
    // IDS_EXPORT_START_FAILED + n when the editor cannot be started for key n;
    // IDS_EXPORT_INCOMPLETE when an export does not come back complete (a
    // missing key among them); IDS_EXPORT_WRITE_FAILED when the output file
    // cannot be written. Only a complete export replaces `path`.
    UINT Export(HWND owner, const std::wstring& path);

    // How long one registry editor run may take before it counts as failed.
    DWORD timeoutMs = 120000;
};
