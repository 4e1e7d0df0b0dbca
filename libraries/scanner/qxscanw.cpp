// The QxScanW exports over the loaded scanner kit.
#include "libraries/scanner/qxscanw.h"

#include <mutex>

#include "libraries/scanner/scankitlibrary_p.h"

namespace {

// Passes calls on to a scanner kit held in one shared state: the loaded library, the last error
// and the mutex that guards both. QxInitScanLib has to succeed first; before that, and again after
// QxUnInitScanLib, calls that need the kit fail with kNoKitLibrary. Such a call hands Run a small
// lambda, and Run takes the lock, calls the routine and records the outcome. The text getters go
// through ReadText, which puts a fixed buffer on top of Run. Starting, stopping and reading the
// error take the lock themselves.
constexpr int kNoKitLibrary = 1;
constexpr int kTextSize = 256;  // kit texts, terminator included

struct ScanState {
    std::mutex Lock;
    ScanKitLibrary Kit;
    int LastError = 0;
};

ScanState& State()
{
    static ScanState state;
    return state;
}

// Runs one kit routine under the lock: a negative answer fails with the kit's code, as -1.
template <typename Call> int Run(Call call)
{
    // The lambda runs with the lock held and the mutex is not recursive, so it must not call
    // another Qx function.
    ScanState& s = State();
    std::lock_guard guard(s.Lock);
    if (!s.Kit.Loaded()) {
        s.LastError = kNoKitLibrary;
        return -1;
    }
    const int answer = call(s.Kit.Routines());
    if (answer >= 0) {
        s.LastError = 0;
        return answer;
    }
    // Asked under the same lock, so no other Qx call can come between the failure and its code.
    s.LastError = s.Kit.Routines().GetKitError();
    return -1;
}

// Reads one text of the kit into text (empty on failure).
template <typename Fill> int ReadText(std::string& text, Fill fill)
{
    char buffer[kTextSize] = {};
    const int answer = Run([&](const ScanKitRoutines& r) { return fill(r, buffer); });
    // Ends the text even when the kit fills all 256 bytes, since the string below is read up to
    // the first zero.
    buffer[kTextSize - 1] = '\0';
    text = answer < 0 ? std::string() : std::string(buffer);
    return answer < 0 ? -1 : 0;
}

}  // namespace

int QxInitScanLib(const std::string& kitLibrary, const std::string& scanFolder)
{
    ScanState& s = State();
    std::lock_guard guard(s.Lock);
    // A kit that is already running is shut down before the next one is loaded, so this may be
    // called again without QxUnInitScanLib.
    if (s.Kit.Loaded()) s.Kit.Routines().UnInitScanLib();
    s.LastError = s.Kit.Load(ScanKitPath(kitLibrary));
    if (s.LastError != 0) return -1;
    const ScanKitRoutines& r = s.Kit.Routines();
    // The steps run in this order and stop at the first failure, leaving the later ones uncalled.
    const bool started = r.InitScanLib(scanFolder.c_str()) >= 0 && r.InitIdCard() >= 0 && r.InitImageLib() >= 0 &&
                         r.InitOcrLib() >= 0 && r.InitPassportLib() >= 0;
    if (started) return 0;
    // The code is fetched before the shutdown, while the kit can still be asked. After Unload,
    // later calls report kNoKitLibrary instead of reaching a half-started kit.
    s.LastError = r.GetKitError();
    r.UnInitScanLib();
    s.Kit.Unload();
    return -1;
}

int QxUnInitScanLib()
{
    ScanState& s = State();
    std::lock_guard guard(s.Lock);
    s.LastError = 0;
    // Stopping with no kit loaded counts as success.
    if (!s.Kit.Loaded()) return 0;
    s.Kit.Routines().UnInitScanLib();
    s.Kit.Unload();
    return 0;
}

// Bypasses Run, so it works without a kit and leaves the code as it is. The next successful call
// resets the code to 0, so read it right after the failure.
int QxScanError()
{
    ScanState& s = State();
    std::lock_guard guard(s.Lock);
    return s.LastError;
}

