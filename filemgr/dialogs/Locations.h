#pragma once
// Finding (and creating) the two journal directories. Both fill a path that
// ends in a backslash.
#include <string>

// The local journal directory below the current user's profile. 1 and the path,
// or 0 after a warning box; `directory` is left alone on failure.
int SetUserDirectory(std::string& directory);

// The journal directory on the flash disk. The client library's answer,
// unchanged: only 1 means a flash disk, and only then is `directory` filled.
int QueryFlashDirectory(std::string& directory);
