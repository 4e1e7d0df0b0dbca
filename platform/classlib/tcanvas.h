// TCanvas: drawing in the y-up frame of a control or bitmap; TBitmap: an image in memory or a file.
#pragma once
#include <memory>
#include <string>

#include "platform/classlib/tfont.h"
#include "platform/classlib/types.h"

class TBitmap;

enum class TPenStyle { Solid, Dot, Dash, Clear };

// Points are pixels: (x, y) covers [x, x+1) x [y, y+1) with y counted up from the bottom edge.
// A canvas made outside painting serves for measuring only; drawing calls do nothing on it.
class TCanvas {
public:
    struct Impl;
    explicit TCanvas(std::unique_ptr<Impl> impl);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    bool CanDraw() const;
    int Height() const;  // height of the frame being drawn in

    TFont& Font() { return font_; }
    void SetFont(const TFont& f) { font_ = f; }
    TColor BrushColor() const { return brush_; }
    void SetBrushColor(TColor c) { brush_ = c; }
    TColor PenColor() const { return pen_; }
    void SetPenColor(TColor c) { pen_ = c; }
    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle s) { penStyle_ = s; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int w) { penWidth_ = w; }
    bool TransparentText() const { return transparentText_; }
    void SetTransparentText(bool t) { transparentText_ = t; }  // else text cells fill with the brush

    void MoveTo(int x, int y);
    void LineTo(int x, int y);  // draws from the pen position up to, not including, (x, y)
    void Line(int x1, int y1, int x2, int y2);
    // Drawing it again erases it. Outside Redraw (a sizing drag) the control keeps the line over
    // its picture until it is drawn again.
    void XorLine(int x1, int y1, int x2, int y2);
    void FillRect(const TRect& r);       // brush colour
    void FrameRect(const TRect& r);      // one-pixel frame inside r in the pen colour
    void Rectangle(const TRect& r);      // filled with the brush, framed with the pen
    void DrawFocusRect(const TRect& r);  // dotted frame
    void Pixel(int x, int y, TColor c);
    // Text whose cell's bottom-left corner is (x, y); the cell is the font's height tall.
    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& clip, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;

    void SetClipRect(const TRect& r);
    void ExcludeClipRect(const TRect& r);
    void ResetClip();

    void Draw(int x, int y, const TBitmap& bmp);  // bottom-left corner at (x, y)
    void StretchDraw(const TRect& r, const TBitmap& bmp);

    Impl& impl() { return *d_; }

private:
    std::unique_ptr<Impl> d_;
    TFont font_;
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
    TPenStyle penStyle_ = TPenStyle::Solid;
    int penWidth_ = 1;
    bool transparentText_ = true;
    TPoint penPos_;
};

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height, TColor fill = clWhite);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap();

    bool LoadFromFile(const std::string& path);  // BMP, PNG, JPEG; false when missing or unreadable
    // An image compiled into the program in XPM form (its lines); false when null or unreadable.
    bool LoadFromXpm(const char* const* xpm);
    bool SaveToFile(const std::string& path) const;  // format from the extension
    bool Empty() const;
    int Width() const;
    int Height() const;
    void SetSize(int width, int height);
    TColor Pixel(int x, int y) const;  // y-up; clBlack outside the image

    // Draws into the bitmap in its own y-up frame; the canvas lives until the callback returns.
    template <class F> void Paint(F&& draw)
    {
        auto canvas = BeginPaint();
        draw(*canvas);
    }

    struct Impl;
    Impl& impl() const { return *d_; }

private:
    std::unique_ptr<TCanvas> BeginPaint();
    std::unique_ptr<Impl> d_;
};
