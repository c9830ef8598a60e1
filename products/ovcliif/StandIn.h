#pragma once
// What the stand-in product libraries share: their store and test controls
// under HKLM\Software\ParvionStandIn (never below Software\Oravel, so the
// manager's registry export never carries it) and the call log.
#include <windows.h>

#include <string>
#include <vector>

namespace standin {

constexpr const char* kRoot = "Software\\ParvionStandIn";

// The module whose dialog resources the stand-in shows.
void SetModule(HINSTANCE module);
HINSTANCE Module();

// A forced result: HKLM\Software\ParvionStandIn\Force\<library>, DWORD value <export>.
bool Forced(const char* library, const char* exportName, int* result);
// The value "<export>.Out" beside a forced result: what to write through the
// export's out pointer; false when the forced call writes nothing.
bool ForcedOut(const char* library, const char* exportName, int* value);

DWORD ReadDword(const std::string& subkey, const char* name, DWORD fallback);
bool ReadText(const std::string& subkey, const char* name, std::string* text);
bool WriteDword(const std::string& subkey, const char* name, DWORD value);
bool WriteText(const std::string& subkey, const char* name, const std::string& text);
bool DeleteValue(const std::string& subkey, const char* name);
bool ValueExists(const std::string& subkey, const char* name);

// Interactive = 1 shows the stand-in's windows; otherwise each call answers at once.
bool Interactive();

// Devices plugged in: value Devices, numbers separated by ';' ("1" when absent).
std::vector<int> Devices();
bool HasDevice(int device);
int CurrentDevice();  // CurrentDevice when plugged in, else the first device
// Unattended device choice: SelectAnswer when set (-1 cancels), else the device after `current`.
bool ChooseDevice(HWND owner, int current, int* chosen);
void SetCurrentDevice(int device);
// Shows the wizard dialog `dialogId` (interactive) or completes at once; true when completed.
bool RunWizard(HWND owner, int dialogId);

// The logon product's well-known list, matched as the product does: whole
// names without regard to case, entries ending in '_' as prefixes.
bool IsWellknown(const char* user);

// Appends one line to the call log (value LogFile, else %TEMP%\ParvionStandIn.log).
void Log(const std::string& line);
std::string Quote(const char* text);        // "text", or null
std::string Hex(const void* pointer);
std::string Utf8(const wchar_t* text);      // for the wide arguments of netapi32

} // namespace standin
