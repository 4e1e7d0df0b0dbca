// Containers and static text: TPanel, TGroupBox, TRadioGroup, TBevel, TLabel.
#pragma once
#include <string>

#include "platform/classlib/tcontrol.h"

class TPanel : public TControl {
public:
    explicit TPanel(TComponent* owner);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& text) override;
    int BevelWidth() const { return bevelWidth_; }  // 0: no bevel
    void SetBevelWidth(int w);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    void BeginUpdate();  // redraw suspended until the matching EndUpdate
    void EndUpdate();
    void Redraw(TCanvas& canvas, const TRect& rect) override;

private:
    std::string caption_;
    int bevelWidth_ = 1;
    TAlignment alignment_ = TAlignment::Center;
    int updating_ = 0;
};

// A frame that holds controls.
class TBevel : public TControl {
public:
    explicit TBevel(TComponent* owner);
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& text) override;
    void Redraw(TCanvas& canvas, const TRect& rect) override;

private:
    std::string caption_;
};

class TGroupBox : public TControl {
public:
    explicit TGroupBox(TComponent* owner);
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
};

// A captioned container in which the program places its own radio buttons.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* owner);
};

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool WordWrap() const;
    void SetWordWrap(bool w);

private:
    TAlignment alignment_ = TAlignment::Left;
};
