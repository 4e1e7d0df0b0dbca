// TForm: a top-level window, shown modeless or modal (with its own nested message loop).
#pragma once
#include <functional>
#include <string>

#include "platform/classlib/tcontrol.h"

enum class TWindowState { Normal, Minimized, Maximized };
enum class TCloseAction { None, Hide, Free, Minimize };

class TForm : public TControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    TWindowState WindowState() const;
    void SetWindowState(TWindowState s);

    void Show() override;  // modeless; paints at once
    void Hide() override;
    int ShowModal();  // returns the modal result; callable from any thread
    bool Modal() const;
    int ModalResult() const;
    void SetModalResult(int r);             // a modal form closes with this result
    void Close();                           // asks CanClose and OnCloseQuery, then runs OnClose
    void Center(TControl* over = nullptr);  // centre on the screen's work area, or over another window
    void CenterOnScreen() { Center(nullptr); }
    // Moves the form as little as it must to lie wholly inside `area` (screen coordinates, y up).
    void KeepInside(const TRect& area);
    // A work window: opens at least this size, maximised when the screen's work area is smaller.
    void SetWorkSize(int width, int height);
    // The window is never larger than the screen's work area: a client area that does not fit
    // scrolls inside it. The part of the client area the window shows (the client size when it fits).
    int ViewWidth() const;
    int ViewHeight() const;
    bool Scrolls() const;  // the client area is larger than what the window shows
    // A control of the form's own at its edge (a button row): while the client area scrolls it stays
    // in sight above or below the scrolled part, at its distance from the nearer edges of the window.
    void KeepInSight(TControl* control);
    bool KeptInSight(const TControl* control) const;
    TControl* ActiveControl() const;
    void SetActiveControl(TControl* c);

    virtual bool CanClose();  // false refuses the close
    std::function<void(TObject*, bool& canClose)> OnCloseQuery;
    std::function<void(TObject*, TCloseAction& action)> OnClose;

    struct FormData;
    bool CloseNow();  // Close on the main thread; false when refused
    void InsertControl(TControl* child) override;
    void RemoveControl(TControl* child) override;

protected:
    // Once, before a window's first show: grows to the extent of its controls and to its work
    // size within the screen's work area, and is centred when nothing placed it.
    virtual void PlaceWindow();
    bool Placed() const;  // moved from the corner the constructor put it in

private:
    friend void ApplyWindowGeometry(TForm& form);
    friend bool PlaceInForm(TForm& form, TControl& child);
    friend void FormResized(TForm& form, int width, int height);
    void BeginScrolling();
    void LayScroller();
    std::unique_ptr<FormData> f_;
};
