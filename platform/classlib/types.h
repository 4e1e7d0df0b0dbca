// Plain types of the class library: colours, rectangles, key codes, shift state, modal results.
#pragma once
#include <cstdint>

using TColor = uint32_t;  // 0x00RRGGBB, or 0x80000000 + n for system colour n

constexpr TColor SystemColor(int n) { return 0x80000000u + static_cast<TColor>(n); }
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0x0000FF;
constexpr TColor clYellow = 0xFFFF00;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clNone = 0x1FFFFFFF;  // no colour set: use the parent's or the style's
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clEntryField = SystemColor(26);
constexpr TColor clBackground = SystemColor(27);

// Resolves a system colour to 0x00RRGGBB; plain colours come back unchanged.
TColor ColorToRGB(TColor c);

// Rectangle in the y-up frame of a control: Left <= x < Right, Bottom <= y < Top.
struct TRect {
    int Left = 0, Bottom = 0, Right = 0, Top = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Top - Bottom; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Bottom && y < Top; }
    bool Empty() const { return Right <= Left || Top <= Bottom; }
    bool operator==(const TRect&) const = default;
};

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Scan codes: 256 + the virtual-key code; shift state in the bits above 0x1FF.
namespace vk {
constexpr int Back = 0x108, Tab = 0x109, Return = 0x10D, Shift = 0x110, Control = 0x111, Menu = 0x112;
constexpr int Escape = 0x11B, Space = 0x120, Prior = 0x121, Next = 0x122, End = 0x123, Home = 0x124;
constexpr int Left = 0x125, Up = 0x126, Right = 0x127, Down = 0x128, Insert = 0x12D, Delete = 0x12E;
constexpr int Apps = 0x15D;
constexpr int F1 = 0x170;                           // F1..F12 are 0x170..0x17B
constexpr int Letter(char c) { return 0x100 + c; }  // 'A'..'Z', '0'..'9'
constexpr int ShiftFlag = 0x1000, CtrlFlag = 0x2000, AltFlag = 0x4000;
constexpr int CodeMask = 0x1FF;
}  // namespace vk

enum class TShift : int { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
constexpr int ShiftBits(TShift s) { return static_cast<int>(s); }

enum class TMouseButton { Left = 0, Right = 1, Middle = 2 };

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

enum class TAlignment { Left, Right, Center };
