// TGenApuntes: the generation of accounting entries. One run walks the pending invoices and agency
// collections (or repeats one transfer date, or works day by day with the received invoices of the
// cash book), has each entry built into the journal table and handed to the export, and keeps the
// files only when no entry was in error. The documents' marks (transfer dates, collection numbers,
// cash-book stamps) are collected during the walk and written in one group when the files are kept.
//
//     TSalidaApuntes& salida = ...;          // where the run prints
//     TGenApuntes gen(salida);
//     gen.Hasta = day;                       // and Desde, FechaAsiento, ImprimirTodo, Repetir
//     int rc = gen.Generar();                // on the calling thread's connection
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/resolucioncuentas.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/talones.h"

struct ASIENTO_RECORD;
struct TRegistrosFactura;

inline constexpr int kConceptosTabla = 20;  // income concepts 1..20
inline constexpr int kClasesIvaTabla = 5;   // VAT classes 0..4

// Texts of the run.
inline constexpr const char* kTextoGenerandoApuntes = "Ya se está generando apuntes";
inline constexpr const char* kTextoAsientosErroneos = "Hay asientos erróneos,\r\nno se ha generado el archivo de apuntes";

// What went wrong in one document of a run (an invoice, a collection, a received invoice), or a
// text of the run outside any document (empty Documento), in the order they were found.
struct TDocumentoErroneo {
    std::string Documento;            // "Factura 2600001C", "Cobro de agencia 12 de 14-12-2026" …
    std::vector<std::string> Textos;  // each once, the document's name left out
};
// The first `primeros` documents of a run in error, a line each with what it lacks, then how many
// more the error listing names.
std::vector<std::string> LineasAsientosErroneos(const std::vector<TDocumentoErroneo>& documentos, size_t primeros = 5);
// The message of a run in error: kTextoAsientosErroneos, then those lines.
std::string MensajeAsientosErroneos(const std::vector<TDocumentoErroneo>& documentos, size_t primeros = 5);

// Where a run prints: the entries to list, the error listing and the message for the operator.
class TSalidaApuntes {
public:
    virtual ~TSalidaApuntes() = default;
    // An entry: its journal lines and the sums of Debe and Haber.
    virtual void Asiento(const std::vector<APUNTE_RECORD>& lineas, int64_t debe, int64_t haber) = 0;
    // The error texts, each once, in the order of their first appearance.
    virtual void Errores(const std::vector<std::string>& textos) = 0;
    // A message shown with a beep.
    virtual void Mensaje(const std::string& texto) = 0;
    // The refusal of a run in error, naming its first documents; by default one message.
    virtual void MensajeErroneos(const std::vector<TDocumentoErroneo>& documentos)
    {
        Mensaje(MensajeAsientosErroneos(documentos));
    }
};

class TGenApuntes {
public:
    explicit TGenApuntes(TSalidaApuntes& salida);

    // Set by the caller before Generar.
    uint16_t Desde = 0;         // first day of the day-by-day pass
    uint16_t Hasta = 0;         // last day; the transfer date repeated in mode 'R'
    uint16_t FechaAsiento = 0;  // date of an accumulated entry's lines
    bool ImprimirTodo = false;  // list every entry, not only the unbalanced ones
    bool Repetir = false;       // mode 'R'
    // Another entry for the issued invoices the passes meet (the invoice as read); without one,
    // AsientoFactura.
    std::function<void(TGenApuntes& gen, const FA_RECORD& factura)> EntradaFactura;

    // Runs the generation: 0 when the files were kept and the documents marked; kExportacionOcupada
    // or kExportacionAbierta when another export runs ("Ya se está generando apuntes", nothing
    // changed); kExportacionConErrores when the files were discarded; the marks' failure (nothing
    // kept, nothing marked); kMarcasNoGuardadas (files kept, documents not marked).
    int Generar();

    // Where the last run's wall time went, in seconds: the entries' building (their writing
    // included), the export's writing of the entries, the marks' group; the rest is the walk.
    struct TTiempos {
        double Total = 0, Asientos = 0, Escritura = 0, Marcas = 0;
    };
    TTiempos Tiempos;

    // The run's settings and state, for the entries.
    CX_RECORD Aux{};
    TResolucionCuentas Cuentas;  // its Errores are the run's error texts
    int Programa = 0;
    bool EsA3 = false;
    bool Cobros = false, Pagos = false, Detallados = false, Acumulado = false;
    char LetraCredito = 'T', LetraContado = 'C', LetraCobros = 'P';
    std::string Cabecera;    // concept of an accumulated entry's lines
    int32_t NumAsiento = 1;  // number of the next entry handed over
    int32_t SecFactura = 0;  // sequence part of the invoice being processed
    int32_t NumCobro = 0;    // last collection number given

