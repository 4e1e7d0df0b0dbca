// TServPanel: the board of a booking in a group box captioned "Servicios": a board plan for a
// stay with nights (0 none, 1 bed and breakfast, 2 half board, 3 full board), or a set of
// pass-through meals for a day visit (bits 16 breakfast, 4 lunch, 8 lunch drinks, 32 dinner,
// 64 dinner drinks), the meals of the first and last day for half and full board, and whether
// the services are included in the price. Each value is kept stored and working, as in the
// stay panel.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TQCheckBox;
class TQComboBox;

// The services code after a click on box n (0..8) of a panel holding code; box 9 leaves it.
// A pass-through box clicked on a board plan (or on nothing set) starts the set from 0.
int16_t ServiciosTrasClick(int16_t code, int box);
// Meal options offered for a services code: 4 for half board, 3 for full board, 0 otherwise.
int OpcionesComida(int16_t code);

class TServPanel : public TQGroupBox {
public:
    static constexpr int kCajas = 10;
    static constexpr int kIncluidos = 9;

    explicit TServPanel(TComponent* owner);
    void SetupComponent() override;
    void Layout();
    void SetReadOnly(bool flag) override;

    void SetServicios(int16_t code);
    void SetOpcionComida(int16_t index);
    void SetServiciosIncluidos(bool flag);
    void SetConNoches(bool flag);
    void Store();
    void Restore();

    // Working values, read by the owner.
    int16_t Servicios() const { return servicios_; }
    int16_t OpcionComida() const { return opcion_; }
    bool ServiciosIncluidos() const { return incluidos_; }
    bool ConNoches() const { return conNoches_; }

    TQCheckBox* Caja(int n) const { return cajas_[static_cast<size_t>(n)]; }
    TQComboBox* Comidas() const { return comidas_; }

    std::function<void(TObject*)> OnChange;

private:
    void CajaClick(int n);
    void ComidasChange();
    void ShowServicios();
    void ReglaComidas();
    void RaiseExit();

    int16_t opcionGuardada_ = -1, serviciosGuardados_ = -1;
    bool incluidosGuardados_ = false;
    int16_t opcion_ = -1, servicios_ = -1;
    bool incluidos_ = false;
    std::array<TQCheckBox*, kCajas> cajas_{};
    std::array<bool, kCajas> disponible_{};
    TQComboBox* comidas_ = nullptr;
    bool busy_ = false;
    bool conNoches_ = false;
    bool readOnly_ = false;
};
