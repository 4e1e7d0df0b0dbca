/*
 * Keeps a TPrinter behind an opaque heap handle and forwards setup, page and drawing calls to it.
 * Calls that need the handle's printer do nothing for a null handle and return 0 or false where
 * they have a result, while the listing calls ignore the handle and ask TPrinter's static
 * functions. The one state outside the handle is a thread-local pointer that QxSetFont writes,
 * QxFontDetails reads and QxDestroyPrinter clears.
 */
#include "platform/qx/qxwprint.h"

#include <new>

#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tprinter.h"

struct QxPrinterRec {
    TPrinter printer;
};

namespace {
thread_local QxPrinterRec* g_lastFont = nullptr;  // the printer whose font was set last
}  // namespace

// The old value of handle is overwritten without being freed, so pass one that owns nothing.
void QxCreatePrinter(QxPrinterHandle& handle) { handle = new (std::nothrow) QxPrinterRec; }

void QxDestroyPrinter(QxPrinterHandle& handle)
{
    // Otherwise QxFontDetails would read a deleted record. This reaches the calling thread's
    // pointer only, so destroy a printer on the thread that set its font.
    if (g_lastFont == handle) g_lastFont = nullptr;
    delete handle;
    handle = nullptr;
}

int QxPrinterCount(QxPrinterHandle) { return static_cast<int>(TPrinter::Printers().size()); }

bool QxPrinter(QxPrinterHandle, int index, std::string& name)
{
    // The list is fetched anew, so the index is checked against the current printers, not those an
    // earlier QxPrinterCount saw.
    const auto list = TPrinter::Printers();
    name.clear();
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    name = list[static_cast<size_t>(index)];
    return true;
}

int QxGetPrinterIndex(QxPrinterHandle) { return TPrinter::DefaultIndex(); }

bool QxSetPrinterIndex(QxPrinterHandle handle, int index) { return handle && handle->printer.SetPrinterIndex(index); }

void QxSetFileName(QxPrinterHandle handle, const std::string& path)
{
    if (handle) handle->printer.SetFileName(path);
}

bool QxIsPdfPrinter(QxPrinterHandle handle) { return handle && handle->printer.IsPdf(); }

int QxPageWidth(QxPrinterHandle handle) { return handle ? handle->printer.PageWidth() : 0; }
int QxPageHeight(QxPrinterHandle handle) { return handle ? handle->printer.PageHeight() : 0; }
int QxResolutionX(QxPrinterHandle handle) { return handle ? handle->printer.DpiX() : 0; }
int QxResolutionY(QxPrinterHandle handle) { return handle ? handle->printer.DpiY() : 0; }

void QxSetFont(QxPrinterHandle handle, const std::string& name, int points)
{
    if (!handle) return;
    handle->printer.SetFont(name, points);
    g_lastFont = handle;
}

void QxFontDetails(int& charWidth, int& charHeight, int& columns, int& points)
{
    // With no font set on this thread, or after its printer was destroyed, all four results stay
    // 0; check before dividing by them.
    charWidth = charHeight = columns = points = 0;
    if (!g_lastFont) return;
    const TPrinter& p = g_lastFont->printer;
    charWidth = p.CharWidth();
    charHeight = p.CharHeight();
    columns = p.CharsPerLine();
    points = p.Font().Size();
}

bool QxBeginDoc(QxPrinterHandle handle) { return handle && handle->printer.BeginDoc(); }
bool QxNewPage(QxPrinterHandle handle) { return handle && handle->printer.NewPage(); }
bool QxEndDoc(QxPrinterHandle handle) { return handle && handle->printer.EndDoc(); }

void QxWrite(QxPrinterHandle handle, int x, int y, const std::string& text)
{
    if (handle) handle->printer.TextOut(x, y, text);
}

void QxTitle(QxPrinterHandle handle, const std::string& title)
{
    if (handle) handle->printer.SetTitle(title);
}

void QxSetCopies(QxPrinterHandle handle, int copies)
{
    if (handle) handle->printer.SetCopies(copies);
}

void QxSetOrientation(QxPrinterHandle handle, int landscape)
{
    // Any value but 1 gives portrait.
    if (handle) handle->printer.SetOrientation(landscape == 1 ? TPrinterOrientation::Landscape : TPrinterOrientation::Portrait);
}

bool QxFillBackground(QxPrinterHandle handle, const std::string& fileName)
{
    if (!handle) return false;
    TBitmap image;
    // Loading comes first, so an unreadable file leaves the page untouched.
    if (!image.LoadFromFile(fileName)) return false;
    handle->printer.FillBackground(image);
    return true;
}
