#pragma once
// The well-known user list as stored in the logon product's key.
#include <string>

// The stored list, or the built-in default when the key cannot be opened or
// the value is missing, not REG_SZ, or larger than the reader takes. An
// existing empty value is an empty list.
std::wstring ReadWellKnownUsers();
