#pragma once
// Writes the product family's configuration as an administrative template.
#include <windows.h>

#include <string>

class CExportADM {
public:
    virtual ~CExportADM() = default;

    // Writes the template; the id of the message that tells the outcome:
    // IDS_TEMPLATE_DONE, or IDS_ASSIGN_FILE_NAME when the file cannot be written
    // (an existing file is then left as it was).
    UINT WriteTemplate(const std::wstring& path);
};
