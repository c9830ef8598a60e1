// A library by the name of a companion tool but without its entry point.
#include <windows.h>

extern "C" __declspec(dllexport) int NotTheEntryPoint() { return 0; }
