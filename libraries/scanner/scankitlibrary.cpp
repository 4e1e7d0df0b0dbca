// ScanKitLibrary: the kit's shared library opened with dlopen and its routines found by name.
#include "libraries/scanner/scankitlibrary_p.h"

#include <dlfcn.h>

#include <filesystem>
#include <iterator>
#include <system_error>
#include <type_traits>

// Runs the same path as an explicit Unload, so an owner that never called it still gives the
// handle back.
ScanKitLibrary::~ScanKitLibrary() { Unload(); }

int ScanKitLibrary::Load(const std::string& path)
{
    // Drops an earlier kit first: its handle is not lost when handle_ is overwritten, and a failed
    // Load leaves nothing of it behind.
    Unload();
    // An absolute or relative path only: the library search path is never consulted.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved functions fail here instead of at a first call in mid-scan;
    // RTLD_LOCAL keeps the kit's symbols from serving libraries loaded later.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) return 1;

    // Filled aside and copied to routines_ only when complete, so callers see a full set or nulls.
    ScanKitRoutines r;
    // dlsym gives a bare address; the slot's own type decides the signature it is cast to.
    const auto resolve = [this](const char* name, auto*& slot) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle_, name));
        return slot != nullptr;
    };
    const bool found[] = {
        resolve("InitScanLib", r.InitScanLib),
        resolve("IsScannerValid", r.IsScannerValid),
        resolve("NeedCalibration", r.NeedCalibration),
        resolve("Calibrate", r.Calibrate),
        resolve("GetScannerType", r.GetScannerType),
        resolve("ScanBmpFileEx", r.ScanBmpFileEx),
        resolve("GetScannerSize", r.GetScannerSize),
        resolve("SetScannerSize", r.SetScannerSize),
        resolve("SetScannerColor", r.SetScannerColor),
        resolve("ResetImage", r.ResetImage),
        resolve("InitIdCard", r.InitIdCard),
        resolve("GetLastField", r.GetLastField),
        resolve("DetectState", r.DetectState),
        resolve("ProcessState", r.ProcessState),
        resolve("InitImageLib", r.InitImageLib),
        resolve("LoadImageRotate", r.LoadImageRotate),
        resolve("InitOcrLib", r.InitOcrLib),
        resolve("SetRegion", r.SetRegion),
        resolve("InitPassportLib", r.InitPassportLib),
        resolve("ProcessPassport", r.ProcessPassport),
        resolve("GetPassportField", r.GetPassportField),
        resolve("SetDuplex", r.SetDuplex),
        resolve("IsPaperOn", r.IsPaperOn),
        resolve("DetectRotateDuplex", r.DetectRotateDuplex),
        resolve("GetLibVersion", r.GetLibVersion),
        resolve("SetInOutScan", r.SetInOutScan),
        resolve("UnInitScanLib", r.UnInitScanLib),
        resolve("GetKitError", r.GetKitError),
    };
    // Codes of the routines above when missing, in the same order.
    constexpr int kMissingCodes[] = {101, 102, 103, 104, 105, 108, 109, 110, 112, 114, 115, 119, 120, 121,
                                     122, 123, 124, 125, 129, 130, 131, 132, 133, 134, 135, 136, 137, 1};
    // Guards the count only; the order of both lists has to be kept by hand.
    static_assert(std::size(kMissingCodes) == std::size(found));
    // The first gap decides: with Calibrate and SetDuplex both missing the answer is 104, not 132.
    // A missing GetKitError answers 1, the same as no library.
    for (size_t i = 0; i < std::size(found); ++i) {
        if (!found[i]) {
            Unload();
            return kMissingCodes[i];
        }
    }
    routines_ = r;
    return 0;
}

// Can be repeated. The routine pointers are cleared with the handle because they point into the
// library just closed.
void ScanKitLibrary::Unload()
{
    if (handle_ != nullptr) dlclose(handle_);
    handle_ = nullptr;
    routines_ = {};
}

// An empty name means the default library, and a name with a slash is returned untouched.
std::string ScanKitPath(const std::string& kitLibrary)
{
    const std::string name = kitLibrary.empty() ? "libscankit.so" : kitLibrary;
    if (name.find('/') != std::string::npos) return name;
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // With the program's folder unknown the bare name goes back, and Load then looks in the
    // working directory.
    if (ec) return name;
    return (program.parent_path() / name).string();
}
