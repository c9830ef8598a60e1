/*
 * Asks the shell whether the current user is an administrator.
 */
#include "Rights.h"

#include <windows.h>
#include <shlobj.h>

bool UserIsWindowsAdministrator() {
    return IsUserAnAdmin() != FALSE;
}
