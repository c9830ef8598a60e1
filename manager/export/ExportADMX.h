#pragma once
// Writes the product family's configuration as policy definitions: NAME.admx
// and, beside it, en-US\NAME.adml and ja-JP\NAME.adml.
#include <windows.h>

#include <string>

class CExportADMX {
public:
    virtual ~CExportADMX() = default;

    // Writes the three files, all or none; the id of the message that tells
    // the outcome: IDS_TEMPLATE_DONE, or IDS_ASSIGN_FILE_NAME when they cannot
    // be written (existing files are then left as they were).
    UINT WriteDefinitions(const std::wstring& path);
};
