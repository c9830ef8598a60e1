#pragma once
// The manager's unattended batch run: ParvionManager /batch FILE [/report
// REPORT] [/check] [/quiet]. It passes the same gate as the interactive
// manager, runs every row of the file in a progress window and writes a report.
#include <windows.h>

// Exit codes of the program in batch mode.
constexpr int kBatchAllStored = 0;    // every row stored (or valid); empty lines allowed
constexpr int kBatchRowsFailed = 1;   // a row failed or was not run
constexpr int kBatchNotStarted = 2;   // the run could not start

// The program's command line tail. Returns true and sets `exitCode` when the
// command line asks for a batch run (or is wrong); false for the interactive manager.
bool RunBatchCommandLine(const wchar_t* commandLine, int& exitCode);
