// The exit report: what the program leaves open when it ends, written to the debug log.
#pragma once
#include <string>
#include <vector>

// "EventSemCount n  MutexCount m" when either is not 0, "MutexReq n" when mutex requests are
// open, "MemCount n  size s" when counted blocks remain; nothing when all was released.
std::vector<std::string> ExitReportLines();
// Writes those lines to the debug log.
void ExitReport();
// Runs ExitReport when the program ends normally; calling it again does nothing.
void InstallExitReport();
