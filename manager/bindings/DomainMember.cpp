// The password dialogs' domain choice follows the process-wide domain-member
// flag, which the main dialog's hidden radio buttons can change. Kept apart
// from the Windows queries so that those link without the main dialog.
#include "WinLogonEnv.h"
#include "shell/ProcessValues.h"

void FillDomainChoices(HWND dialog) { FillDomainChoices(dialog, g_domainMember != 0); }