    void Error(std::string texto) { Cuentas.Errores.push_back(std::move(texto)); }
    // The errors of the run, by document.
    const std::vector<TDocumentoErroneo>& Erroneos() const { return erroneos_; }
    // The value when it fits 32 bits; else 0 and an error naming `documento`.
    int32_t Importe32(int64_t valor, std::string_view documento);
    // Appends a line to the journal table (an error of the run when it cannot).
    void Anadir(const APUNTE_RECORD& linea);
    // A line of an issued invoice's entry: number, date and concept ("FACTURA " + number, "FACT. "
    // for program 6; the accumulated entry's date and concept), the rest 0.
    APUNTE_RECORD LineaFactura(const FA_RECORD& factura) const;
    // The account of a payment form: 0 the cash account (code 208), else the card type's; an
    // error text when it has none (`sinContado`: the cash error text, and "Contado" in its place).
    std::string CuentaPago(int32_t formaPago, std::string_view documento, bool contadoComoTexto);
    // Compacts the table, hands the entry over (with the record when given) and lists it when
    // it is unbalanced or every entry is listed.
    void Despachar(ASIENTO_RECORD* registro, bool numerar);

    // Any line without account, or Debe and Haber summing differently.
    bool IsDescuadrado() const;
    void PrintAsiento();

    // The entries of this run.
    // An issued invoice's entry: holder, prepayments, collection of a cash invoice, VAT, income,
    // commission; its 'E' record; for A3 the entry rebuilt from the record and the payment entry.
    void AsientoFactura(const FA_RECORD& factura);
    // The invoice's income by concept (1..20) and VAT class, its extras of another class moved.
    using TTablaConceptos = std::array<std::array<int64_t, kClasesIvaTabla>, kConceptosTabla + 1>;
    void DistributeConceptos(const FA_RECORD& factura, TTablaConceptos& tabla);
    // Builds the invoice's 'E' record and hands the entry over with it.
    void RegistroFactura(const FA_RECORD& factura, const TRegistrosFactura& registros);
    void AsientoCobroAgencia(const TA_RECORD& cobro);
    // A3's entry of an invoice's payment under the invoice entry's number `asiento`; `pendiente`:
    // the prepayment the invoice entry left. Without `registro` it is handed over with its own.
    void AsientoPagoFactura(const FA_RECORD& factura, int32_t pendiente, int32_t asiento, ASIENTO_RECORD* registro = nullptr);
    void AsientoFacturaRecibida(const LC_RECORD& caja);
    void AsientoPagoRecibida(const LC_RECORD& caja);

private:
    struct TMarcas;

    int Preparar();
    void PassPendientes();
    void PassRepetir();
    void PassDiario();
    void CobroPendiente(TA_RECORD cobro, int32_t recno, uint16_t traspaso);
    void FacturaDelPase(const FA_RECORD& factura);
    bool SerieExportada(char serie, bool repeticion) const;
    void UltimoCobro();
    void AccumuladoFinal();
    std::string CuentaProveedor(const LC_RECORD& caja, std::string_view documento);
    void LineaRecibida(const LC_RECORD& caja, const std::string& cuenta, int32_t debe, int32_t haber);
    void DespacharRecibida();
    // Runs `entrada`, the entry of `documento`; the errors it adds are that document's.
    template <typename Fn> void EnDocumento(const std::string& documento, Fn entrada);
    // Cuentas.Errores from `desde` on are `documento`'s (empty: the run's own).
    void AnotarErroneos(const std::string& documento, size_t desde);
    // The run found nothing to write: the period it looked at.
    std::string TextoSinDocumentos() const;

    struct TFacturaEnCurso;
    std::string CuentaTitular(const FA_RECORD& factura, const std::string& numero);
    void DatosTitular(ASIENTO_RECORD& asiento, const FA_RECORD& factura, const std::string& documento);
    void ReconstruirA3(const FA_RECORD& factura, ASIENTO_RECORD& asiento);

    TSalidaApuntes& salida_;
    bool multiples_ = false;
    GD_RECORD gd_{};
    std::set<int32_t> extrasAvisados_;       // extra charges whose missing income concept was shown
    std::map<int32_t, FA_RECORD> facturas_;  // by record number: the record as read, with its marks
    std::map<int32_t, TA_RECORD> cobros_;
    std::map<int32_t, LC_RECORD> caja_;
    std::vector<TDocumentoErroneo> erroneos_;
    size_t anotados_ = 0;      // Cuentas.Errores given to a document or to the run
    int32_t despachados_ = 0;  // entries with lines handed to the writers
};
