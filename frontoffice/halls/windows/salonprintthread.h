// salones::TPrintThread: the thread of a hall invoice request. It computes, prints and stores the
// invoice on a database connection of its own, so its FACTURAS lock, its write group and its
// cursors are its own; it is registered with the thread manager under an empty caption, which
// runs the request's end on the main thread once it has ended. Warnings are shown on the main
// thread while it waits.
#pragma once
#include <memory>

#include "frontoffice/billing/factdetform.h"
#include "frontoffice/halls/salonprintfactura.h"
#include "platform/classlib/tthread.h"

namespace salones {

class TPrintThread : public TThread {
public:
    TPrintThread(std::shared_ptr<TSalonPrintFactura> request, const TSalonFacturaDatos& datos);
    int Resultado() const { return resultado_; }

protected:
    void Execute() override;

private:
    std::shared_ptr<TSalonPrintFactura> request_;  // alive until its end has run
    TSalonFacturaDatos datos_;
    int resultado_ = 0;
};

// The runner RegisterHallsClasses installs (SetSalonFacturaRunner).
bool StartSalonPrintThread(std::shared_ptr<TSalonPrintFactura> request, const TSalonFacturaDatos& datos);

// The kind an issued hall invoice is printed again with: '1'/'2' a final invoice, '6'/'7' a
// prepayment invoice, '8'/'9' its credit note (credit series 'T' first).
char TipoReimpresion(const FA_RECORD& factura);

// The invoice detail's re-print of a hall invoice (SetSalonReimpresionHook): the booking loaded
// with the browsed invoice, a preview, and from it the print that stores; the booking is kept
// until the last run has ended.
void ReimprimirFacturaSalon(TSalonReimpresion datos);

}  // namespace salones
