// TCalcFactura: the invoice of one booking. SetRedodid attaches the booking and copies what the
// document prints; Calcular turns the stay into the invoice: the invoice record chosen or created,
// the billing days grouped into runs of equal days (TAcumFb), the room, board, discount, extra and
// prepayment lines, the VAT breakdown, the totals and payment lines, the card charge and, last,
// the invoice's amounts, payments, cash-book entries and log stored in one write group.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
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
    // After EndDoc of a preview: it was shown (a document that laid out nothing shows none).
    virtual bool PreviewShown() const = 0;
    // After EndDoc: the file the PDF printer wrote the document into; empty for any other printer.
    virtual std::string PdfFile() const = 0;
};
using FacturaPrinterFactory = std::function<std::unique_ptr<FacturaPrinter>()>;
void SetFacturaPrinterFactory(FacturaPrinterFactory factory);
FacturaPrinterFactory GetFacturaPrinterFactory();

// The print engine of a document that prints (FIMPRIMIR): made by `propia`, else by the registered
// factory, set for its preview, preview's print action, printer (when not negative) and copies (1
// when none are asked); nullptr when there is none or the document does not print.
std::unique_ptr<FacturaPrinter> NuevaFacturaPrinter(const TPrintFactDocu& doc, const FacturaPrinterFactory& propia,
                                                    const std::function<void()>& reprint, int32_t printerIndex);
// The layout `formato` (FACTDEF) into the document and its settings applied: the geometry, the
// VAT-elements flag, the copies of element 75 and the font offset of element 76 on the engine.
void AplicarFactDef(TPrintFactDocu& doc, int32_t formato, FacturaPrinter* printer);
// The layout `formato` is in FACTDEF.
bool ExisteFactDef(int32_t formato);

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

    // Does the invoice record r (read through FARE) continue this invoice? (With PayLink, the
    // booking then reloads that invoice's card payment.)
    bool FacturaValida(const FA_RECORD& r);
    // The same choice, without loading anything; a partial invoice continues none.
    bool ContinuaFactura(const FA_RECORD& r) const override;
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

    // After the storing: the card charge of FIMPORTE_TARJETA. An approved charge whose FACTTARJ
    // record cannot be written is kept in the workstation's pending charges and not made again
    // for that invoice.
    void CobroTarjeta();

    // An approved card charge whose FACTTARJ record could not be written: its reference (PayLink
    // operation and authorisation), else empty.
    const std::string& CargoSinFactura() const { return cargoSinFactura_; }
    // The PDF printer's file of the stored invoice's document, else empty.
    const std::string& PdfGuardado() const { return pdfGuardado_; }

    int32_t PrinterIndex = -1;           // negative: the printer is left as chosen
    std::function<void()> Reprint;       // handed to the print engine
    TRedodid* Redodid = nullptr;         // not owned
    uint8_t RehacerFacturacion = 0;      // rebuild the billing records
    FacturaPrinterFactory CrearPrinter;  // empty: the registered factory
    TPayLink* PayLink = nullptr;         // the card reader; nullptr: the workstation's (GlobalPayLink)
    // The charge itself; empty: TPayLink::Transact against the configured service.
    std::function<void(TPayLink&)> Transaccion;
    // A stored invoice of a room (FHABITACION) frees it in the rack with its store
    // (TRedodid::LiberarHabitacion): the booking's own invoicing at the desk asks for it.
    bool LiberarHabitacion = false;
    // A voucher typed at the booking's invoice options, stored with the invoice
    // (TRedodid::GrabarBonoEnGrupo); empty: none.
    std::string Bono;

protected:
    // The billing days this computation rebuilt, and the room it frees, in the storing group.
    int GrabarEnGrupo(std::string& aviso) override;

private:
    // The stored document to the print engine: its lines, totals and card receipt.
    void Imprimir(FacturaPrinter& printer);
    // Writes an approved or refused charge into FACTTARJ; an approved one that cannot be written
    // stays pending (reported with its reference). The record as stored, or as it came.
    FJ_RECORD RegistrarCargo(const FJ_RECORD& fj);
    // A line of the current run: its first date, the days and units given, its VAT mark.
    LINEA_RECORD LineaRun(int32_t cantidad, int16_t dias) const;
    // `partes` of `importe` are booked under their own concepts' types (a combined line's board,
    // the meals of board made of them).
    void FinLinea(int concepto, LINEA_RECORD& l, int64_t importe, int32_t descuento, const TCalculo& calc,
                  std::vector<ParteLinea> partes = {});
    void LineasCombinadas(TCalculo& calc, int32_t descuento);
    // A billing day into the run (TAcumFb::AddFbRecord); half or full board made of other meals
    // than the run's breaks the run as another price would.
    void SumarDia(const FB_RECORD& rec);
    // The shares by type of a board amount of the run (`pension` 51..55): one share of the
    // concept, or, for board the board pass made of separate meals, one per meal.
    std::vector<ParteLinea> PartesPension(int pension, int64_t importe, int64_t factor, int32_t pct, int64_t unidadesDias) const;
    TPayLink* LectorTarjeta() const;
    std::unique_ptr<TAcumFb> acum_;
    TLineasFactura producer_;
    int16_t nochesEstancia_ = 0, nochesPagadas_ = 0;
    std::string nombreDescuento_;
    bool despuesCorte_ = true;
    bool combinar_ = false;
    // Prices of breakfast, lunch and dinner that half board [0] and full board [1] were made of by
    // the board pass, by day (all zero: board of its own), and those of the current run.
    using ComidasPension = std::array<std::array<int32_t, 3>, 2>;
    std::map<uint16_t, ComidasPension> comidasDia_;
    ComidasPension comidasRun_{};
    std::string cargoSinFactura_;
    std::string pdfGuardado_;
    bool facturacionPorGrabar_ = false;      // the rebuilt billing days are stored with the invoice
    EG_RECORD bonoAntes_{}, bonoDespues_{};  // the stored header around the voucher's write
};
