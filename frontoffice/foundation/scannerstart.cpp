// Scanner start and release over the QxScanW exports.
#include "frontoffice/foundation/scannerstart.h"

#include <atomic>
#include <filesystem>

#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "libraries/scanner/qxscanw.h"

namespace {

// Starts the scanner kit on the configured folder and keeps its model and height for later
// queries. StartScanner stops an earlier session first, and StopScanner resets the values and
// releases the kit.
std::atomic<bool> ready{false};
std::atomic<int> model{0};
std::atomic<int> height{0};

}  // namespace

bool StartScanner(const std::string& kitLibrary)
{
    StopScanner();
    const std::string key = GetIniEntry(inikey::lectordocumentos);
    if (key.empty()) return false;
    std::filesystem::path folder(key);
    if (folder.is_relative()) folder = DataFolder() / folder;
    int width = 0, h = 0;
    const bool started = QxInitScanLib(kitLibrary, folder.string()) == 0 && QxIsScannerValid() == 0;
    // The type is asked for only after a good start; -1 sends a failed start into the same release
    // branch as a missing scanner.
    const int type = started ? QxGetScannerType() : -1;
    if (type <= 0 || QxGetScannerSize(width, h) != 0) {
        QxUnInitScanLib();  // whatever part of the kit was loaded
        return false;
    }
    model = type;
    height = h;
    // Set last, so whoever sees ready as true also finds the model and height stored.
    ready = true;
    return true;
}

bool IsScannerReady() { return ready; }
int ScannerModel() { return model; }
int ScannerHeight() { return height; }

void StopScanner()
{
    // The exchange lets one call per successful start through, so repeated stops do not release
    // the kit twice.
    if (!ready.exchange(false)) return;
    model = 0;
    height = 0;
    QxUnInitScanLib();
}
