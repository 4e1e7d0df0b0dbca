// ScanKit: a scanner without hardware. It "scans" by copying the prepared images front.bmp and
// back.bmp of its folder and "recognises" the fields of document.txt there (preparedocument.h).
// Without a folder there is no scanner. Every operation answers as the kit routines do
// (libraries/scanner/scankitabi.h): 0 or a value, or a negative number with LastError set.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/scankit/preparedocument.h"

class ScanKit {
public:
    int Init(const std::string& folder);  // "" = no scanner
    void Reset();                         // back to the state before Init

    int IsScannerValid();
    int ScannerType();  // model code, from scanner.txt ("model=213"), else 205
    int GetScannerSize(int& width, int& height);
    int SetScannerSize(int width, int height);
    int SetScannerColor(int mode);  // 1 or 4
    int SetDuplex(int on);
    int SetInOutScan(int mode);  // 0 cards, 1 passports
    int SetRegion(int region);
    int IsPaperOn();  // 1 when the front image is there, 0 when not, -2 no scanner
    int ResetImage();
    int ScanBmpFile(const std::string& file);
    int DetectState(int& orientation);  // answers the document kind
    int RotateImage(const std::string& file, int orientationOrMode);
    int ProcessState(int kind);
    int DetectProcessDuplex(const std::string& frontFile, const std::string& backFile, int kind);
    int Field(int field, std::string& text);
    int ProcessPassport();
    int PassportField(int field, std::string& text);
    int LastError() const { return error_; }
    int Refuse(int code);  // fails with code: answers -1

private:
    enum class Side { Front, Back };

    int Ok(int answer = 0);
    int CheckScanner();  // 0, or the failure code
    int SetSetting(int& setting, int value, bool allowed);
    std::filesystem::path Image(Side side) const;
    std::optional<PreparedDocument> Document() const;
    // Recognised fields := first, completed by second; field 39 names the side when absent.
    int FieldOf(const std::optional<PreparedDocument::Fields>& fields, int field, std::string& text);
    void TakeFields(const PreparedDocument::Fields& first, const PreparedDocument::Fields* second, Side side);

    std::filesystem::path folder_;
    bool configured_ = false;
    int width_ = 300;
    int height_ = 190;
    int color_ = 1;
    int duplex_ = 0;
    int inOut_ = 0;
    int region_ = 0;
    Side nextSide_ = Side::Front;
    std::optional<Side> scanned_;  // side of the last scan
    bool duplexScanned_ = false;   // the last scan took both sides
    std::filesystem::path lastImage_;
    std::optional<PreparedDocument::Fields> fields_;
    std::optional<PreparedDocument::Fields> passportFields_;
    int error_ = 0;
};
