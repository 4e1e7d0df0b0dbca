// TPrintFactDocu: one invoice while it is computed and laid out. It creates the invoice record
// when its first line is laid out (a new one is numbered when it is stored), chooses the invoice's
// payer and turns
// the invoice into pages: the header of every page, the detail lines with their page changes, the
// totals block and the card receipt, each element at the row and column the invoice layout
// (FACTDEF) gives. Pages go to an InvoiceOutput: the print engine (billing's invoice printer) or
// a page kept in memory. All of it runs in the thread that computes the invoice.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/facturasconocidas.h"
#include "frontoffice/redodidtion/lineafactura.h"

// The invoice's number would leave its year: (two-digit year) * 100000 + 99999 was taken.
constexpr int kFacturaSinNumero = 9620;
// The invoice's log entry could not be written (the write's failure is reported by the client).
constexpr int kLogNoEscrito = 9622;

// Where the document's pages go: rows and columns of a character grid, 1-based. Texts are UTF-8.
class CajaLock;

class InvoiceOutput {
public:
    virtual ~InvoiceOutput() = default;
    virtual void SetPrinterName(const std::string& name) = 0;  // unknown or empty: the default
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetMargins(bool on) = 0;
    virtual void SetFontSizeOffset(int offset) = 0;
    [[nodiscard]] virtual int SetBackgroundImage(const std::string& path) = 0;
    [[nodiscard]] virtual int BeginDoc() = 0;
    [[nodiscard]] virtual int PrintAt(int column, int line, std::string_view text) = 0;
    [[nodiscard]] virtual int PrintLine(std::string_view text) = 0;  // at the current line; then the next
    [[nodiscard]] virtual int NewPage() = 0;
    virtual int Line() const = 0;
    virtual void SetLine(int line) = 0;
    virtual void SetColumn(int column) = 0;
};

// The VAT breakdown of the invoice as the layout prints it: net base of classes 0..4 and the VAT
// quota of classes 1..4 (Cuota[0] stays 0). Filled by the invoice's VAT breakdown.
struct InvoiceVatTotals {
    int32_t Base[5] = {};
    int32_t Cuota[5] = {};
};

// The general data (GENDAT record 1) as the replicated table holds it now; zero when missing.
GD_RECORD DatosGenerales();
// "I.V.A. sobre facturas" was chosen on the general data page: a class, or "Sin I.V.A." on
// purpose (data of older versions that name a class are marked at start-up). No invoice is
// numbered before: NumerarEnGrupo refuses it with kIvaSinElegir (kTextoIvaSinElegir says where
// it is chosen).
inline bool IvaFacturaElegido(const GD_RECORD& gd) { return gd.IvaFacturaElegida != 0; }
constexpr int kIvaSinElegir = 9624;
constexpr const char* kTextoIvaSinElegir =
    "No se puede facturar: elija antes el \"I.V.A. sobre facturas\" en \"Configuración\", página \"General\" "
    "(\"Sin I.V.A.\" si el hotel no lo aplica)";
// "Facturar" asks it before its options dialog: true when chosen, else the operator is told where
// (the client's reporter) and nothing is invoiced.
[[nodiscard]] bool IvaFacturaPreguntado();
// The invoice's layout (FACTDEF) cannot be found: the invoice is refused before it is numbered.
constexpr int kFaltaDocumentoFactura = 9623;
constexpr const char* kTextoFaltaDocumento =
    "Falta el documento de factura: elija uno en \"Documento de factura\" (\"Configuración\", página \"General\")";

// An amount of the invoice (a line, a sum, a VAT base or quota, its total) leaves the 32 bits its
// record stores: nothing is printed or stored.
constexpr int kImporteNoCabe = 9627;
constexpr const char* kTextoImporteNoCabe = "El importe de la factura no cabe en una factura; no se ha hecho";

// An issued invoice computed again while nights of its stay have no billing day: it would be
// stored smaller, so nothing is printed or stored and the stored invoice stays as it is.
constexpr int kFaltaFacturacion = 9634;

// A new invoice whose booking another workstation invoiced meanwhile: nothing is stored, and the
// operator is told which invoice it has ("La redodid ya se ha facturado en otro puesto: factura N").
constexpr int kFacturadaEnOtroPuesto = 9625;

// The page-geometry settings of a layout (codes 71..76).
struct LayoutSettings {
    int Cabeceras = 0;
    int Detalles = 0;
    int Salto = 0;
    int Pie = 0;
    int Copias = 0;
    int AjusteFont = 0;  // signed
};
LayoutSettings ReadLayoutSettings(const FD_RECORD& formato);

// The value of settings key "minfact" + the series letter in lower case; 0 when empty. A value
// that is no decimal number counts as no minimum (one debug-log line).
int32_t MinimoFactura(char serie);

