// THistoriaClienteBox: "Historial cliente último año": the last arrival, stays, nights,
// room-nights and overnight stays of a client from one year before the business date on, in
// read-only fields, and the tariff they suggest; one history kept for the box's life.
#pragma once
#include <cstdint>

#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/masterdata/historiacliente.h"

class TDEdit;
class TLabel;
class TNEdit;

class THistoriaClienteBox : public TQGroupBox {
public:
    explicit THistoriaClienteBox(TComponent* owner);
    void SetupComponent() override;
    // Rows from the top in caption order; labels as wide as the widest, fields one gap right.
    void Resize() override;

    // Loads the client's year up to the business date and shows it (a client without stays:
    // zeros and an empty date).
    void SetCliente(int32_t cliente);
    int32_t GetTarifa() const { return Historia.GetTarifa(); }

    THistoriaCliente Historia;
    TLabel* Labels[5] = {};
    TDEdit* UltimaEstancia = nullptr;
    TNEdit* Estancias = nullptr;
    TNEdit* Noches = nullptr;
    TNEdit* Habitaciones = nullptr;
    TNEdit* Pernoctaciones = nullptr;

private:
    bool arranging_ = false;
};
