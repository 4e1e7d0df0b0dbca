// Identity documents read through the document scanner (QxScanW) into a SCAN_RECORD: a Spanish
// identity card or a foreigner's card read front and back, another card in one pass, or a
// passport from its machine-readable zone. The scanner is the one the program start made ready
// (IsScannerReady, frontoffice/foundation/scannerstart.h). Readings run on the main thread.
#pragma once
#include <functional>
#include <string>

#include "frontoffice/helpers/scanrecord.h"

// Shows text to the operator and waits; false when the operator cancels the reading.
using ScanPrompt = std::function<bool(const std::string& text)>;

// The reading was cancelled by the operator (at a prompt); the record keeps what was read.
constexpr int kLecturaCancelada = -9;

// The model is the sheet-fed one (213) and settings key `duplexscan` is not empty.
bool IsDuplexScan();
// The answer of QxCalibrate.
[[nodiscard]] int CalibrateScanner();

// Both fill rec (cleared first) and answer 0 when it was filled; otherwise the answer of the
// failing call (the record keeps what was read before), -1 for a scanner that is not ready or
// not valid (ScanErrorText then names it) and for a wrong check letter (after the warning
// "DNI no leido correctamente, reintentalo otra vez …"), kLecturaCancelada when the operator
// cancelled a prompt. An empty prompt cancels at the first question.
[[nodiscard]] int LeerCarnet(SCAN_RECORD& rec, bool colour, const ScanPrompt& prompt = {});
[[nodiscard]] int LeerPasaporte(SCAN_RECORD& rec, const ScanPrompt& prompt = {});

// Text of the last failure from the scanner's code table; "Error desconocido N" for a code the
// table lacks.
std::string ScanErrorText();
// Text of the model code; empty when there is none or the table lacks it.
std::string ScannerModelName();
// The library's version text; empty when it fails.
std::string ScannerLibVersion();

// The table's text of a code ("" when it lacks it).
std::string ScanCodeText(int code);
