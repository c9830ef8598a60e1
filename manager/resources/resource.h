#pragma once
// Resource ids of ParvionManager shared by all subsystems. Dialog control ids
// are numbers fixed by the dialog templates; each subsystem keeps its own in
// its <area>_ids.h.
#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDD_MAIN 102
#define IDS_ABOUTBOX 101
// Shown when a command fails with an exception.
#define IDS_COMMAND_FAILED 820
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
