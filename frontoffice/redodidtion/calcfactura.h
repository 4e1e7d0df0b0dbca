// TCalcFactura: the invoice of one booking. SetRedodid attaches the booking and copies what the
// document prints; Calcular turns the stay into the invoice: the invoice record chosen or created,
// the billing days grouped into runs of equal days (TAcumFb), the room, board, discount, extra and
// prepayment lines, the VAT breakdown, the totals and payment lines, the card charge and, last,
// the invoice's amounts, payments, cash-book entries and log stored in one write group.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/lineasfactura.h"
#include "frontoffice/redodidtion/printfactdocu.h"

class TRedodid;
class TCalculo;
class TPayLink;

// A run of equal billing days: the first slot of every concept 1..100 and the number of days of
// the run in which the concept appeared. A day whose VAT mark, or the units or price of a concept
// already in the run, differs breaks the run and adds nothing.
class TAcumFb {
public:
    uint16_t Llegada = 0;       // the booking's arrival (set by the caller)
    uint16_t PrimeraFecha = 0;  // date of the run's first day, 0 = empty run
    uint8_t Igual = 1;          // every day taken equals the first
    ConceptSlot Slots[100]{};   // [code - 1]
    int16_t Dias[100]{};        // [code - 1]
    int16_t Personas = 0;
    int16_t Gratis = 0;
    uint8_t MarcaDia = 0;   // VAT-included mark of the first day
    int32_t Descuento = 0;  // the booking's stay-discount code (set by the caller)

    void Limpiar();
    void AddFbRecord(const FB_RECORD& rec);
    // The run as one billing day: the kept slots with units or price, ascending codes, at most 15.
    FB_RECORD GetFbRecord() const;
    // Days of a concept in the run; 1 for a booking of the older computation with a stay discount.
    int16_t GetDias(int concepto) const;
};

// The print engine as the computation drives it: the document's pages plus the engine's settings.
// A window folder registers the factory (SetFacturaPrinterFactory); without one nothing is printed.
class FacturaPrinter : public InvoiceOutput {
public:
    virtual void SetPreview(bool onScreen) = 0;
    virtual void SetReprint(std::function<void()> handler) = 0;
    virtual void SetPrinterIndex(int32_t index) = 0;
    virtual int32_t PrinterIndex() const = 0;
    virtual void SetCopies(int32_t copies) = 0;
    virtual void ClosePreview() = 0;  // ends a screen preview (a card swiped meanwhile)
    [[nodiscard]] virtual int EndDoc() = 0;
};
using FacturaPrinterFactory = std::function<std::unique_ptr<FacturaPrinter>()>;
void SetFacturaPrinterFactory(FacturaPrinterFactory factory);
FacturaPrinterFactory GetFacturaPrinterFactory();

class TCalcFactura : public TPrintFactDocu {
public:
    TCalcFactura();
    ~TCalcFactura() override;

    // Called once, on a freshly created document: header, agency, hotel agency (the booking's own
    // when it is a house agency, else the hotel agency of the general data), company, client and the
    // booking's current invoice; FDIAS = departure - arrival + 1 and the per-day arrays zero-filled.
    void SetRedodid(TRedodid& redodid);

    // The whole computation, on the fields the request set (FTIPO, FIMPRIMIR, FGRABAR, ...).
    // Everything goes to the document, the booking's current invoice and the stored records.
    void Calcular();

    // Does the invoice record r (read through FARE) continue this invoice?
    bool FacturaValida(const FA_RECORD& r);
    // Does the extra belong on this invoice? `principal` is the room of the invoice date's day.
    bool ExtraEnFactura(const FX_RECORD& x, int32_t principal) const;
    // The board pass: the next morning's breakfast (and lunch) move to the night before; meals
    // combine into half and full board; the billing records are rewritten.
    void CombinarPension();
    // Billing record to 100 slots by code and back (ascending codes, at most 15 slots).
    static void DesempaquetarFb(const FB_RECORD& rec, ConceptSlot (&slots)[101]);
    static void EmpaquetarFb(const ConceptSlot (&slots)[101], FB_RECORD& rec);
    // The lines of the current run (descuento: the stay-discount code, or 0).
    void LineasHabitacion(int32_t descuento);
    // Totals, VAT, commission and payment lines after the day loop.
    void Totales();

