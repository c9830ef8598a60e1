#pragma once
// Writes the product family's configuration as policy definitions: NAME.admx
// and, beside it, en-US\NAME.adml and ja-JP\NAME.adml.
#include <windows.h>

#include <string>

class CExportADMX {
public:
    virtual ~CExportADMX() = default;

    // Writes the three files, all or none; the id of the message that tells
    // the outcome: IDS_TEMPLATE_DONE; IDS_ASSIGN_FILE_NAME when they cannot be
    // written beside their places; IDS_DEFINITIONS_NOT_REPLACED when a file
    // already there cannot be replaced. Existing files are then left as they were.
    UINT WriteDefinitions(const std::wstring& path);
};
