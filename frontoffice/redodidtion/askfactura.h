// TAskFacturaDialog: what a booking asks of the invoice-options dialog. The dialog is a window
// above this model; its folder registers the factory at start (SetAskFacturaFactory).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/redodidtion/redodid.h"

class TAskFacturaDialog {
public:
    virtual ~TAskFacturaDialog() = default;
    // 'F' booking lists and day detail, 'R' a room from the rack or its extras, 'S' a hall.
    virtual void SetOrigen(char origen) = 0;
    virtual void SetAgencia(const AG_RECORD& agencia) = 0;
    virtual void SetRedodid(const EG_RECORD& cabecera) = 0;
    virtual void SetHabitacionSalida(int32_t habitacion) = 0;   // room of the departure day
    virtual void SetHabitacionFactura(int32_t habitacion) = 0;  // room of the previous invoice
    virtual void SetPrepagos(bool factura, bool abono) = 0;     // prepayment invoice and credit exist
    virtual void SetPeriodoCerrado(bool cerrado) = 0;
    virtual void ShowModal() = 0;

    std::function<void(const TAskFacturaOpciones&)> OnFacturar;  // its accept button ("Facturar")
    std::function<void()> OnSegundo;                             // its second button
};

using TAskFacturaFactory = std::function<std::unique_ptr<TAskFacturaDialog>()>;
// The dialog's factory; an empty one takes it away (tests). Returns the one it replaces.
TAskFacturaFactory SetAskFacturaFactory(TAskFacturaFactory factory);
bool HasAskFacturaFactory();
// A dialog from the registered factory; nullptr when none is registered.
std::unique_ptr<TAskFacturaDialog> CrearAskFacturaDialog();
