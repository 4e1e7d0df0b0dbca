// TMonthBox: the planning's month chooser: "Mes anterior", the list of the 36 months from January
// of the year before the business date's year to December of the year after it, "Mes siguiente".
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/foundation/windows/qpanel.h"

class TQButton;
class TComboBox;

class TMonthBox : public TQGroupBox {
public:
    static constexpr int kMeses = 36;

    explicit TMonthBox(TComponent* owner);
    void SetupComponent() override;  // the list filled and the business date's month selected
    void Resize() override;

    // Selects a list position (0..35; outside it nothing happens): sets the month and calls OnChange.
    void SelectMes(int index);
    void Anterior();   // one month back within the list
    void Siguiente();  // one month on within the list
    // Busy: the buttons hidden and the list disabled while a month loads.
    void SetBusy(bool busy);
    bool Busy() const { return busy_; }

    int Index() const { return index_; }
    uint16_t Fecha() const { return fecha_; }  // first day of the month chosen
    uint16_t PrimeraFecha() const { return primera_; }
    uint16_t UltimaFecha() const { return ultima_; }
    TComboBox* Lista() const { return lista_; }
    TQButton* BotonAnterior() const { return anterior_; }
    TQButton* BotonSiguiente() const { return siguiente_; }

    std::function<void(TMonthBox*)> OnChange;

private:
    int index_ = -1;
    uint16_t fecha_ = 0, primera_ = 0, ultima_ = 0;
    bool busy_ = false, filling_ = false;
    TQButton* anterior_ = nullptr;
    TQButton* siguiente_ = nullptr;
    TComboBox* lista_ = nullptr;
};
