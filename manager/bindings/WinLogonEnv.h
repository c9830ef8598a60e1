#pragma once
// What Windows says about the logon environment: domain membership, domain
// controller role, the last interactive logon, the "Domain Name" choice of the
// password dialogs, and setting a Windows account's password.
#include <windows.h>

#include "Framework.h"

constexpr int kLastLogonChars = 512;
constexpr int kDomainNameChars = 256;

// Control ids of the "Domain Name" choice in the set- and delete-password dialogs.
constexpr int IDC_DOMAIN_NAME = 1033;
constexpr int IDC_DOMAIN_NAME_LABEL = 1034;

// String resource " (this computer)".
constexpr UINT IDS_THIS_COMPUTER = 174;

bool IsWindows2000OrLater();
bool IsVistaOrLater();

// This computer's name (the computer-name query with a 16-character buffer).
fw::String ComputerName();
// "<computer name> (this computer)", in the resource language.
fw::String LocalEntryText();

// 1 when ProductType says LanmanNT or LanSecNT (any letter case), else 0.
int IsDomainController();
// User and domain of the last interactive logon; both kLastLogonChars, emptied first.
void GetLastLogonUser(wchar_t* user, wchar_t* domain);
// Nonzero when the computer is a member of a domain that has a name. name:
// kDomainNameChars, receives the domain (or workgroup) name when Windows reports one.
int GetDomainMembership(wchar_t* name);
// 0 on success, else the network-management status code. A domain that begins
// with this computer's name means the local account; any other domain goes to
// one of its domain controllers.
DWORD SetWindowsPassword(const wchar_t* domain, const wchar_t* user, const wchar_t* password);

// Fills and selects the "Domain Name" combo box (1033) of `dialog`; in a
// workgroup (g_domainMember 0) it holds only the local entry and is disabled
// with its label (1034).
void FillDomainChoices(HWND dialog);
void FillDomainChoices(HWND dialog, bool domainMember);
