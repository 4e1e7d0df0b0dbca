// The workstation's document scanner, started once at program start on the folder that settings
// key `lectordocumentos` names (the scanner kit reads its prepared documents there; a relative
// folder counts from the data folder) and released at exit. Later screens ask IsScannerReady
// before they offer a scan.
#pragma once
#include <string>

// Loads the kit (kitLibrary "" = libscankit.so next to the program) and starts it on the
// key's folder; ready when the kit started and found the scanner, whose model and height are
// then kept. Without the key nothing is loaded. A kit that starts without a scanner is released.
// Returns IsScannerReady().
bool StartScanner(const std::string& kitLibrary = "");
bool IsScannerReady();
// Model code (205 .. 216) and the scanner's height, taken at start; 0 when not ready.
int ScannerModel();
int ScannerHeight();
// Releases the kit; the scanner is no longer ready.
void StopScanner();
