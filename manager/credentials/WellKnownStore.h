#pragma once
// The well-known user list as stored in the logon product's key,
// HKLM\SOFTWARE\Oravel\Parvion\Gina, value WellknownUserList.
#include <string>

// The stored list, or the built-in default when the key cannot be opened or
// the value is missing, not REG_SZ, or larger than the reader takes. An
// existing empty value is an empty list.
std::wstring ReadWellKnownUsers();

// For a change to the list (register, unregister): the stored text read whole,
// whatever its length, so that a change never drops a stored name. A list that
// is stored but cannot be read whole gives kUnreadable, and must be left alone.
enum class StoredList { kStored, kDefault, kUnreadable };
StoredList ReadWellKnownUsersWhole(std::wstring& text);

// Stores the list text as REG_SZ and flushes it to disk, so that the logon
// product sees it even after a power loss. The key is never created: 1 when
// stored, 0 when the key is missing or the write fails.
int WriteWellKnownUsers(const std::wstring& text);
