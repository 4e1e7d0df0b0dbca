// TPrintThread: the thread of an invoice print request (redodidtion's TPrintFactura). It computes,
// stores and prints the invoice with a database connection of its own, so its FACTURAS lock and
// its write group never mix with the main thread's; it is registered with the thread manager, which
// runs the request's end on the main thread once it has ended. Messages and dialogs raised by the
// computation go through the class library's message box and main-thread call: the thread waits
// for the answer.
#pragma once
#include <memory>

#include "frontoffice/redodidtion/printthread.h"
#include "platform/classlib/tthread.h"

// What the operator is told when the invoice's work threw (the detail goes to the debug log).
inline constexpr char kErrorInternoFactura[] = "Error interno: la factura no se ha completado";

class TPrintThread : public TThread {
public:
    TPrintThread(std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos);

    // The request's data as copied at creation (the request may change meanwhile).
    const TPrintFacturaDatos& Datos() const { return datos_; }
    // EjecutarPrintFactura's result once Execute has returned (a failed connection: its code).
    int Resultado() const { return resultado_; }
    // What the run left besides its result (the print engine's first failure, the number, the PDF).
    const TFinFactura& Fin() const { return fin_; }

protected:
    void Execute() override;

private:
    std::shared_ptr<TPrintFactura> request_;  // alive until its end has run
    TPrintFacturaDatos datos_;
    int resultado_ = 0;
    TFinFactura fin_;
};

// The runner installed by RegisterBillingHooks: a TPrintThread registered with the thread manager
// under an empty caption (which starts it); its end calls request->ThreadDone(its result) on the main thread.
bool StartPrintThread(std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos);
