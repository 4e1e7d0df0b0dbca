// TBasePanel: the basics of a booking in one panel: the stay (TPersPanel), the rooms wanted per
// room type with their prices (TConceptBox) and the board (TServPanel). A longer stay of a
// booking whose rooms are on the planning is checked against the rooms' other bookings, and an
// accept that keeps fewer rooms than the booking still holds is refused.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "frontoffice/foundation/windows/qpanel.h"

class TConceptBox;
class TPersPanel;
class TServPanel;

// A room of the booking that another booking holds on a day the stay would take.
struct THabitacionOcupada {
    int16_t Habitacion;
    uint16_t Dia;
};

// Moving the stay of booking localizador from [llegada, salida) to [nuevaLlegada, nuevaSalida):
// the first added day on which a room the booking holds at the old edge of the stay belongs to
// another booking on the planning (HABPLAN), or nothing. Earlier days are checked first.
std::optional<THabitacionOcupada> CheckAmpliacion(int32_t localizador, uint16_t llegada, uint16_t salida, uint16_t nuevaLlegada,
                                                  uint16_t nuevaSalida);

class TBasePanel : public TQPanel {
public:
    explicit TBasePanel(TComponent* owner);
    void SetupComponent() override;
    void Layout();
    // The panel fills its parent's client area, its rows hanging from the top, instead of taking
    // its rows' height (a notebook page).
    void SetLlenarPadre(bool flag);
    void PlaceChildren(int width, int height) override;
    void SetReadOnly(bool flag) override;

    void SetLocalizador(int32_t localizador) { localizador_ = localizador; }  // 0 for a new booking
    int32_t Localizador() const { return localizador_; }
    void SetLlegada(uint16_t date);  // arrival first, then departure
    void SetSalida(uint16_t date);
    void SetPrecioModo(int32_t mode);
    void SetFechasFijas(bool flag);
    // The booking's offer (header +244), kept for the owner; nothing is shown.
    void SetOferta(int32_t codigo) { oferta_ = codigo; }
    int32_t Oferta() const { return oferta_; }
    void SetRequerido(bool flag);
    void SetFechasIndependientes(bool flag);
    void SetBloqueoFechas(int32_t value);
    void SetAnchoEtiquetas(int width);
    int GetAnchoEtiquetas() const;

    // Stores the three panels' values (true), or refuses with a message and puts the stored
    // values back (false).
    [[nodiscard]] bool Aceptar();
    void Restore();

    // The dates the panel has accepted.
    uint16_t Llegada() const { return llegada_; }
    uint16_t Salida() const { return salida_; }
    bool ConNoches() const { return llegada_ != salida_; }

    TPersPanel& Estancia() const { return *pers_; }
    TConceptBox& Conceptos() const { return *conceptos_; }
    TServPanel& Servicios() const { return *servicios_; }

    std::function<void(TObject*)> OnChange;
    std::function<void(TObject*)> OnFechasChange;

private:
    void FechasChange();
    void ShowNoches();
    void Place();
    void RaiseChange();
    void RaiseExit();

    bool requerido_ = false;
    int32_t localizador_ = 0;
    int32_t oferta_ = 0;
    bool layingOut_ = false;
    bool llenarPadre_ = false;
    int lower_ = 0;  // height of the concepts and the board, set by Layout
    bool fechasIndependientes_ = false;
    bool readOnly_ = false;
    uint16_t llegada_ = 0, salida_ = 0;
    TConceptBox* conceptos_ = nullptr;
    TPersPanel* pers_ = nullptr;
    TServPanel* servicios_ = nullptr;
};
