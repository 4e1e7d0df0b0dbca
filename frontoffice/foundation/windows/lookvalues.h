// Look settings of the program (font, colours, gap) and the screen-size rules behind the
// character-cell layout; plain values, no windows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

struct TLookSettings {
    std::string FontName = "MS Sans Serif";
    int FontSize = 8;
    uint32_t TextColor = 0x80000008;        // system colour 8, window text
    uint32_t BackgroundColor = 0x8000001B;  // system colour 27
    int GapWidthSetting = 0;                // 0 = by screen width
    bool Minimize = false;
};

// Bounds of the settings: a larger font or gap would make the program's windows larger than the
// screen, so a larger value gives the bound.
inline constexpr int kMaxFontSize = 16;  // points
inline constexpr int kMaxGapWidth = 20;  // pixels

// Reads the look keys through Get (key name -> value, empty when absent).
TLookSettings ParseLookSettings(const std::function<std::string(const std::string&)>& get);

// 0 = 640, 1 = 800, 2 = 1024, 3 = 1280, 4 = 1600 pixels wide; 0 for any other width.
int ScreenClassOf(int screenWidth);

// The configured gap, or 3 on screens 640 or 800 wide and 5 on the others.
int GapWidthFor(int setting, int screenWidth);
// The gap of a program without a gap key: 3 on screen classes 0 and 1 (so also on any width
// without a class of its own), else 5.
int GapWidthByScreenClass(int screenWidth);

// N cells of a font whose average character is AvgWidth wide and Height high.
inline int CharCellsWide(int n, int avgWidth) { return n * (avgWidth + 2); }
inline int CharCellsHigh(int n, int height) { return n * (height + 2); }

// Colours that required edits show while filled / while empty.
uint32_t RequiredFilledColor();
uint32_t RequiredEmptyColor();
void SetRequiredFilledColor(uint32_t colour);
void SetRequiredEmptyColor(uint32_t colour);
