// QxWPrint: the printer library the print engine draws through, over the class library's
// TPrinter (the system's printers, then the PDF printer). Pages are top-down device pixels; a
// text's y is the top of its character cell. A printer belongs to the thread that created it.
#pragma once
#include <string>

struct QxPrinterRec;
using QxPrinterHandle = QxPrinterRec*;

// A printer on the default printer; nullptr only when memory runs out.
void QxCreatePrinter(QxPrinterHandle& handle);
void QxDestroyPrinter(QxPrinterHandle& handle);  // handle := nullptr

int QxPrinterCount(QxPrinterHandle handle);  // printers listed, the PDF printer last
// Name of printer index (from 0); false and an empty name outside the list.
bool QxPrinter(QxPrinterHandle handle, int index, std::string& name);
int QxGetPrinterIndex(QxPrinterHandle handle);  // the default printer
bool QxSetPrinterIndex(QxPrinterHandle handle, int index);
void QxSetFileName(QxPrinterHandle handle, const std::string& path);  // the PDF printer's file
bool QxIsPdfPrinter(QxPrinterHandle handle);                          // the PDF printer is chosen

int QxPageWidth(QxPrinterHandle handle);  // page in device pixels
int QxPageHeight(QxPrinterHandle handle);
int QxResolutionX(QxPrinterHandle handle);  // dots per inch across and down the page
int QxResolutionY(QxPrinterHandle handle);

// Selects a font by name and size in points; QxFontDetails reports on the font set last on this
// thread: character width and height in pixels, characters that fit across the page, and the
// font's size in points (unused by the engine).
void QxSetFont(QxPrinterHandle handle, const std::string& name, int points);
void QxFontDetails(int& charWidth, int& charHeight, int& columns, int& points);

bool QxBeginDoc(QxPrinterHandle handle);  // false when the printer or file cannot be opened
bool QxNewPage(QxPrinterHandle handle);
bool QxEndDoc(QxPrinterHandle handle);
void QxWrite(QxPrinterHandle handle, int x, int y, const std::string& text);  // UTF-8
void QxTitle(QxPrinterHandle handle, const std::string& title);
void QxSetCopies(QxPrinterHandle handle, int copies);
void QxSetOrientation(QxPrinterHandle handle, int landscape);  // 1 landscape, 0 portrait
// Draws the image file stretched over the current page; false when it cannot be read.
bool QxFillBackground(QxPrinterHandle handle, const std::string& fileName);
