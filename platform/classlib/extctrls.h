// More controls: TScrollBar, TUpDown, TSpinEdit, TProgressBar, TTabbedNotebook, TScrollBox, TImage.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/tcontrol.h"

class TBitmap;

enum class TScrollBarKind { Horizontal, Vertical };

// Scroll codes passed to the owner's Scroll slot.
namespace sb {
constexpr int LineBack = 0, LineForward = 1, PageBack = 2, PageForward = 3;  // rows
constexpr int ColBack = 4, ColForward = 5, ColPageBack = 6, ColPageForward = 7;
constexpr int ColPosition = 8, RowPosition = 9;            // the thumb is being dragged
constexpr int ColPositionDone = 10, RowPositionDone = 11;  // the thumb was let go
}  // namespace sb

// A scroll bar whose moves go to its owner's Scroll(bar, code, position); the owner writes back
// the position to show.
class TScrollBar : public TControl {
public:
    TScrollBar(TComponent* owner, TScrollBarKind kind);
    TScrollBarKind Kind() const { return kind_; }
    int Min() const;
    int Max() const;
    void SetRange(int min, int max);
    int PageSize() const;
    void SetPageSize(int p);
    int Position() const;
    void SetPosition(int p);
    std::function<void(TObject*)> OnChange;

private:
    TScrollBarKind kind_;
};

enum class TUDBtnType { Up, Down };

// Two arrow buttons: a press moves Position by Increment within Min..Max, then fires OnClick.
class TUpDown : public TControl {
public:
    explicit TUpDown(TComponent* owner, bool horizontal = false);
    int Min() const { return min_; }
    void SetMin(int v) { min_ = v; }
    int Max() const { return max_; }
    void SetMax(int v) { max_ = v; }
    int Position() const { return position_; }
    void SetPosition(int v);  // fires nothing
    int Increment() const { return increment_; }
    void SetIncrement(int v) { increment_ = v; }
    void Press(TUDBtnType button);  // what a click on an arrow does
    std::function<void(TObject*, TUDBtnType)> OnClick;
    void MouseDown(TMouseButton button, int shift, int x, int y) override;
    void Redraw(TCanvas& canvas, const TRect& rect) override;

private:
    bool horizontal_;
    int min_ = 0, max_ = 100, position_ = 0, increment_ = 1;
};

class TSpinEdit : public TControl {
public:
    explicit TSpinEdit(TComponent* owner);
    int Value() const;
    void SetValue(int v);
    int MinValue() const;
    int MaxValue() const;
    void SetRange(int min, int max);
    std::function<void(TObject*)> OnChange;
};

// Setters may be called from any thread; the bar changes on the main thread.
class TProgressBar : public TControl {
public:
    explicit TProgressBar(TComponent* owner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    void StepBy(int delta);
    void Redraw(TCanvas& canvas, const TRect& rect) override;

private:
    void Post();
    std::atomic<int> min_{0}, max_{100}, position_{0};
};

// Notebook with tabs; each page is a parent for controls, sized by the notebook.
class TTabbedNotebook : public TControl {
public:
    explicit TTabbedNotebook(TComponent* owner);
    int PageCount() const;
    TControl* AddPage(const std::string& page);  // "Caption|Hint": the tab shows the caption
    TControl* Page(int i) const;
    void Clear();
    int PageIndex() const;
    void SetPageIndex(int i);  // fires OnChange
    void SetTabEnabled(int i, bool enabled);
    bool TabEnabled(int i) const;
    std::vector<std::string> Pages() const;
    // Where tab i shows, in the notebook's frame; the tabs wrap into as many rows as its width
    // needs, so each shows whole.
    TRect TabBounds(int i) const;
    // A press on a tab's place chooses it, also when it reaches the notebook and not its tabs.
    void MouseDown(TMouseButton button, int shift, int x, int y) override;
    std::function<void(TObject*)> OnChange;

private:
    std::vector<TControl*> pages_;
    bool settingUp_ = false;
};

// A scrolling container: its client is as large as the children need (at least the visible area);
// scroll bars appear when the children do not fit.
class TScrollBox : public TControl {
public:
    explicit TScrollBox(TComponent* owner);
    void InsertControl(TControl* child) override;
    void RemoveControl(TControl* child) override;
    void Resize() override;
    void Realign();  // refits the scrolled area to the children

private:
    TControl* inner_ = nullptr;
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    bool LoadFromFile(const std::string& path);  // false leaves the picture empty
    void SetPicture(const TBitmap& bmp);
    const TBitmap& Picture() const { return *picture_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a) { autoSize_ = a; }  // takes the bitmap's size when loaded
    bool Stretch() const { return stretch_; }
    void SetStretch(bool s);
    void Redraw(TCanvas& canvas, const TRect& rect) override;

private:
    std::unique_ptr<TBitmap> picture_;
    bool autoSize_ = true;
    bool stretch_ = false;
};
