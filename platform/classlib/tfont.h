// TFont: a font by name and point size, with colour and style; a value that notifies its holder.
#pragma once
#include <functional>
#include <string>

#include "platform/classlib/types.h"

class TFont {
public:
    TFont();
    TFont(const std::string& name, int size);
    TFont(const TFont& other);
    TFont& operator=(const TFont& other);  // copies the values, keeps this font's holder

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    int Size() const { return size_; }  // points
    void SetSize(int points);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    bool Bold() const { return bold_; }
    void SetBold(bool b);
    bool Italic() const { return italic_; }
    void SetItalic(bool b);
    bool Underline() const { return underline_; }
    void SetUnderline(bool b);

    int Height() const;            // line height in screen pixels
    int AverageCharWidth() const;  // screen pixels
    int TextWidth(const std::string& text) const;
    bool FixedPitch() const;

    // The installed family that stands in for a Windows font name ("MS Sans Serif", "Courier New").
    static std::string FamilyFor(const std::string& name);

    std::function<void()> OnChange;  // set by the holder (a control or canvas); not copied

private:
    void Changed();
    std::string name_ = "MS Sans Serif";
    int size_ = 8;
    TColor color_ = clWindowText;
    bool bold_ = false, italic_ = false, underline_ = false;
};
