#pragma once
// String ids of the export command and its messages.
#include <windows.h>

constexpr UINT IDS_FILTER_ALL_FILES = 241;
constexpr UINT IDS_FILTER_TEMPLATE = 245;
constexpr UINT IDS_FILTER_REGISTRY = 246;
constexpr UINT IDS_ASSIGN_FILE_NAME = 247;        // "Assign correct file name."
constexpr UINT IDS_EXPORT_START_FAILED = 248;     // 248, 249, 250: the editor could not start for key 1, 2, 3
constexpr UINT IDS_EXPORT_INCOMPLETE = 251;       // an export did not come back complete
constexpr UINT IDS_EXPORT_WRITE_FAILED = 252;     // the output file could not be written
constexpr UINT IDS_EXPORT_DONE = 253;             // "Configuration file is exported    "
constexpr UINT IDS_TEMPLATE_DONE = 327;           // "Succeeded to export policy template    "
constexpr UINT IDS_FILTER_DEFINITIONS = 730;
constexpr UINT IDS_DEFINITIONS_NOT_REPLACED = 830;  // a file of the set could not be replaced; none was
