// TPreciosDiaForm: "Precios diarios", the hotel's own sale prices valid on one day (read only):
// the per-room price of every room type of HATIPO and of the five board concepts, taken from the
// hotel agency's period that contains the day (its 'P' detail), the day's own season winning over
// the normal season.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "frontoffice/foundation/windows/qform.h"

class TExitButton;
class TLabel;
class TNEdit;
class TQGroupBox;

class TPreciosDiaForm : public TQForm {
public:
    explicit TPreciosDiaForm(TComponent* owner);

    void SetupComponent() override;
    void Resize() override;
    // Fills the prices valid on date; every display stays empty when no period contains it.
    void SetFecha(uint16_t date);

    TQGroupBox* Habitaciones = nullptr;
    TQGroupBox* Servicios = nullptr;
    std::vector<int32_t> Tipos;  // room type of row i, in HATIPO's order
    std::vector<TLabel*> TipoLabels;
    std::vector<TNEdit*> TipoPrecios;
    std::array<TLabel*, 5> ServicioLabels{};
    std::array<TNEdit*, 5> ServicioPrecios{};  // concepts 51..55
    TExitButton* Exit = nullptr;

private:
    bool layingOut_ = false;
};
