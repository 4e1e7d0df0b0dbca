// Exports of the document-scanner library QxScanW: each drives the scanner kit, loaded at run
// time, and answers 0 (or its value) for success and -1 for failure; QxScanError then gives the
// code: 1 kit library missing, 101..138 kit routine missing, or the kit's own code (203, 204 …).
// Texts are UTF-8. One kit at a time; the calls are serialised.
#pragma once
#include <string>

// Loads the kit and starts it on the folder of prepared documents ("" = no scanner). A kit
// name without a folder is looked for next to the running program; "" means "libscankit.so".
int QxInitScanLib(const std::string& kitLibrary, const std::string& scanFolder);
int QxUnInitScanLib();
int QxScanError();

int QxIsScannerValid();
int QxGetScannerType();   // model code, 205..216
int QxNeedCalibration();  // 1 when the scanner asks for calibration
int QxCalibrate();
int QxSetScannerColor(int mode);
int QxGetScannerSize(int& width, int& height);
int QxSetScannerSize(int width, int height);
int QxResetImage();
int QxSetDuplex(int on);
int QxSetInOutScan(int mode);  // 0 cards, 1 passports
int QxIsPaperOn();             // 0 no document, 1 document in place, -2 failed reading
int QxScanBmpFileEx(const std::string& file);
int QxSetRegion(int region);
int QxDetectState(int& orientation);  // document kind, -1 on failure
int QxRotateImage(const std::string& file, int orientationOrMode);
int QxProcessState(int kind);
int QxDetectProcessDuplex(const std::string& frontFile, const std::string& backFile, int kind);
int QxGetField(int field, std::string& text);
int QxProcessPassport();
int QxGetPassportField(int field, std::string& text);
int QxGetLibVersion(std::string& text);
