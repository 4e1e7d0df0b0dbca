// TBatchFactThread: the batch credit invoicing's worker. On a connection of its own it walks the
// departures of the period (ForEachSalidaCredito) and has each booking invoiced on credit by an
// invoice request (TPrintFactura: computed, stored, then printed on the print thread), one at a
// time, waiting on its event semaphore until the request's end handler posts it. A booking that
// got a credit invoice meanwhile is skipped inside the invoice's own write group. After a run over
// all agencies without failures (an invoice or a read) the last credit-invoicing date becomes the
// to date. Nothing waits on a box during the run: its messages and the invoices' warnings end in
// its summary (Resumen), which the page shows once the run has ended.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontoffice/accounting/factcredito.h"
#include "frontoffice/redodidtion/printthread.h"
#include "platform/classlib/tthread.h"

struct FA_RECORD;
class TRunSummary;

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

// The summary's caption and headings.
inline constexpr char kResumenFactCredito[] = "Facturación de créditos";
inline constexpr char kFacturasEmitidas[] = "Facturas emitidas";
inline constexpr char kFacturasSinImprimir[] = "Facturas grabadas sin imprimir";
inline constexpr char kRedodidsNoFacturadas[] = "Redodids no facturadas";
inline constexpr char kRedodidsYaFacturadas[] = "Redodids ya facturadas en otro puesto";
// The run's line when its work threw (the detail goes to the debug log).
inline constexpr char kErrorInternoFactCredito[] = "Error interno: la facturación de créditos no se ha completado";

class TBatchFactThread : public TThread {
public:
    explicit TBatchFactThread(const TParametrosFactCredito& p);
    ~TBatchFactThread() override;

    // Called on the worker with each request before it starts (its data may be changed).
    std::function<void(const TSalidaCredito& salida, TPrintFacturaDatos& datos)> AntesDeFacturar;

    // Once ended: the bookings invoiced (and printed), invoiced but not printed, skipped (invoiced
    // meanwhile elsewhere) and not invoiced.
    std::vector<int32_t> Facturadas() const { return ConEstado('F'); }
    std::vector<int32_t> SinImprimir() const { return ConEstado('S'); }
    std::vector<int32_t> Omitidas() const { return ConEstado('O'); }
    std::vector<int32_t> Fallidas() const { return ConEstado('X'); }
    // Once ended, what the run tells: the period; the invoices written with their number and,
    // from the PDF printer, their file; those stored but not printed and why; the bookings left
    // out and why (their invoices' messages, else the failure's text); those invoiced meanwhile
    // elsewhere; the run's own failures. Each line names its booking and went to the debug log once.
    std::shared_ptr<const TRunSummary> Resumen() const { return resumen_; }
    // Result of the last credit-invoicing date's update (0 when not written).
    int ResultadoFecha() const { return resultadoFecha_; }
    // The code of a read of the departures, a header or the invoices that failed and ended the
    // run before its end (the date then stays), else 0.
    int ResultadoLectura() const { return resultadoLectura_; }

protected:
    void Execute() override;

private:
    // One booking the run tried: how its invoice ended and the warnings its request gave.
    struct Intento {
        int32_t Localizador = 0;
        char Estado = ' ';  // 'F' invoiced, 'S' stored not printed, 'O' skipped, 'X' failed; ' ' cut short
        int Resultado = 0;
        TFinFactura Fin;
        std::string Fallo;  // why nothing was invoiced, when the request never ran
        std::vector<std::string> Avisos;
    };

    void InvoiceRedodid(const TSalidaCredito& salida);
    void Run();
    void Resumir();
    // The bookings of the attempts that ended as `estado`, in the run's order.
    std::vector<int32_t> ConEstado(char estado) const;

    TParametrosFactCredito p_;
    uint32_t evento_ = 0;
    std::vector<Intento> intentos_;
    mutable std::mutex avisosMutex_;  // the print threads add to the attempt under way
    std::shared_ptr<TRunSummary> resumen_;
    int resultadoFecha_ = 0;
    int resultadoLectura_ = 0;
};
