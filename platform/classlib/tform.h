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
    void Center(TControl* over = nullptr);  // centre on the screen, or over another window
    void CenterOnScreen() { Center(nullptr); }
    TControl* ActiveControl() const;
    void SetActiveControl(TControl* c);

    virtual bool CanClose();  // false refuses the close
    std::function<void(TObject*, bool& canClose)> OnCloseQuery;
    std::function<void(TObject*, TCloseAction& action)> OnClose;

    struct FormData;
    bool CloseNow();  // Close on the main thread; false when refused

private:
    std::unique_ptr<FormData> f_;
};
