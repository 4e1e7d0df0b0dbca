// TPagoDetalle: the model of the payment detail ("Detalle de cobro"): the assignments (PAGOS) of
// one collection (mode 'T') or one invoice (mode 'F'), the agency's invoices still pending (mode
// 'T'), and the assigning and changing of amounts that keeps assignment, collection and invoice in
// step. The window TPaForm shows it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"

// An amount beyond what the collection has left and the invoice still owes: "Valor no permitido".
constexpr int kValorNoPermitido = 9642;

class TPagoDetalle {
public:
    // Mode 'T': the collection, its agency, its assignments and the agency's pending invoices.
    [[nodiscard]] int SetTaRecord(const TA_RECORD& talon);
    // Mode 'F': the invoice, its agency and its assignments.
    [[nodiscard]] int SetFaRecord(const FA_RECORD& factura);

    char Modo() const { return modo_; }
    const TA_RECORD& Talon() const { return talon_; }
    const FA_RECORD& Factura() const { return factura_; }
    const AG_RECORD& Agencia() const { return agencia_; }
    const std::vector<PA_RECORD>& Pagos() const { return pagos_; }
    const std::vector<FA_RECORD>& Pendientes() const { return pendientes_; }
    // The pending group is shown while the collection is not fully assigned, or both amounts are 0.
    bool MuestraPendientes() const;

    // Double click on pending invoice `fila`: assigns to it as much of the collection as is left
    // (adding to its assignment when one exists) and stores invoice, collection and assignment in
    // one write group. 0 (also when nothing is left to assign), or the failed write's code: then
    // nothing is stored and the working records and lists are read again from the store.
    [[nodiscard]] int AsignarFactura(std::size_t fila);

    // Double click on the amount of assignment `fila`: takes it as the working assignment and reads
    // its invoice (mode 'T') or its collection (mode 'F'; a collection of another agency gives
    // "Pago erróneo, borrar" and is cleared, so only the assignment and the invoice change).
    [[nodiscard]] int EmpezarCambio(std::size_t fila);
    // Leaving the amount edit with `importe` for the working assignment: beyond min(collection
    // left, invoice pending) + the current amount (in absolute value) gives "Valor no permitido"
    // (kValorNoPermitido) and changes nothing; otherwise stores the three records as AsignarFactura.
    [[nodiscard]] int CambiarImporte(int32_t importe);
    const PA_RECORD& Pago() const { return pago_; }

private:
    [[nodiscard]] int LeerAgencia(int16_t numero);
    [[nodiscard]] int LlenarPagos();
    [[nodiscard]] int LlenarPendientes();
    [[nodiscard]] int Grabar();
    void Releer();

    char modo_ = 0;
    TA_RECORD talon_{};
    FA_RECORD factura_{};
    PA_RECORD pago_{};
    AG_RECORD agencia_{};
    std::vector<PA_RECORD> pagos_;
    std::vector<FA_RECORD> pendientes_;
};
