// The scanner kit as loaded from its shared library: every routine QxScanW drives.
#pragma once
#include <string>

#include "libraries/scanner/scankitabi.h"

struct ScanKitRoutines {
    scankit::InitScanLibFn* InitScanLib = nullptr;
    scankit::VoidFn* IsScannerValid = nullptr;
    scankit::VoidFn* NeedCalibration = nullptr;
    scankit::VoidFn* Calibrate = nullptr;
    scankit::VoidFn* GetScannerType = nullptr;
    scankit::FileFn* ScanBmpFileEx = nullptr;
    scankit::GetScannerSizeFn* GetScannerSize = nullptr;
    scankit::SetScannerSizeFn* SetScannerSize = nullptr;
    scankit::IntFn* SetScannerColor = nullptr;
    scankit::VoidFn* ResetImage = nullptr;
    scankit::VoidFn* InitIdCard = nullptr;
    scankit::GetTextFn* GetLastField = nullptr;
    scankit::DetectStateFn* DetectState = nullptr;
    scankit::IntFn* ProcessState = nullptr;
    scankit::VoidFn* InitImageLib = nullptr;
    scankit::LoadImageRotateFn* LoadImageRotate = nullptr;
    scankit::VoidFn* InitOcrLib = nullptr;
    scankit::IntFn* SetRegion = nullptr;
    scankit::VoidFn* InitPassportLib = nullptr;
    scankit::VoidFn* ProcessPassport = nullptr;
    scankit::GetTextFn* GetPassportField = nullptr;
    scankit::IntFn* SetDuplex = nullptr;
    scankit::VoidFn* IsPaperOn = nullptr;
    scankit::DetectRotateDuplexFn* DetectRotateDuplex = nullptr;
    scankit::GetLibVersionFn* GetLibVersion = nullptr;
    scankit::IntFn* SetInOutScan = nullptr;
    scankit::VoidFn* UnInitScanLib = nullptr;
    scankit::VoidFn* GetKitError = nullptr;
};

class ScanKitLibrary {
public:
    ScanKitLibrary() = default;
    ~ScanKitLibrary();
    ScanKitLibrary(const ScanKitLibrary&) = delete;
    ScanKitLibrary& operator=(const ScanKitLibrary&) = delete;

    // 0 when the library and every routine were found, else 1 (no library) or the code of the
    // first missing routine; nothing stays loaded then.
    int Load(const std::string& path);
    void Unload();
    bool Loaded() const { return handle_ != nullptr; }
    const ScanKitRoutines& Routines() const { return routines_; }

private:
    void* handle_ = nullptr;
    ScanKitRoutines routines_;
};

// Where a kit name points: a name without a folder lies next to the running program.
std::string ScanKitPath(const std::string& kitLibrary);
