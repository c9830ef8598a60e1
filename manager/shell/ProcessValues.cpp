/*
 * Defines the process-wide values; both start empty or zero.
 */
#include "ProcessValues.h"

wchar_t g_targetName[261] = L"";
int g_domainMember = 0;
