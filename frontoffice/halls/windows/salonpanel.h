// salones::TSalonElem and salones::TSalonPanel: the halls of one day of a hall booking, one row per
// hall of SALONES after a heading row, with a check box per session and the hall's price. Sessions
// other bookings hold, or that a booked hall sharing the space blocks, cannot be ticked. Each row
// keeps the values shown and the values stored; Store writes the day into the booking and saves
// it, Restore shows the stored values again.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontoffice/foundation/windows/qpanel.h"

class TLabel;
class TNEdit;
class TQCheckBox;
class TScrollBox;

namespace salones {

class TSalonDia;
class TSalonRedodid;

class TSalonElem : public TQPanel {
public:
    explicit TSalonElem(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;

    // True: only the five headings; false: the hall, its sessions and its price.
    void SetCabecera(bool flag);
    void SetSalon(int32_t salon);
    void SetSesiones(uint32_t mask);
    void SetOcupadas(uint32_t mask);
    void SetPrecio(int32_t precio);
    // The shown values become the stored ones.
    void Store();
    // The stored values shown again.
    void Restore();

    int32_t Salon() const { return salon_; }
    uint32_t Sesiones() const { return sesiones_; }
    uint32_t Ocupadas() const { return ocupadas_; }
    int32_t Precio() const { return precio_; }
    // The price as the edit shows it now.
    int32_t PrecioMostrado() const;

    TQCheckBox* Sesion(int sesion) const { return checks_[sesion - 1]; }
    TNEdit* PrecioEdit() const { return precioEdit_; }
    TLabel* Nombre() const { return nombre_; }

    std::function<void(TSalonElem*)> OnChange;

private:
    void SesionClick();
    void ShowPrecio(int32_t precio);

    int32_t precioGuardado_ = 0, precio_ = 0;
    uint32_t sesionesGuardadas_ = 0, ocupadasGuardadas_ = 0;
    uint32_t sesiones_ = 0, ocupadas_ = 0;
    bool updating_ = false;
    int32_t salon_ = 0;
    bool cabecera_ = false;
    TLabel* titulos_[5] = {};
    TLabel* nombre_ = nullptr;
    TQCheckBox* checks_[3] = {};
    TNEdit* precioEdit_ = nullptr;
};

class TSalonPanel : public TQGroupBox {
public:
    explicit TSalonPanel(TComponent* owner);
    void SetupComponent() override;
    void Resize() override;
    // Every hall row read-only: nothing can be ticked or typed.
    void SetReadOnly(bool flag) override;

    // Set by the day panel before the first SetFecha; none is owned.
    void SetSalonRedodid(TSalonRedodid* redodid) { redodid_ = redodid; }
    void SetLocalizador(int32_t localizador) { localizador_ = localizador; }
    void SetSalonDia(TSalonDia* dia) { dia_ = dia; }

    void SetFecha(uint16_t fecha);
    // Every hall row from the day's occupancy.
    void Refresh();
    // The day's halls into the booking's day record of the occupancy's date and the booking
    // saved: 0 (also when the date is not one of the booking's days: nothing written), or the
    // save's result. A session another booking took meanwhile is shown taken; the rows keep
    // the other values typed.
    int Store();
    // The rows as stored and the occupancy as loaded.
    void Restore();

    // Item 0 the heading row, then one row per hall in SALONES order.
    const std::vector<TSalonElem*>& Rows() const { return rows_; }
    TSalonElem* Row(int32_t salon) const;

    std::function<void(TSalonPanel*)> OnChange;

private:
    void RowChange(TSalonElem* row);
    // After a save: the occupancy read again; the sessions still free that the rows had ticked
    // are held again for this booking.
    void Releer();

    TSalonRedodid* redodid_ = nullptr;
    bool updating_ = false;
    int32_t localizador_ = 0;
    TSalonDia* dia_ = nullptr;
    std::vector<TSalonElem*> rows_;
    TScrollBox* scroll_ = nullptr;
    TQPanel* inner_ = nullptr;
    bool layingOut_ = false;
};

}  // namespace salones
