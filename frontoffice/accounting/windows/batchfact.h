// TBatchFactThread: the batch credit invoicing's worker. On a connection of its own it walks the
// departures of the period (ForEachSalidaCredito) and has each booking invoiced on credit by an
// invoice request (TPrintFactura: computed, stored, then printed on the print thread), one at a
// time, waiting on its event semaphore until the request's end handler posts it. A booking that
// got a credit invoice meanwhile is skipped inside the invoice's own write group. After a run over
// all agencies without failures (an invoice or a read) the last credit-invoicing date becomes the
// to date.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/accounting/factcredito.h"
#include "platform/classlib/tthread.h"

struct TPrintFacturaDatos;
struct FA_RECORD;
class TPrintFactura;

// A booking that got a series-'T' invoice meanwhile: the batch's invoice is not stored.
constexpr int kFacturaCreditoExistente = 9662;

// The storing group's check of a batch invoice (under the FACTURAS lock): over all agencies a
// booking with a series-'T' invoice is refused, for one agency only a new invoice of such a
// booking. 0, kFacturaCreditoExistente, or the code of a read that failed.
[[nodiscard]] int ComprobarFacturaCredito(const FA_RECORD& factura, int32_t agencia);

struct TParametrosFactCredito {
    uint16_t Desde = 0;
    uint16_t Hasta = 0;
    int32_t Agencia = 0;  // 0: all agencies
    int32_t Operador = 0;
    int32_t Formato = 0;  // invoice layout, 0 = default
};

class TBatchFactThread : public TThread {
public:
    explicit TBatchFactThread(const TParametrosFactCredito& p);

    // Called on the worker with each request before it starts (its data may be changed).
    std::function<void(const TSalidaCredito& salida, TPrintFacturaDatos& datos)> AntesDeFacturar;

    // Once ended: the bookings invoiced (and printed), invoiced but not printed, skipped (invoiced
    // meanwhile elsewhere) and not invoiced.
    const std::vector<int32_t>& Facturadas() const { return facturadas_; }
    const std::vector<int32_t>& SinImprimir() const { return sinImprimir_; }
    const std::vector<int32_t>& Omitidas() const { return omitidas_; }
    const std::vector<int32_t>& Fallidas() const { return fallidas_; }
    // The closing message naming the bookings not invoiced and those whose invoice was stored but
    // not printed; empty when there are none.
    std::string Mensaje() const;
    // The invoices' warnings, each naming its booking, in order; shown (reported) at the run's end.
    std::vector<std::string> Avisos() const;
    // Result of the last credit-invoicing date's update (0 when not written).
    int ResultadoFecha() const { return resultadoFecha_; }
    // The code of a read of the departures, a header or the invoices that failed and ended the
    // run before its end (the date then stays), else 0.
    int ResultadoLectura() const { return resultadoLectura_; }

protected:
    void Execute() override;

private:
    void InvoiceRedodid(const TSalidaCredito& salida);
    void Run();

    TParametrosFactCredito p_;
    uint32_t evento_ = 0;
    std::vector<int32_t> facturadas_, sinImprimir_, omitidas_, fallidas_;
    mutable std::mutex avisosMutex_;  // the print threads add to it
    std::vector<std::string> avisos_;
    int resultadoFecha_ = 0;
    int resultadoLectura_ = 0;
};
