// TCierreList: listing 28 "Listado de comprobación": the period's reconciliation from the balance
// pending invoicing the day before it to the one at its last day. It computes nothing itself: six
// listings run one after the other silently, each on a thread of its own under its caption, and
// their totals make its lines.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoComprobacion = 28;

// Starts listing.Run() on a thread of its own, listed under the caption while it runs; the
// function it returns waits until that thread has left the listing.
using TSubListStart = std::function<std::function<void()>(TListThread& listing, const std::string& caption)>;
// Installs how the closing check starts its sub-listings (the listings' window folder: the thread
// manager); empty: a plain thread. Returns the one it replaces.
TSubListStart SetSubListStart(TSubListStart start);

class TCierreList : public TListThread {
public:
    TCierreList();
    ~TCierreList() override;

    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;

    static constexpr int kRuns = 6;
    // The captions of the six runs, in their order.
    static const char* const kCaptions[kRuns];

    // The runs' totals: invoiced, produced, opening and closing balance, production/invoicing
    // differences, invoices with production in another period, production invoiced in another.
    struct TCifras {
        int64_t Facturado = 0, Producido = 0, SaldoInicial = 0, SaldoFinal = 0, Diferencia = 0, OtrasFacturas = 0,
                OtraProduccion = 0;
    };
    const TCifras& Cifras() const { return cifras_; }

protected:
    void Execute() override;
    // Run 0..5 configured with the period and its result pointers into Cifras.
    virtual std::unique_ptr<TListThread> MakeRun(int run);

private:
    // Runs the sub-listing to its end; false when it did not complete or the check was cancelled.
    bool Sub(TListThread& listing, int run);
    void Fila(const std::string& texto, int64_t importe);
    void Signo(const char* signo);

    TCifras cifras_;
    uint32_t sem_ = 0;
};
