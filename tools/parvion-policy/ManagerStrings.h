#pragma once
// The manager's export resource script (UTF-8), built into the program.
extern const char* const kManagerStrings;
