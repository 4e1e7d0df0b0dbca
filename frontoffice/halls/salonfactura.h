// salones::TCalcFactura: the invoice of a hall booking on the invoice document. For every day of
// the stay one line per hall used, one per hall-extra item served in it, the booking's extras that
// belong on this kind of invoice, and the prepayment line or its deduction; then the totals, the
// print and the store (the document's GuardarFactura: the billed extras' marks and the invoice in
// one write group after the FACTURAS lock). Runs on the print thread's connection.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/lineasfactura.h"
#include "frontoffice/redodidtion/printfactdocu.h"

namespace salones {

class TSalonRedodid;

class TCalcFactura : public TPrintFactDocu {
public:
    // Attaches the booking: FDIAS = departure - arrival + 1, its header, agency, client, company
    // and current invoice copied, the per-day arrays zero-filled.
    void SetSalonRedodid(TSalonRedodid& redodid);
    // Computes, prints and stores the invoice on the fields the request set; once per object.
    void Calcular();
    // 0, or the code of a read that failed in the last Calcular: the invoice was then not made.
    int LecturaFallida() const { return lecturaFallida_; }

    // Does the invoice r (read through FARE) continue this booking's invoice of this kind?
    bool IsFacturaRedodid(const FA_RECORD& r) const;
    bool ContinuaFactura(const FA_RECORD& r) const override { return IsFacturaRedodid(r); }
    // Does the extra belong on this invoice?
    bool IsExtraFacturable(const FX_RECORD& x) const;
    void PrintDiaSalon(const SR_RECORD& dia);
    void PrintExtrasSalon(const SX_RECORD& sx);
    void PrintExtra(const FX_RECORD& x);
    void PrintPrepago();

    uint8_t NoGrabar = 0;                // neither create nor update the invoice record
    int32_t PrinterIndex = -1;           // negative: the printer is left as chosen
    std::function<void()> Reprint;       // handed to the print engine
    TSalonRedodid* Redodid = nullptr;    // not owned
    FacturaPrinterFactory CrearPrinter;  // empty: the registered factory

private:
    void Importe(int64_t importe);

    TLineasFactura producer_;
    int32_t tipoSalones_ = 0;  // concept type of the hall charges
    int64_t suma_ = 0;         // every amount booked, to stop one that leaves 32 bits
    int lecturaFallida_ = 0;   // a read that failed: the invoice is not made
};

}  // namespace salones
