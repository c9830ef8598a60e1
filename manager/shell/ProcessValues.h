#pragma once
// Values the whole process shares, prepared by the main dialog at start-up and
// read by the credential code: a home of their own, so that their readers need
// nothing of the main dialog.
#include <wchar.h>

// "Windows Logon": the slot under which the logon product keeps the Windows
// password; every password operation names it.
extern wchar_t g_targetName[261];
// 1 in a domain, 0 in a workgroup; the hidden radio buttons can change it.
extern int g_domainMember;
