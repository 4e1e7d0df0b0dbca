// TControl: a window element with owner and parent, placed by its left and bottom edges
// measured from the parent's bottom edge (y grows upwards), with the virtual slots that
// custom controls override (set-up, show, layout, painting, keys, mouse, focus).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/tfont.h"
#include "platform/classlib/tobject.h"
#include "platform/classlib/types.h"

class TCanvas;
class TForm;
class TPopupMenu;
class TScrollBar;
struct TWidgetMaker;

enum class TCursor { Default, SizeHorizontal, SizeVertical, Wait, Hand, IBeam };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // Parent and children.
    TControl* Parent() const;
    void SetParent(TControl* parent);
    int ControlCount() const;
    TControl* Controls(int i) const;
    TForm* ParentForm() const;                    // the form this control sits in (itself for a form)
    virtual void InsertControl(TControl* child);  // a child joins; the base links it in
    virtual void RemoveControl(TControl* child);

    // Geometry in the parent's y-up frame, pixels.
    int Left() const;
    int Bottom() const;
    int Width() const;
    int Height() const;
    int Top() const { return Bottom() + Height(); }
    void SetLeft(int v);
    void SetBottom(int v);
    void SetWidth(int v);
    void SetHeight(int v);
    void SetBounds(int left, int bottom, int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int v) { SetWidth(v); }
    void SetClientHeight(int v) { SetHeight(v); }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    TRect BoundsRect() const { return {Left(), Bottom(), Left() + Width(), Top()}; }
    // Distance from the parent's top edge to this control's top edge.
    int TopDistance() const;

    // Text: a caption's "~" marks the access letter.
    virtual std::string Caption() const;
    virtual void SetCaption(const std::string& text);
    std::string Text() const { return Caption(); }
    void SetText(const std::string& text) { SetCaption(text); }

    bool Visible() const;
    void SetVisible(bool v);
    virtual void Show();
    virtual void Hide();
    bool Showing() const;  // visible on screen, ancestors included
    bool Enabled() const;
    void SetEnabled(bool e);

    TColor Color() const;  // own colour, or the parent's when ParentColor
    void SetColor(TColor c);
    bool ParentColor() const;
    void SetParentColor(bool p);
    TColor PenColor() const;
    void SetPenColor(TColor c);
    bool ParentPenColor() const;
    void SetParentPenColor(bool p);
    TFont& Font();  // changes made through it apply to the control
    void SetFont(const TFont& f);
    bool ParentFont() const;
    void SetParentFont(bool p);

    bool TabStop() const;
    void SetTabStop(bool t);
    int TabOrder() const;  // position among the parent's children in Tab order
    void SetTabOrder(int order);
    std::string Hint() const;
    void SetHint(const std::string& h);
    bool ShowHint() const;
    void SetShowHint(bool s);
    TPopupMenu* PopupMenu() const;
    void SetPopupMenu(TPopupMenu* m);
    TCursor Cursor() const;
    void SetCursor(TCursor c);
    void SetMouseCapture(bool capture);

    void SetFocus();
    bool CanFocus() const;
    bool Focused() const;
    void SelectNext(bool forward);  // moves the focus in Tab order within the form
    void BringToFront();
    void SendToBack();
    void Invalidate();
    void Invalidate(const TRect& r);
    void Repaint();                           // paints now
    void Update();                            // paints pending regions now
    TCanvas& Canvas();                        // inside Redraw the painting canvas, else one for measuring
    bool SaveImage(const std::string& path);  // PNG of the control as it shows now
    // Kept for stored forms, which this program does not use.
    virtual void ReadResource(const std::string&) {}
    virtual void WriteResource(const std::string&) {}

    // Keys: the focused control's OnScan, then its ScanEvent (base: Tab and Shift+Tab move the focus,
    // then the control's own handling of the key); a key still not 0 goes on to the parent's OnScan
    // and ScanEvent, up to the form. A character key nobody set to 0 then arrives as CharEvent, which
    // passes to the parent likewise when the control does not take the character.
    // Delivers a key as if typed while this control had the focus (test harness, key rewriting).
    void DispatchKey(int& key, int repeat = 1);
    void DispatchChar(char32_t& ch, int repeat = 1);

    // Virtual slots.
    virtual void SetupShow();                           // once, before the first show; base fires OnSetupShow
    virtual void DoShow();                              // every time the control is shown; base fires OnShow
    virtual void Resize();                              // on show and after every size change; base fires OnResize
    virtual void PlaceChildren(int width, int height);  // the size changed; children are placed
    virtual void Redraw(TCanvas& canvas, const TRect& rect);
    virtual void ScanEvent(int& key, int repeat);       // base: Tab moves the focus, then the control's own keys
    virtual void CharEvent(char32_t& key, int repeat);  // base: the control's own character handling
    virtual void MouseDown(TMouseButton button, int shift, int x, int y);
    virtual void MouseUp(TMouseButton button, int shift, int x, int y);
    virtual void MouseMove(int shift, int x, int y);
    virtual void MouseDblClick(TMouseButton button, int shift, int x, int y);
    virtual void Scroll(TScrollBar* bar, int code, int& position);
    virtual void Enter();  // focus received; base fires OnEnter
    virtual void Exit();   // focus lost; base fires OnExit
    virtual void Click();  // base fires OnClick
    virtual void DblClick();

    // Events (called only when set).
    std::function<void(TObject*)> OnClick, OnDblClick, OnEnter, OnExit, OnShow, OnSetupShow, OnResize;
    std::function<void(TObject*, int& key)> OnScan;
    std::function<void(TObject*, TMouseButton, int shift, int x, int y)> OnMouseDown, OnMouseUp;
    std::function<void(TObject*, int shift, int x, int y)> OnMouseMove;
    std::function<void(TObject*, int x, int y, int button)> OnMouseClick;  // 0 left, 1 right

    struct Impl;
    Impl& impl() const { return *d_; }

protected:
    TControl(TComponent* owner, const TWidgetMaker& make);
    std::unique_ptr<Impl> d_;
};