    // The closing steps: the storing of the invoice (a new one numbered) with its amounts,
    // payments, cash-book entries, extras' marks and log (one write group after the FACTURAS lock),
    // then the card charge of FIMPORTE_TARJETA. An approved charge whose FACTTARJ record cannot be
    // written is kept in the workstation's pending charges and not made again for that invoice.
    void CobroTarjeta();
    void GuardarFactura();
    // The log entry of the invoice: option "Logging", an identified operator, switch on. Inside
    // GuardarFactura it joins its write group.
    // The invoice's log entry when due: 0, or kLogNoEscrito when its write failed (reported).
    [[nodiscard]] int AddLog(int32_t operacion, int interruptor);

    // The VAT breakdown of the invoice while it is computed (nullptr outside Calcular).
    TCalcIva* CalcIva() { return calcIva_.get(); }
    // The lines laid out so far, as produced (the golden tests read them).
    const std::vector<LINEA_RECORD>& Lineas() const { return lineas_; }
    // Result of the last GuardarFactura: 0 or the code that stopped it (nothing of it stored).
    int GuardarResult() const { return guardarResult_; }
    // An approved card charge whose FACTTARJ record could not be written: its reference (PayLink
    // operation and authorisation), else empty.
    const std::string& CargoSinFactura() const { return cargoSinFactura_; }

    int32_t PrinterIndex = -1;           // negative: the printer is left as chosen
    std::function<void()> Reprint;       // handed to the print engine
    TRedodid* Redodid = nullptr;         // not owned
    uint8_t RehacerFacturacion = 0;      // rebuild the billing records
    FacturaPrinterFactory CrearPrinter;  // empty: the registered factory
    TPayLink* PayLink = nullptr;         // the card reader; nullptr: the workstation's (GlobalPayLink)
    // Shows a warning or error to the operator and returns when it was seen; empty: the client's
    // reporter (DbReport). A computation on a worker thread sets one that shows it on the main thread.
    std::function<void(const std::string&)> Aviso;
    // The charge itself; empty: TPayLink::Transact against the configured service.
    std::function<void(TPayLink&)> Transaccion;

private:
    struct Pendiente {  // an extra that takes this invoice, written in GuardarFactura's group
        int32_t recno;
        FX_RECORD rec;
    };
    void Linea(const std::string& texto, int32_t importe, bool imprimir = true);
    void Layout(const LINEA_RECORD& l);
    // The stored document to the print engine: its lines, totals and card receipt.
    void Imprimir(FacturaPrinter& printer);
    // Writes an approved or refused charge into FACTTARJ; an approved one that cannot be written
    // stays pending (reported with its reference). The record as stored, or as it came.
    FJ_RECORD RegistrarCargo(const FJ_RECORD& fj);
    // A line of the current run: its first date, the days and units given, its VAT mark.
    LINEA_RECORD LineaRun(int32_t cantidad, int16_t dias) const;
    // `importePension` of `importe` is the board's share of a combined line, booked under `pension`.
    void FinLinea(int concepto, LINEA_RECORD& l, int64_t importe, int32_t descuento, const TCalculo& calc, int pension = 0,
                  int64_t importePension = 0);
    void LineasCombinadas(TCalculo& calc, int32_t descuento);
    void VolcarIva();
    TPayLink* LectorTarjeta() const;
    void Avisar(const std::string& texto) const;
    int32_t Clase() const;
    [[nodiscard]] int Guardar(FA_RECORD& nueva, bool talones, int32_t cobro);
    [[nodiscard]] int RegistrarCobro(int32_t importe);
    [[nodiscard]] int AsientoCaja();

    std::unique_ptr<TCalcIva> calcIva_;
    std::unique_ptr<TAcumFb> acum_;
    TLineasFactura producer_;
    std::vector<LINEA_RECORD> lineas_;
    std::vector<bool> saltos_;  // per line: a blank row before it
    std::vector<Pendiente> extras_;
    FA_RECORD cargada_{};  // the invoice record as chosen at the start (before this computation)
    int16_t nochesEstancia_ = 0, nochesPagadas_ = 0;
    std::string nombreDescuento_;
    bool despuesCorte_ = true;
    bool combinar_ = false;
    int guardarResult_ = 0;
    bool guardada_ = false;     // this computation stored the invoice
    std::string avisoGuardar_;  // Guardar's warning, shown once its group and locks have ended
    std::string cargoSinFactura_;
};
