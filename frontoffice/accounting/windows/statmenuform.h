// TStatMenuForm: the back-office window "Estadísticas": 26 "Listados" (listing group 5) and 40
// "Gráficos" (the graph menu, group 1), one framed page at a time, none at the start. Nothing on
// these pages is saved: the window has only its exit button.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/foundation/windows/qform.h"

class TButtonBox;
class TControl;
class TExitButton;
class TQGroupBox;

class TStatMenuForm : public TQForm {
public:
    static constexpr std::array<int32_t, 2> kBotones = {26, 40};

    explicit TStatMenuForm(TComponent* owner);
    ~TStatMenuForm() override;
    void SetupComponent() override;
    void Resize() override;

    void ButtonClick(TObject* sender);

    // Null while "TListMenu" or "TGraphMenu" is not registered.
    std::unique_ptr<TControl> Listados, Graficos;
    TButtonBox* Opciones = nullptr;
    std::array<TQGroupBox*, 2> Frames{};
    TExitButton* Salir = nullptr;

private:
    bool arranging_ = false;
};
