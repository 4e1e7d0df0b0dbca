// The kit routines with C linkage that QxScanW looks up by name, over one ScanKit.
#include <mutex>
#include <type_traits>

#include "libraries/scanner/scankitabi.h"
#include "platform/scankit/scankit.h"

namespace {

// Guards gKit, which all callers in the process share. Each routine that touches the kit goes
// through Locked.
std::mutex gLock;
ScanKit gKit;

// Copies text into a caller's buffer of size bytes, cut on a character boundary.
int CopyText(const std::string& text, char* out, int size)
{
    // Must run with gLock held, since a bad buffer is reported through gKit.
    if (out == nullptr || size <= 0) return gKit.Refuse(scankit::kBadArgument);
    // One byte is kept for the terminator. If the first byte left out is a UTF-8 continuation
    // byte, the cut moves back to the start of that character: "añ" (61 C3 B1) in a buffer of 3
    // starts at length 2, finds B1 there and ends as "a". Shortened text still answers 0.
    size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    text.copy(out, length);
    out[length] = '\0';
    return 0;
}

// The mutex is not recursive, so a call passed in here must use gKit directly and never another
// exported routine that locks.
template <typename Call> int Locked(Call call)
{
    std::lock_guard guard(gLock);
    return call();
}

// A negative answer from the getter is passed on and the caller's buffer is left untouched.
// Otherwise the result is that of CopyText, so a positive answer from the getter is not returned.
int TextRoutine(int (ScanKit::*get)(int, std::string&), int field, char* text, int size)
{
    return Locked([&] {
        std::string value;
        const int answer = (gKit.*get)(field, value);
        return answer < 0 ? answer : CopyText(value, text, size);
    });
}

}  // namespace

// C linkage keeps the names unmangled, which a lookup by name needs, and default visibility keeps
// them exported even when the library is built with hidden symbols.
#define SCANKIT_EXPORT extern "C" __attribute__((visibility("default")))

SCANKIT_EXPORT int InitScanLib(const char* folder)
{
    // A std::string must not be built from a null pointer, so a null path is passed as an empty
    // one, here and in the other routines that take file names.
    return Locked([&] { return gKit.Init(folder == nullptr ? "" : folder); });
}
// These answer 0 without taking the lock or changing the kit, so their order relative to
// InitScanLib has no effect.
SCANKIT_EXPORT int InitIdCard() { return 0; }
SCANKIT_EXPORT int InitImageLib() { return 0; }
SCANKIT_EXPORT int InitOcrLib() { return 0; }
SCANKIT_EXPORT int InitPassportLib() { return 0; }
SCANKIT_EXPORT int UnInitScanLib()
{
    return Locked([] {
        gKit.Reset();
        return 0;
    });
}
SCANKIT_EXPORT int GetKitError()
{
    return Locked([] { return gKit.LastError(); });
}
SCANKIT_EXPORT int IsScannerValid()
{
    return Locked([] { return gKit.IsScannerValid(); });
}
SCANKIT_EXPORT int NeedCalibration() { return 0; }
SCANKIT_EXPORT int Calibrate() { return 0; }
SCANKIT_EXPORT int GetScannerType()
{
    return Locked([] { return gKit.ScannerType(); });
}
SCANKIT_EXPORT int GetScannerSize(int* width, int* height)
{
    return Locked([&] {
        // The pointers are checked before being dereferenced, because the kit takes references and
        // could not tell that one was null.
        if (width == nullptr || height == nullptr) return gKit.Refuse(scankit::kBadArgument);
        return gKit.GetScannerSize(*width, *height);
    });
}
SCANKIT_EXPORT int SetScannerSize(int width, int height)
{
    return Locked([&] { return gKit.SetScannerSize(width, height); });
}
SCANKIT_EXPORT int SetScannerColor(int mode)
{
    return Locked([&] { return gKit.SetScannerColor(mode); });
}
SCANKIT_EXPORT int SetDuplex(int on)
{
    return Locked([&] { return gKit.SetDuplex(on); });
}
SCANKIT_EXPORT int SetInOutScan(int mode)
{
    return Locked([&] { return gKit.SetInOutScan(mode); });
}
SCANKIT_EXPORT int SetRegion(int region)
{
    return Locked([&] { return gKit.SetRegion(region); });
}
SCANKIT_EXPORT int IsPaperOn()
{
    return Locked([] { return gKit.IsPaperOn(); });
}
SCANKIT_EXPORT int ResetImage()
{
    return Locked([] { return gKit.ResetImage(); });
}
SCANKIT_EXPORT int ScanBmpFileEx(const char* file)
{
    return Locked([&] { return gKit.ScanBmpFile(file == nullptr ? "" : file); });
}
SCANKIT_EXPORT int DetectState(int* orientation)
{
    return Locked([&] {
        if (orientation == nullptr) return gKit.Refuse(scankit::kBadArgument);
        return gKit.DetectState(*orientation);
    });
}
SCANKIT_EXPORT int LoadImageRotate(const char* file, int orientation)
{
    return Locked([&] { return gKit.RotateImage(file == nullptr ? "" : file, orientation); });
}
SCANKIT_EXPORT int ProcessState(int kind)
{
    return Locked([&] { return gKit.ProcessState(kind); });
}
SCANKIT_EXPORT int DetectRotateDuplex(const char* front, const char* back, int kind)
{
    return Locked([&] { return gKit.DetectProcessDuplex(front == nullptr ? "" : front, back == nullptr ? "" : back, kind); });
}
SCANKIT_EXPORT int GetLastField(int field, char* text, int size) { return TextRoutine(&ScanKit::Field, field, text, size); }
SCANKIT_EXPORT int ProcessPassport()
{
    return Locked([] { return gKit.ProcessPassport(); });
}
SCANKIT_EXPORT int GetPassportField(int field, char* text, int size)
{
    return TextRoutine(&ScanKit::PassportField, field, text, size);
}
SCANKIT_EXPORT int GetLibVersion(char* text, int size)
{
    // The text is constant, but the lock is still needed because CopyText may record a refusal in
    // gKit.
    return Locked([&] { return CopyText("PRAVELDOMO scankit 1.0", text, size); });
}

// The routines keep the signatures QxScanW looks them up with.
static_assert(std::is_same_v<decltype(InitScanLib), scankit::InitScanLibFn>);
// A function found by name arrives as an untyped address, so the compiler cannot compare the two
// sides. These checks turn a changed parameter list into a build error instead of a wrong call at
// run time.
static_assert(std::is_same_v<decltype(GetScannerSize), scankit::GetScannerSizeFn>);
static_assert(std::is_same_v<decltype(SetScannerSize), scankit::SetScannerSizeFn>);
static_assert(std::is_same_v<decltype(ScanBmpFileEx), scankit::FileFn>);
static_assert(std::is_same_v<decltype(DetectState), scankit::DetectStateFn>);
static_assert(std::is_same_v<decltype(LoadImageRotate), scankit::LoadImageRotateFn>);
static_assert(std::is_same_v<decltype(DetectRotateDuplex), scankit::DetectRotateDuplexFn>);
static_assert(std::is_same_v<decltype(GetLastField), scankit::GetTextFn>);
static_assert(std::is_same_v<decltype(GetPassportField), scankit::GetTextFn>);
static_assert(std::is_same_v<decltype(GetLibVersion), scankit::GetLibVersionFn>);
static_assert(std::is_same_v<decltype(SetRegion), scankit::IntFn>);
static_assert(std::is_same_v<decltype(IsPaperOn), scankit::VoidFn>);
