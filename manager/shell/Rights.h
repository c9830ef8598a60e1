#pragma once

// Whether the user runs with a Windows administrator's rights. The shipped
// program asks the system; a test build links an answer of its own.
bool UserIsWindowsAdministrator();