// The last invoice (by FAFECHA: date, then number) of the numbering group of `serie`: the series
// whose printed numbers carry the same mark. 0 with it in `ultima`, kNotFound when there is none,
// or the read's code.
[[nodiscard]] int UltimaFacturaDelGrupo(char serie, FA_RECORD& ultima);
// The first invoice of booking `localizador` (FARE order) that `cual` accepts: 0 with it in
// `factura`, kNotFound when none does, or the read's code (what could not be read is not "none").
[[nodiscard]] int FacturaDelRedodid(int32_t localizador, const std::function<bool(const FA_RECORD&)>& cual, FA_RECORD& factura);
// Whether series a and b are numbered by one counter (the same printed mark).
bool MismoGrupoNumeracion(char a, char b);

// Numbers a new invoice of r's series inside the caller's FACTURAS lock and write group: the one
// place every invoice gets its number. While the invoices' VAT was never chosen it refuses with
// kIvaSinElegir and reads nothing. Else it finds the
// last invoice of the numbering group through FAFECHA, takes its date when later, the next number
// of the year (or the year's first, (year mod 100) * 100000 + 1) raised to the series' minimum, and
// adds the record. On success r holds the stored record and recno its record number; on failure
// r is left as it came and `aviso` holds what the operator is told once the group and the lock
// have ended (kTextoIvaSinElegir, "Error <code> añadiendo factura" (", reorganiza base de datos" after
// it only when the engine reports a damaged file), or
// "No quedan números de factura …" with kFacturaSinNumero). 0 or the failed step's code.
[[nodiscard]] int NumerarEnGrupo(FA_RECORD& r, int32_t& recno, std::string& aviso);
std::string TextoFacturaNoAnadida(int rc);
// NumerarEnGrupo in a group of its own under the FACTURAS file lock (lock, group, commit, unlock);
// a failure, the commit's too, is reported after both have ended.
[[nodiscard]] int NumerarFactura(FA_RECORD& r);

class TPrintFactDocu {
public:
    TPrintFactDocu() = default;
    virtual ~TPrintFactDocu() = default;
    TPrintFactDocu(const TPrintFactDocu&) = delete;
    TPrintFactDocu& operator=(const TPrintFactDocu&) = delete;

    // Builds FFA_RECORD for a new invoice: series, header fields and payer. A real invoice (not on
    // the screen, printed or to be stored, not a pro forma) is left to be numbered when it is
    // stored (PorNumerar()), dated like the last invoice of its numbering group when that is later.
    [[nodiscard]] int CrearFactura();
    // Agency, payer kind, payer number and tax identifier of an invoice record.
    void SetPagador(FA_RECORD& r);

    // Lays out one line (the header first, and at every page change). After a failed numbering the
    // document stops: this and every later call give that code and lay out nothing.
    [[nodiscard]] int PrintLinea(const LINEA_RECORD& linea);
    // Makes the invoice record before the first line, for a line that shows the invoice's date
    // (as the header would).
    [[nodiscard]] int PrepararFactura();
    [[nodiscard]] int PrintTotales();
    [[nodiscard]] int PrintTarjeta(const FJ_RECORD& tarjeta);
    // Geometry from the layout's settings: FSALTO, FCABECERAS and FULTIMA_LINEA (kept below row 99).
    void AplicarFormato();

    // The texts a detail line and the column-title line get (code page 850, 255 characters for the
    // line; titles with their trailing blanks cut). FilasLinea gives every row of the line: a
    // concept reaching the next field of the line, or column 80, goes on in the rows below, broken
    // after a blank; TextoLinea its first row.
    std::string TextoLinea(const LINEA_RECORD& linea) const;
    std::vector<std::string> FilasLinea(const LINEA_RECORD& linea) const;
    std::string TituloColumnas() const;

    // A real invoice made by CrearFactura that has no number yet: its store numbers it.
    bool PorNumerar() const { return porNumerar_; }

    // The storing of the invoice, the same for every invoice document: its amounts completed from
    // the VAT breakdown, then, unless nothing is to be stored (preview, nothing printed or stored,
    // no number and none to take), one write group after the FACTURAS lock (and the TALONES lock
    // for a voucher agency): a new invoice's number, the issued record into the history on a
    // re-issue, the marks of the extras the document took (MarcarExtra), the collection, the log,
    // the cash-book entries and the invoice's rewrite. A failure rolls it all back and is reported.
    void GuardarFactura();
    // Result of the last GuardarFactura: 0 or the code that stopped it (nothing of it stored).
    int GuardarResult() const { return guardarResult_; }
    // Asked inside the storing group, under its locks, before anything is written: a code other
    // than 0 stores nothing of the invoice and becomes GuardarResult() (empty: always stored).
    std::function<int(const FA_RECORD& factura)> ComprobarEnGrupo;
    // The log entry of the invoice: option "Logging", an identified operator, switch on. Inside
    // GuardarFactura it joins its write group.
    // The invoice's log entry when due: 0, or kLogNoEscrito when its write failed (reported).
    [[nodiscard]] int AddLog(int32_t operacion, int interruptor);

