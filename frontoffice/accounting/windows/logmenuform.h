// TLogMenuForm: the back-office window "Logging": 57 "Visualizar logs" (the operation log of every
// operation, shown at the start), 26 "Listados" (listing group 12) and 58 "Definir eventos logs"
// (the logging switches, never for a read-only operator). A switch clicked puts the exit bar into
// editing; the other pages cannot be chosen until accept stores the switches or cancel reloads
// them, and a refused store keeps the bar editing.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/foundation/windows/qform.h"

class TButtonBox;
class TControl;
class TExitBar;
class TLoPanel;
class TLogPanel;
class TQGroupBox;

class TLogMenuForm : public TQForm {
public:
    static constexpr std::array<int32_t, 3> kBotones = {57, 26, 58};  // pages 2, 3, 4

    explicit TLogMenuForm(TComponent* owner);
    ~TLogMenuForm() override;
    void SetupComponent() override;
    void Resize() override;

    void ButtonClick(TObject* sender);
    void CreatePage(int page);
    void ShowPage();
    void SetEditing(bool editing);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);

    int CurrentPage() const { return page_; }
    bool Editing() const { return editing_; }
    TQGroupBox* Frame(int page) const;
    TLogPanel* Log() const;
    TControl* Listados() const;
    TLoPanel* Eventos() const;

    TButtonBox* Opciones = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    void WatchSwitches(TLoPanel& panel);

    int page_ = 2;
    bool editing_ = false;
    bool arranging_ = false;
    std::array<TQGroupBox*, 3> frames_{};
    std::array<std::unique_ptr<TControl>, 3> pages_{};
};
