// TDiaPanel: the day page of the booking detail: one date of the stay with its persons
// (TPersPanel in the one-date mode), the rooms per room type with their prices and the day's
// services (breakfast, lunch, dinner and, with variable commission, the commission's percentage).
// Any change locks the date until the day is accepted or cancelled, so that another day is never
// loaded over unaccepted edits.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TConceptBox;
class TPersPanel;

class TDiaPanel : public TQPanel {
public:
    explicit TDiaPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    // A read-only operator gets a read-only page whatever the flag; otherwise the flag goes to
    // the persons panel and both boxes.
    void SetReadOnly(bool flag) override;

    void SetLocalizador(int32_t localizador) { localizador_ = localizador; }
    int32_t Localizador() const { return localizador_; }
    // The stay's limits; the rooms box shows only for a stay with nights.
    void SetLlegada(uint16_t date);
    void SetSalida(uint16_t date);
    uint16_t Llegada() const { return llegada_; }
    uint16_t Salida() const { return salida_; }
    bool ConNoches() const { return llegada_ != salida_; }
    void SetPrecioModo(int32_t mode);
    // Called when the user moves to another date of the stay.
    void SetOnFechaChange(std::function<void(TObject*)> event);

    // Stores the edited day (true), or refuses with "Hay que desasignar habitaciones primero"
    // while fewer rooms are requested than the booking holds that day and puts the stored values
    // back (false). Quantities above the persons are lowered to the persons.
    [[nodiscard]] bool Aceptar();
    // The stored values again, the date unlocked.
    void Cancelar();
    // True from the first change until Aceptar or Cancelar.
    bool Editando() const { return editando_; }

    TPersPanel& Estancia() const { return *pers_; }
    TConceptBox& Habitaciones() const { return *habitaciones_; }
    TConceptBox& Servicios() const { return *servicios_; }

    std::function<void(TObject*)> OnChange;

private:
    void Changed();
    void Unlock();

    int32_t localizador_ = 0;
    uint16_t llegada_ = 0, salida_ = 0;
    bool editando_ = false;
    bool readOnly_ = false;
    bool layingOut_ = false;
    TPersPanel* pers_ = nullptr;
    TConceptBox* habitaciones_ = nullptr;
    TConceptBox* servicios_ = nullptr;
};