    // The VAT breakdown of the invoice while it is computed (nullptr outside the computation).
    TCalcIva* CalcIva() { return calcIva_.get(); }
    // The lines laid out so far, as produced (the golden tests read them).
    const std::vector<LINEA_RECORD>& Lineas() const { return lineas_; }
    // Totals, VAT, commission and payment lines after the document's lines.
    void Totales();

    // Shows a warning or error to the operator and returns when it was seen; empty: the client's
    // reporter (DbReport). A computation on a worker thread sets one that shows it on the main thread.
    std::function<void(const std::string&)> Aviso;
    // Says what was done (the PDF's file an invoice went into), as information; empty: as Aviso.
    std::function<void(const std::string&)> Informe;

    // The first failure of the print engine in this document, else 0.
    int PrintResult() const { return printResult_; }

    uint8_t FCOBRAR_TARJETA = 0;
    AG_RECORD FAG_HOTEL{};
    AG_RECORD FAG_RECORD{};
    FA_RECORD FFA_RECORD{};
    CL_RECORD FCL_RECORD{};
    EM_RECORD FEM_RECORD{};
    EG_RECORD FEG_RECORD{};
    CO_RECORD FCO_RECORD{};
    LINEA_RECORD FLINEA{};
    int32_t FFACTDEF = 0;
    char FTIPO = '1';
    uint8_t FACUMULAR = 0;
    int32_t FCOPIAS = 0;
    int32_t FSALTO = 0;
    int32_t FULTIMA_LINEA = 0;
    int32_t FCABECERAS = 0;
    FD_RECORD FFD_RECORD{};
    InvoiceOutput* FPRINTER = nullptr;  // not owned; set only while printing
    int32_t FLINEAS = 0;
    uint8_t FSALTAR_LINEA = 0;
    uint8_t FIMPRIMIR = 0;
    uint8_t FGRABAR = 0;
    int32_t FTOTAL_BASE = 0;
    int32_t FTOTAL_IVA = 0;
    int32_t FIMPORTE_TARJETA = 0;
    int32_t FTOTAL_IVA_INCLUIDO = 0;
    int32_t FTOTAL_SIN_IVA = 0;
    int32_t FIMPORTE_DESCUENTO = 0;
    int32_t FDIAS = 0;
    std::array<std::vector<int32_t>, 5> FCOMISIONABLE;  // FDIAS entries each, index 0 = arrival
    std::vector<int32_t> FCOMISION_DIA;                 // FDIAS entries
    int32_t FBASE_COMISION = 0;
    int32_t FIVA_COMISION = 0;
    int32_t FTOTAL_COMISION = 0;
    int32_t FIMPORTE_FORMA = 0;
    int32_t FPREPAGO = 0;
    int32_t FPERSONAS = 0;
    int32_t FGRATIS = 0;
    int32_t FNUMERO = 0;
    uint8_t FPANTALLA = 0;
    uint8_t FCON_NUMERO = 0;
    int32_t FHABITACION = 0;
    int16_t FFORMA_PAGO = 0;
    int32_t FOPERADOR = 0;
    uint8_t FPARCIAL = 0;
    uint8_t FRESTAURANTE = 0;
    uint8_t FFAX = 0;
    uint8_t FPDF = 0;
    uint8_t FELECTRONICA = 0;
    char FPAGADOR = 'C';
    InvoiceVatTotals FCALCIVA;  // the VAT breakdown the totals print
    int32_t FIMPORTE_AGENCIA = 0;
    int32_t FUNIDADES = 0;
    int32_t FDESCUENTO = 0;
    uint8_t FTOTALES = 0;

protected:
    struct Pendiente {  // an extra that takes this invoice, written in GuardarFactura's group
        int32_t recno;
        FX_RECORD rec;
    };
    // Whether an issued invoice of the booking is the one this computation would continue (the
    // same choice as at its start). Asked again inside the storing group before a new invoice is
    // numbered: one found there was made at another workstation meanwhile. None by default.
    virtual bool ContinuaFactura(const FA_RECORD& r) const
    {
        (void)r;
        return false;
    }
    // Inside the storing group, after its re-checks and the invoice's number: what the invoice
    // changes beside its own records (a booking's billing days, the rack), so nothing of it stays
    // when the invoice is refused, cut or stored elsewhere first. 0, or the code with the
    // operator's text in `aviso`. Nothing by default.
    [[nodiscard]] virtual int GrabarEnGrupo(std::string& aviso)
    {
        (void)aviso;
        return 0;
    }
    // The extra read at recno takes this invoice when it is stored (its number and series then).
    void MarcarExtra(int32_t recno, const FX_RECORD& rec) { extras_.push_back({recno, rec}); }
    // Starts a computation: no lines, no extras taken, nothing stored yet; `cargada` is the
    // invoice record as chosen before it.
    void Empezar(const FA_RECORD& cargada);
    // Lays out one line and keeps it for the print after the store.
    void Layout(const LINEA_RECORD& l);
    void Linea(const std::string& texto, int32_t importe, bool imprimir = true);
    // The stored document laid out again on `out`: its lines and totals, with the copy count it had
    // before its store (the caller ends it and puts the stored record back).
    void Reimprimir(InvoiceOutput& out);
    void VolcarIva();
    // FDIAS := dias and the per-day arrays sized to it, zero-filled (a header without dates gives none).
    void SetDias(int32_t dias);
    // FAG_RECORD := agencia (the header's agency `numero`); FAG_HOTEL := the same for a house agency, else the hotel agency of
    // the general data.
    void SetAgencias(const AG_RECORD& agencia, int16_t numero);
    void Avisar(const std::string& texto) const;
    void Informar(const std::string& texto) const;
    int32_t Clase() const;
    // An issued invoice `elegida` the computation would continue that the booking does not know
    // was made at another workstation meanwhile: given again it would be a copy of that desk's
    // invoice. A real document (printed or stored, not the electronic copy) then says so and is
    // refused (kFacturadaEnOtroPuesto): true.
    bool RechazarSiDeOtroPuesto(const FA_RECORD& elegida, const TFacturasConocidas& conocidas);
    // The computation stopped before anything was stored: `codigo` becomes GuardarResult().
    void Rechazar(int codigo) { guardarResult_ = codigo; }
    // An amount narrowed to the 32 bits it is stored in; one that does not fit is remembered.
    int32_t Cabe(int64_t importe) { return Estrechar(importe, noCabe_); }
    // Some amount of this computation (or of its VAT breakdown) did not fit.
    bool NoCabe() const;
    // When NoCabe(): the operator is told, kImporteNoCabe becomes GuardarResult() and true is
    // given; the caller then prints and stores nothing.
    bool RechazarSiNoCabe();

