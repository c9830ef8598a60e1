/*
 * Dialog and check box identifiers for QuilletConfig's configuration dialog.
 */
#pragma once
#define IDD_CONFIG           100
#define IDC_MESSAGE_RECORDS  101
