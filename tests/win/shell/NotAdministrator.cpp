// Linked into a test build of the manager only: the rights test answers "no",
// as it does for a user without a Windows administrator's rights (Wine always
// answers "yes").
#include "shell/Rights.h"

bool UserIsWindowsAdministrator() {
    return false;
}
