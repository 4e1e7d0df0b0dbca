// The routines a scanner kit exports (C linkage, looked up by name at run time), and the kit's
// own failure codes. A routine answers 0 or a value for success and a negative number for
// failure; the kit's GetKitError then gives the failure code. Texts are UTF-8.
#pragma once

namespace scankit {

using InitScanLibFn = int(const char* folder);  // folder of the prepared document, "" = none
using VoidFn = int();                           // IsScannerValid, NeedCalibration, Calibrate, ...
using IntFn = int(int value);                   // SetScannerColor, SetDuplex, SetInOutScan, ...
using GetScannerSizeFn = int(int* width, int* height);
using SetScannerSizeFn = int(int width, int height);
using FileFn = int(const char* file);         // ScanBmpFileEx
using DetectStateFn = int(int* orientation);  // answers the document kind
using LoadImageRotateFn = int(const char* file, int orientation);
using DetectRotateDuplexFn = int(const char* front, const char* back, int kind);
using GetTextFn = int(int field, char* text, int size);  // GetLastField, GetPassportField
using GetLibVersionFn = int(char* text, int size);

// Failure codes of the kit, as GetKitError answers them.
inline constexpr int kDriverMissing = 203;  // the configured folder does not exist
inline constexpr int kNoScanner = 204;      // no folder configured
inline constexpr int kNoDocument = 401;     // no image of the side to scan
inline constexpr int kBadImage = 402;       // image is no readable bitmap
inline constexpr int kCannotWrite = 403;    // target image file cannot be written
inline constexpr int kNoFieldFile = 404;    // field file missing or unreadable
inline constexpr int kNotRecognised = 405;  // field file names no such document
inline constexpr int kOutOfOrder = 406;     // nothing scanned or recognised yet
inline constexpr int kBadArgument = 407;

// Document kind of the Spanish identity card.
inline constexpr int kSpanishIdCard = 150;

}  // namespace scankit
