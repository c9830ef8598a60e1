// Resource ids of QuilletAdminFileMgr.
#pragma once

// File manager dialog.
#define IDD_FILEMGR            28001
// Control ids need be unique only within one dialog, so icons, the editor and strings below reuse
// some of these values.
#define IDC_LOCAL_LIST         28002
#define IDC_LOCAL_REFRESH      28003
#define IDC_LOCAL_DELETE_ALL   28004
#define IDC_LOCAL_STATUS       28005
#define IDC_FLASH_LIST         28006
#define IDC_FLASH_DELETE_ALL   28007
#define IDC_FLASH_REFRESH      28008
#define IDC_LOCAL_COPY_ALL     28009
#define IDC_FLASH_COPY_ALL     28010
#define IDC_FLASH_STATUS       28011
#define IDC_COPY_TO_FLASH      28012
#define IDC_COPY_TO_LOCAL      28013

// Icons of the two copy buttons.
#define IDI_COPY_TO_FLASH      28002
// Icon ids are a separate resource kind from control ids, so sharing 28002 and 28003 with the list
// and refresh controls causes no clash.
#define IDI_COPY_TO_LOCAL      28003

// Contents editor.
#define IDD_EDITOR             28004
// Shares 28013 with IDC_COPY_TO_LOCAL; the two belong to different templates.
#define IDC_EDITOR_TEXT        28013
#define IDC_EDITOR_CONVERT     28015

// Strings.
#define IDS_WARNING                  28008
// LoadStr finds 28008 through 28015 in string block 28008/16+1 = 1751.
#define IDS_JOURNAL_NAME             28009
#define IDS_ASK_DELETE_ALL_LOCAL     28010
#define IDS_DELETE_CONFIRMATION      28011
#define IDS_ASK_DELETE_ALL_FLASH     28012
#define IDS_SELECT_TO_COPY           28013
#define IDS_NO_LOCAL_SETTINGS        28014
#define IDS_DOUBLE_CLICK_TO_DELETE   28015
// 28016 starts the next string block: 28016/16+1 = 1752.
#define IDS_NO_FLASH_DISK            28016
#define IDS_ASK_COPY_ALL_TO_FLASH    28017
#define IDS_COPY_CONFIRMATION        28018
#define IDS_ASK_COPY_ALL_TO_LOCAL    28019
#define IDS_INFORMATION              28020
#define IDS_LINE_TOO_LONG            28021
#define IDS_JOURNAL_NOT_WRITTEN      28022
#define IDS_JOURNAL_NOT_DELETED      28023
#define IDS_JOURNAL_NOT_READ         28024
#define IDS_JOURNAL_TOO_LARGE        28025
#define IDS_COMMAND_FAILED           28026
