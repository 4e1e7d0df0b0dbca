// TFactMenuForm: the back-office window "Facturación": 37 "Facturar créditos" (the batch credit
// invoicing, only with "Facturación crédito masiva"), 26 "Listados" (listing group 3), 38 "Textos
// de cartas" and 29 "Exportaciones" (listing group 6), one framed page at a time. The exit bar's
// accept and cancel run and reset the batch page; on the other pages the bar only shows "Salir".
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/foundation/windows/qform.h"

class TButtonBox;
class TControl;
class TExitBar;
class TFactCreditPanel;
class TQGroupBox;
class TTextPanel;

class TFactMenuForm : public TQForm {
public:
    static constexpr std::array<int32_t, 4> kBotones = {37, 26, 38, 29};

    explicit TFactMenuForm(TComponent* owner);
    ~TFactMenuForm() override;
    void SetupComponent() override;
    void Resize() override;

    void ButtonClick(TObject* sender);
    void AcceptClick(TObject* sender);
    void CancelClick(TObject* sender);

    int32_t LastButton() const { return last_; }
    // The page frame of a button number (null for another number).
    TQGroupBox* Frame(int32_t button) const;

    TButtonBox* Opciones = nullptr;
    std::array<TQGroupBox*, 4> Frames{};
    TFactCreditPanel* Credito = nullptr;
    TTextPanel* Textos = nullptr;
    // The listing menus of groups 3 and 6 (null while "TListMenu" is not registered).
    std::unique_ptr<TControl> Listados, Exportaciones;
    TExitBar* ExitBar = nullptr;

private:
    int32_t last_ = 0;
    bool arranging_ = false;
};
