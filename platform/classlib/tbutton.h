// Buttons: TButton, flat bitmap TSpeedButton, TCheckBox, TRadioButton.
#pragma once
#include <string>

#include "platform/classlib/tcontrol.h"

class TBitmap;

class TButton : public TControl {
public:
    explicit TButton(TComponent* owner);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& text) override;  // "~" marks the access letter (Alt+letter)
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }  // a click closes the modal form with it
    void Click() override;

private:
    std::string caption_;
    int modalResult_ = 0;
};

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& text) override;
    bool LoadGlyph(const std::string& path);  // false when the file is missing or unreadable
    void SetGlyph(const TBitmap& bmp);
    bool HasGlyph() const;
    bool Flat() const;
    void SetFlat(bool f);

private:
    std::string caption_;
};

class TCheckBox : public TControl {
public:
    explicit TCheckBox(TComponent* owner);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& text) override;
    bool Checked() const;
    void SetChecked(bool c);  // fires no click

private:
    std::string caption_;
};

// Radio buttons with the same parent exclude each other. Moving the focus onto one by keys or
// code checks it and fires its click.
class TRadioButton : public TControl {
public:
    explicit TRadioButton(TComponent* owner);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& text) override;
    bool Checked() const;
    void SetChecked(bool c);  // fires no click
    void Enter() override;

private:
    std::string caption_;
};