    bool porNumerar_ = false;
    std::unique_ptr<TCalcIva> calcIva_;
    FA_RECORD cargada_{};    // the invoice record as chosen at the start (before this computation)
    bool guardada_ = false;  // this computation stored the invoice
    bool noCabe_ = false;    // an amount narrowed by Cabe did not fit

private:
    struct Payer {
        int32_t Numero = 0;
        std::string Nombre, Direccion, Postal, Poblacion, Provincia, Cif;  // code page 850
    };
    [[nodiscard]] int PrintCabecera();
    bool Printing() const { return FIMPRIMIR != 0 && FPRINTER != nullptr; }
    void BuildPayer();
    std::string HeaderText(int code, const char*& label) const;
    std::string RoomText() const;
    void Fondo();
    void At(int column, int line, const std::string& cp850);
    void Keep(int rc);

    [[nodiscard]] int Guardar(FA_RECORD& nueva, bool talones, int32_t cobro);
    // Inside Guardar's group, before a new invoice is numbered: the booking still stored as the
    // document was computed from it (ComprobarCabeceraEnGrupo) and no invoice it would continue
    // issued meanwhile; else the code, with the operator's text.
    [[nodiscard]] int ComprobarRedodidEnGrupo(const FA_RECORD& nueva);
    // Inside Guardar's group, for a new invoice and a re-issue alike: the booking still stored,
    // with the agency, payment form and dates the document was computed from (another workstation
    // may have changed them since its copy was read): else kRedodidCambiada, with the text.
    [[nodiscard]] int ComprobarCabeceraEnGrupo();
    [[nodiscard]] int RegistrarCobro(int32_t importe);
    // The invoice's cash and card lines, under the cash book's lock the caller holds.
    [[nodiscard]] int AsientoCaja(const CajaLock& caja);

    Payer payer_;
    std::vector<LINEA_RECORD> lineas_;
    std::vector<bool> saltos_;  // per line: a blank row before it
    std::vector<Pendiente> extras_;
    int guardarResult_ = 0;
    std::string avisoGuardar_;  // Guardar's warning, shown once its group and locks have ended
    int failed_ = 0;
    int printResult_ = 0;
};