int QxIsScannerValid()
{
    // Positive answers are flattened to 0 here, while QxGetScannerType and QxNeedCalibration hand
    // the kit's value on.
    return Run([](const ScanKitRoutines& r) { return r.IsScannerValid() < 0 ? -1 : 0; });
}

int QxGetScannerType()
{
    return Run([](const ScanKitRoutines& r) { return r.GetScannerType(); });
}
int QxNeedCalibration()
{
    return Run([](const ScanKitRoutines& r) { return r.NeedCalibration(); });
}
int QxCalibrate()
{
    return Run([](const ScanKitRoutines& r) { return r.Calibrate(); });
}

int QxSetScannerColor(int mode)
{
    return Run([=](const ScanKitRoutines& r) { return r.SetScannerColor(mode); });
}

int QxGetScannerSize(int& width, int& height)
{
    // The kit writes into locals, so the caller's width and height keep their values on failure.
    int w = 0, h = 0;
    const int answer = Run([&](const ScanKitRoutines& r) { return r.GetScannerSize(&w, &h); });
    if (answer >= 0) {
        width = w;
        height = h;
    }
    return answer;
}

int QxSetScannerSize(int width, int height)
{
    return Run([=](const ScanKitRoutines& r) { return r.SetScannerSize(width, height); });
}

int QxResetImage()
{
    return Run([](const ScanKitRoutines& r) { return r.ResetImage(); });
}
int QxSetDuplex(int on)
{
    return Run([=](const ScanKitRoutines& r) { return r.SetDuplex(on); });
}
int QxSetInOutScan(int mode)
{
    return Run([=](const ScanKitRoutines& r) { return r.SetInOutScan(mode); });
}

// Any failure is a failed reading (-2): a caller takes every other answer for a document in place.
int QxIsPaperOn()
{
    // Run has still recorded the reason, so QxScanError can tell a missing kit from the kit's own
    // error.
    const int answer = Run([](const ScanKitRoutines& r) { return r.IsPaperOn(); });
    return answer < 0 ? -2 : answer;
}

int QxScanBmpFileEx(const std::string& file)
{
    return Run([&](const ScanKitRoutines& r) { return r.ScanBmpFileEx(file.c_str()); });
}

int QxSetRegion(int region)
{
    return Run([=](const ScanKitRoutines& r) { return r.SetRegion(region); });
}

int QxDetectState(int& orientation)
{
    int detected = 0;
    const int kind = Run([&](const ScanKitRoutines& r) { return r.DetectState(&detected); });
    // On failure the caller's orientation stays unchanged.
    if (kind >= 0) orientation = detected;
    return kind;
}

int QxRotateImage(const std::string& file, int orientationOrMode)
{
    return Run([&](const ScanKitRoutines& r) { return r.LoadImageRotate(file.c_str(), orientationOrMode); });
}

int QxProcessState(int kind)
{
    return Run([=](const ScanKitRoutines& r) { return r.ProcessState(kind); });
}

int QxDetectProcessDuplex(const std::string& frontFile, const std::string& backFile, int kind)
{
    // Capturing the names by reference works because Run finishes the call before it returns.
    return Run([&](const ScanKitRoutines& r) { return r.DetectRotateDuplex(frontFile.c_str(), backFile.c_str(), kind); });
}

int QxGetField(int field, std::string& text)
{
    // The size handed to the kit must match the buffer in ReadText, so both use kTextSize.
    return ReadText(text, [=](const ScanKitRoutines& r, char* out) { return r.GetLastField(field, out, kTextSize); });
}

int QxProcessPassport()
{
    return Run([](const ScanKitRoutines& r) { return r.ProcessPassport(); });
}

int QxGetPassportField(int field, std::string& text)
{
    return ReadText(text, [=](const ScanKitRoutines& r, char* out) { return r.GetPassportField(field, out, kTextSize); });
}

int QxGetLibVersion(std::string& text)
{
    return ReadText(text, [](const ScanKitRoutines& r, char* out) { return r.GetLibVersion(out, kTextSize); });
}
