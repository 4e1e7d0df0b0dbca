// The generation of accounting entries: settings, passes, collection, payment and received-invoice
// entries, the entry listing and the documents' marks.
#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/accounting/genapuntes_p.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/asientodocumento.h"
#include "frontoffice/accounting/codigosapunte.h"
#include "frontoffice/accounting/exportcuentas.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/gcuentas.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/prove.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/qx/maskedit.h"

using namespace genapuntes;

std::vector<std::string> LineasAsientosErroneos(const std::vector<TDocumentoErroneo>& documentos, size_t primeros)
{
    std::vector<std::string> lineas;
    // With 7 documents and `primeros` 5, five lines are given, then one that says 2 more are in
    // the error listing. Without documents the list is empty.
    const size_t mostrados = std::min(primeros, documentos.size());
    for (size_t i = 0; i < mostrados; ++i) {
        const TDocumentoErroneo& d = documentos[i];
        std::string linea = d.Documento.empty() ? "" : d.Documento + ": ";
        for (size_t t = 0; t < d.Textos.size(); ++t) linea += (t == 0 ? "" : "; ") + d.Textos[t];
        lineas.push_back(std::move(linea));
    }
    if (const size_t resto = documentos.size() - mostrados; resto > 0)
        lineas.push_back("… y " + std::to_string(resto) + " más en el listado de errores");
    return lineas;
}

std::string MensajeAsientosErroneos(const std::vector<TDocumentoErroneo>& documentos, size_t primeros)
{
    std::string texto = kTextoAsientosErroneos;
    const std::vector<std::string> lineas = LineasAsientosErroneos(documentos, primeros);
    // The colon is added only when lines follow, so the bare message ends without one.
    if (!lineas.empty()) texto += ":";
    for (const std::string& l : lineas) texto += "\r\n" + l;
    return texto;
}

namespace {

// The text without the document's name it starts with ("Factura 2600001C: …", "… 2600001C Agencia …")
// and with each run of blanks (an amount's picture) as one.
std::string SinDocumento(const std::string& texto, const std::string& documento)
{
    // For the document "Factura 2600001C" the text "Factura 2600001C: la tarjeta 4 no existe"
    // becomes "la tarjeta 4 no existe". A text that is just the name is kept, as nothing would be
    // left of it.
    size_t at = 0;
    if (!documento.empty() && texto.compare(0, documento.size(), documento) == 0 && texto.size() > documento.size()) {
        at = documento.size();
        if (texto[at] == ':') ++at;
        while (at < texto.size() && texto[at] == ' ') ++at;
    }
    std::string limpio;
    for (; at < texto.size(); ++at)
        if (texto[at] != ' ' || (!limpio.empty() && limpio.back() != ' ')) limpio += texto[at];
    while (!limpio.empty() && limpio.back() == ' ') limpio.pop_back();
    return limpio;
}

// Adds the wall time of its scope to a sum of seconds.
class TCronometro {
public:
    // The time is added in the destructor, so an early return or an exception counts too. The sum
    // is held by reference and has to outlive the object. Sums can overlap: the time a collection
    // spends in Despachar counts in Escritura and also in Asientos, whose timer is still running
    // around it.
    explicit TCronometro(double& suma) : suma_(suma), inicio_(std::chrono::steady_clock::now()) {}
    ~TCronometro() { suma_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio_).count(); }
    TCronometro(const TCronometro&) = delete;
    TCronometro& operator=(const TCronometro&) = delete;

private:
    double& suma_;
    std::chrono::steady_clock::time_point inicio_;
};

// 'A'..'Z' and 'a'..'z' stay; anything else gives the default letter.
char Letra(char c, char porDefecto) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : porDefecto; }

// SinDocumento looks for this exact text at the start of an error, so the messages of a collection
// begin with the same words; changing one without the other would repeat the name in the list.
std::string DocumentoCobro(const TA_RECORD& t)
{
    return "Cobro de agencia " + std::to_string(t.Agencia) + " de " + ShowDate(t.Fecha);
}

std::string DocumentoRecibida(const LC_RECORD& c)
{
    return "Factura recibida del proveedor " + std::to_string(c.Proveedor) + " de " + ShowDate(c.FechaFactura);
}

}  // namespace

// The marks of a kept run, written over the records as they were read (their stamps), in one group.
struct TGenApuntes::TMarcas final : TMarcasCierre {
    TGenApuntes& gen;
    std::optional<CajaLock> caja;  // the cash book's lines are marked under its lock
    // Open from Escribir until Confirmar or Deshacer; the marks written meanwhile stand or fall
    // together.
    std::unique_ptr<recordstore::WriteGroup> grupo;
    std::string fallo;  // the document whose mark failed

    explicit TMarcas(TGenApuntes& g) : gen(g) {}

    // Puts the whole record as the pass read it, with its record number, into the cursor and
    // updates it. `documento` names the record for the message and is called only for the one that
    // fails.
    template <typename R> int Marcar(const char* indice, const std::map<int32_t, R>& marcas, auto&& documento)
    {
        OwnCursor ix(indice);
        for (const auto& [recno, rec] : marcas) {
            ix->Clear();
            ix->Rec<R>() = rec;
            ix->RecNo = recno;
            if (!ix->Update()) {
                fallo = documento(rec);
                // A failed update may leave no code in Result; kNotFound then takes its place,
                // since 0 would pass for success.
                return ix->Result ? ix->Result : recordstore::kNotFound;
            }
        }
        return 0;
    }

    int Escribir() override
    {
        TCronometro c(gen.Tiempos.Marcas);
        // The cash book's lock is taken before the write group, and only if the run has cash lines
        // to mark. If it is refused no group has been opened, so there is nothing to roll back.
        if (!gen.caja_.empty()) {
            caja.emplace();
            if (const int rc = caja->Status(); rc != 0) {
                caja.reset();
                return rc;
            }
        }
        grupo = std::make_unique<recordstore::WriteGroup>(DbEngine());
        int rc = grupo->Status();
        // Invoices, collections, then cash lines; each step runs only while rc is 0, so the first
        // failure is the one returned, after everything written so far is undone.
        if (rc == 0)
            rc = Marcar("FAFECHA", gen.facturas_, [](const FA_RECORD& f) { return "La factura " + GetNumeroFactura(f); });
        if (rc == 0) rc = Marcar("TAFECHA", gen.cobros_, [](const TA_RECORD& t) { return "El " + DocumentoCobro(t); });
        if (rc == 0)
            rc = Marcar("LCFECHA", gen.caja_, [](const LC_RECORD& c) { return "El movimiento de caja de " + ShowDate(c.Fecha); });
        if (rc != 0) Deshacer();
        return rc;
    }
    int Confirmar() override
    {
        TCronometro c(gen.Tiempos.Marcas);
        const int rc = grupo->Commit();
        // The group goes before the lock, so that the cash book is not free for others while the
        // marks are still being committed.
        grupo.reset();
        caja.reset();
        return rc;
    }
    void Deshacer() override
    {
        // May be called with no group open, or again after a failed Escribir has already undone
        // its work: both members are then empty.
        if (grupo) (void)grupo->Rollback();
        grupo.reset();
        caja.reset();
    }
};

// Cuentas starts from blank settings; Preparar replaces it with the real ones before a document is
// read.
TGenApuntes::TGenApuntes(TSalidaApuntes& salida) : Cuentas(CX_RECORD{}, CO_RECORD{}), salida_(salida) {}

// Sums are made in 64 bits and narrowed here. A value outside 32 bits is reported under the
// document's name and becomes 0 rather than wrapping to a false amount.
int32_t TGenApuntes::Importe32(int64_t valor, std::string_view documento)
{
    if (valor >= std::numeric_limits<int32_t>::min() && valor <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(valor);
    Error(std::string(documento) + ": " + TextoContable(kContableFueraDeRango));
    return 0;
}

void TGenApuntes::Anadir(const APUNTE_RECORD& linea)
{
    // A refused line is reported and not returned, so the entry goes on being built and its other
    // errors turn up in the same run.
    if (int rc = TablaApuntes().Anadir(linea, Programa); rc != 0) Error(TextoContable(rc));
}

APUNTE_RECORD TGenApuntes::LineaFactura(const FA_RECORD& f) const
{
    APUNTE_RECORD l{};
    l.Asiento = static_cast<uint16_t>(NumAsiento);
    // In an accumulated entry the lines of different invoices share one date and one text, those
    // of the day or the run; otherwise they carry the invoice's own date and number.
    if (Acumulado) {
        l.Fecha = FechaAsiento;
        Poner(l.Concepto, Cabecera);
    } else {
        l.Fecha = f.Fecha;
        Poner(l.Concepto, (Programa == 6 ? "FACT. " : "FACTURA ") + GetNumeroFactura(f));
    }
    return l;
}

std::string TGenApuntes::CuentaPago(int32_t formaPago, std::string_view documento, bool contadoComoTexto)
{
    // Payment form 0 is cash and has its account in the settings; any other number is a card,
    // whose own record gives the account.
    if (formaPago == 0) {
        std::string cuenta = Cuentas.GetCuentaConta(kCuentaContado);
        if (cuenta.empty() && contadoComoTexto) {
            Error("Falta cuenta contable de contado");
            // The error is reported all the same; the word only keeps the line from having an
            // empty account, which IsDescuadrado would count as unbalanced.
            return "Contado";
        }
        if (cuenta.empty()) Error("Falta cuenta contado");
        return cuenta;
    }
    TC_RECORD tc{};
    if (!LeerTabla("TARJETA", formaPago, tc)) {
        Error(std::string(documento) + ": la tarjeta " + std::to_string(formaPago) + " no existe");
        return "";
    }
    std::string cuenta = tc.Cuenta.Raw();
    if (cuenta.empty()) Error("Tarjeta " + tc.Nombre.Text() + " no tiene cuenta contable");
    return cuenta;
}

bool TGenApuntes::IsDescuadrado() const
{
    const TTablaApuntes& t = TablaApuntes();
    // Summed in 64 bits, since many 32-bit amounts can pass the range of one. A line without an
    // account makes the entry unbalanced whatever the sums are; an empty table is balanced.
    int64_t debe = 0, haber = 0;
    for (int i = 1; i <= t.Count(); ++i) {
        const APUNTE_RECORD& l = t.Linea(i);
        if (l.Cuenta.Raw().empty()) return true;
        debe += l.Debe;
        haber += l.Haber;
    }
    return debe != haber;
}

void TGenApuntes::PrintAsiento()
{
    const TTablaApuntes& t = TablaApuntes();
    std::vector<APUNTE_RECORD> lineas;
    int64_t debe = 0, haber = 0;
    for (int i = 1; i <= t.Count(); ++i) {
        lineas.push_back(t.Linea(i));
        debe += t.Linea(i).Debe;
        haber += t.Linea(i).Haber;
    }
    salida_.Asiento(lineas, debe, haber);
}

void TGenApuntes::Despachar(ASIENTO_RECORD* registro, bool numerar)
{
    // Entries without lines are not counted, so the closing message and the test for an empty run
    // speak of real entries.
    if (TablaApuntes().Count() > 0) ++despachados_;
    {
        TCronometro c(Tiempos.Escritura);
        (void)ExportarAsiento(registro);  // a failure puts the export in error, reported once
    }
    // The number moves on even when the table was empty or the writing failed. Callers pass false
    // for an entry that takes no number of its own: a payment that keeps its caller's, or the
    // single accumulated entry at the end of a run.
    if (numerar) ++NumAsiento;
    if (ImprimirTodo || IsDescuadrado()) PrintAsiento();
}

// ---------------------------------------------------------------------------------------------
// The run

int TGenApuntes::Preparar()
{
    // The settings are copied once, so that the whole run works with the same values.
    Aux = CopiaContaux();
    Programa = Aux.Programa;
    // A program that writes no journal would lose the entries of documents then marked.
    if (FicheroApuntesPrograma(Programa).empty() || (!TieneEscritorAsiento(Programa) && !TieneEscritorLinea(Programa)))
        return kSinProgramaContable;
    EsA3 = Programa == 9;
    Cobros = Aux.AsientosCobros != 0;
    Pagos = Aux.AsientosPagos != 0;
    Detallados = Aux.Detallado != 0;
    Acumulado = Aux.AsientoAcumulado != 0;
    // A setting that is not a letter, a blank for example, falls back to the letter given here.
    LetraCredito = Letra(Aux.LetraCredito, 'T');
    LetraContado = Letra(Aux.LetraCaja, 'C');
    LetraCobros = Letra(Aux.LetraCobros, 'P');
    // Counters, marks and error lists start afresh, so the same object can run again without
    // carrying over an earlier run's documents.
    NumAsiento = 1;
    SecFactura = 0;
    NumCobro = 0;
    Cabecera.clear();
    facturas_.clear();
    cobros_.clear();
    caja_.clear();
    erroneos_.clear();
    anotados_ = 0;
    despachados_ = 0;
    multiples_ = OptMultiplesSociedades();
    gd_ = GD_RECORD{};
    (void)LeerTabla("GENDAT", 1, gd_);
    extrasAvisados_.clear();

    TParametrosContables p = ParametrosContaux(Aux, GetIniEntry(inikey::localdata), FechaAsiento != 0 ? FechaAsiento : Hasta);
    // The insert digit only with a text, a position inside the account and "Ident. clientes".
    if (p.Digito.empty() || p.PosDigito < 1 || p.PosDigito > p.DigitosCuenta || Aux.IdentClientes == 0) {
        // With the text cleared InsertarDigito gives the account back unchanged. In an account of
        // 8 digits a position of 9 is refused here, which InsertarDigito itself would treat as the
        // end.
        p.Digito.clear();
        p.PosDigito = 0;
    }
    // With several companies each gets a writer with its own folder. They have to be in the
    // parameters before the export is opened, because AbrirContabilidad takes these over.
    if (multiples_) {
        OwnTable so("SOCIEDAD");
        for (bool mas = so->First(); mas; mas = so->Next()) {
            const SO_RECORD& s = so->Rec<SO_RECORD>();
            p.RegistrarAf(std::make_unique<TAf>(static_cast<int32_t>(s.Numero), s.CarpetaContable.Text()));
        }
    }
    if (int rc = AbrirContabilidad(std::move(p)); rc != 0) return rc;
    // The new object also brings an empty error list, the one Generar later judges the run by.
    Cuentas = TResolucionCuentas(Aux, CopiaOtrasCuentas());
    return 0;
}

// Prepares, runs the passes of the chosen mode, then ends in one of three ways: with an error,
// everything is discarded; with nothing to write or mark, likewise; otherwise the export is closed
// together with the documents' marks. The passes only collect marks, so no document counts as
// transferred before that close.
int TGenApuntes::Generar()
{
    Tiempos = {};
    TCronometro total(Tiempos.Total);
    if (int rc = Preparar(); rc != 0) {
        salida_.Mensaje(rc == kExportacionAbierta || rc == kExportacionOcupada ? kTextoGenerandoApuntes : TextoContable(rc));
        return rc;
    }
    try {
        // Daily mode walks a range of dates and closes its accumulated entries itself, one per
        // day. The other two modes leave an accumulated entry open through all their documents,
        // and it is dispatched here.
        if (Aux.AsientosDiarios == 1) {
            PassDiario();
        } else {
            if (Repetir) PassRepetir();
            else PassPendientes();
            if (Acumulado) {
                (void)CompactarApuntes();
                Despachar(nullptr, false);
            }
        }
    } catch (...) {
        DescartarContabilidad();  // nothing kept, the lock released, the failure goes on
        throw;
    }

    // One error is enough to give up the whole run: no journal is kept and no document marked, so
    // after a correction the same documents can be generated again.
    if (!Cuentas.Errores.empty()) {
        std::vector<std::string> textos;
        std::set<std::string> vistos;
        // Repeated texts, such as a missing account met in many invoices, are shown once, in the
        // order in which they first appeared.
        for (const std::string& e : Cuentas.Errores)
            if (vistos.insert(e).second) textos.push_back(e);
        salida_.Errores(textos);
        DescartarContabilidad();        // the lock goes before anyone waits on the message
        AnotarErroneos("", anotados_);  // the run's own texts, outside any document
        salida_.MensajeErroneos(erroneos_);
        return kExportacionConErrores;
    }
    // The marks are tested as well as the entries: a pending invoice of a series that is not
    // exported gives no entry but still has to be marked, and such a run goes on to the close.
    if (despachados_ == 0 && facturas_.empty() && cobros_.empty() && caja_.empty()) {
        DescartarContabilidad();  // an empty journal would replace the previous run's
        salida_.Mensaje(TextoSinDocumentos() + ": no se ha generado el archivo de apuntes");
        return 0;
    }
    std::vector<std::string> ficheros;  // where the journal goes, before the export is closed
    for (const auto& af : EstadoContable().ListaAf) ficheros.push_back(af->Ruta(FicheroApuntesPrograma(Programa)));
    TMarcas marcas(*this);
    const int rc = CerrarContabilidad(marcas);
    // `fallo` is set only when a mark was refused; for another failure of the close no message is
    // given here, just the code.
    if (rc != 0 && !marcas.fallo.empty())
        salida_.Mensaje(marcas.fallo + " ha cambiado o no se ha podido marcar (error " + std::to_string(rc) +
                        "); no se ha generado el archivo de apuntes");
    if (rc == 0) {
        std::string texto =
            despachados_ == 1 ? std::string("Generado 1 asiento") : "Generados " + std::to_string(despachados_) + " asientos";
        texto += " en el archivo de apuntes";
        for (const std::string& f : ficheros) texto += "\r\n   " + f;
        salida_.Mensaje(texto);
    }
    return rc;
}

std::string TGenApuntes::TextoSinDocumentos() const
{
    if (Aux.AsientosDiarios == 1) return "No hay documentos del " + ShowDate(Desde) + " al " + ShowDate(Hasta);
    if (Repetir) return "No hay documentos traspasados el " + ShowDate(Hasta);
    return "No hay documentos sin traspasar hasta el " + ShowDate(Hasta);
}

bool TGenApuntes::SerieExportada(char serie, bool repeticion) const
{
    // Series C, T and N go out in every pass. R and S go out only with several companies and not
    // in a repetition, so a run that repeats a day leaves them out.
    if (serie == 'C' || serie == 'T' || serie == 'N') return true;
    return !repeticion && multiples_ && (serie == 'R' || serie == 'S');
}

template <typename Fn> void TGenApuntes::EnDocumento(const std::string& documento, Fn entrada)
{
    // Whatever the entry adds to the error list from this position on belongs to the document.
    // With 2 errors before and 5 after, those at 2, 3 and 4 go under its name; errors still
    // unassigned from between documents are first put under an empty one.
    const size_t desde = Cuentas.Errores.size();
    if (anotados_ < desde) AnotarErroneos("", anotados_);  // the run's own, found meanwhile
    entrada();
    AnotarErroneos(documento, desde);
}

void TGenApuntes::AnotarErroneos(const std::string& documento, size_t desde)
{
    // Each entry is a document of its own, even under another's name (two collections of a day).
    const size_t hasta = Cuentas.Errores.size();
    // Moved forward even when nothing is new, so that no error is listed under two documents.
    anotados_ = hasta;
    if (desde >= hasta) return;
    TDocumentoErroneo d{documento, {}};
    for (size_t i = desde; i < hasta; ++i) {
        // Compared after the name is taken off, so one cause reported twice inside a document
        // gives a single text.
        const std::string texto = SinDocumento(Cuentas.Errores[i], documento);
        if (std::find(d.Textos.begin(), d.Textos.end(), texto) == d.Textos.end()) d.Textos.push_back(texto);
    }
    erroneos_.push_back(std::move(d));
}

void TGenApuntes::FacturaDelPase(const FA_RECORD& f)
{
    TCronometro c(Tiempos.Asientos);
    EnDocumento("Factura " + GetNumeroFactura(f), [&] {
        // A function installed in EntradaFactura takes over the invoice entries completely;
        // AsientoFactura is then not called.
        if (EntradaFactura) EntradaFactura(*this, f);
        else AsientoFactura(f);
    });
}

void TGenApuntes::UltimoCobro()
{
    NumCobro = 0;
    OwnCursor ix("TATRAS");
    ix->Clear();
    if (!ix->Last()) {
        if (!IsNoRecord(ix->Result)) Error("Error " + std::to_string(ix->Result) + " leyendo TALONES");
        return;
    }
    const TA_RECORD& t = ix->Rec<TA_RECORD>();
    // The last record of the index is the latest transfer. If it was made in the business date's
    // year its number is carried on: after 57 the next collection gets 58. From another year, or
    // with no collection at all, numbering starts again at 1.
    if (t.FechaTraspaso != 0 && FirstDayOfYear(t.FechaTraspaso) == FirstDayOfYear(BusinessDate())) NumCobro = t.Contable;
}

void TGenApuntes::CobroPendiente(TA_RECORD t, int32_t recno, uint16_t traspaso)
{
    const bool numerar = t.Contable == 0;
    // The number is given before the entry is built, so that the entry can carry it; a collection
    // that already has one keeps it and uses up none. `t` is a copy, and the stored record stays
    // as it was until the marks are written.
    if (numerar) t.Contable = ++NumCobro;
    {
        TCronometro c(Tiempos.Asientos);
        EnDocumento(DocumentoCobro(t), [&] { AsientoCobroAgencia(t); });
    }
    // An earlier transfer date is kept. The record goes to the marks only if its number or its
    // date has changed.
    const bool marcar = traspaso != 0 && t.FechaTraspaso == 0;
    if (marcar) t.FechaTraspaso = traspaso;
    if (numerar || marcar) cobros_.emplace(recno, t);
}

void TGenApuntes::PassPendientes()
{
    const uint16_t hoy = BusinessDate();
    FA_RECORD fa{};
    int rc = Recorrer("FATRAS", fa, fa, [&](const FA_RECORD& f, int32_t recno) {
        // False ends the walk and true goes on to the next record. Pending invoices, with transfer
        // date 0, stand together in the index, so the first one with a date is past them.
        if (f.Traspaso != 0) return false;
        if (f.Fecha > Hasta) return true;  // left for a later run
        if (SerieExportada(f.Serie, false)) FacturaDelPase(f);
        // Marked with the business date even when its series is not exported; otherwise it would
        // come back as pending in each later run.
        FA_RECORD marcada = f;
        marcada.Traspaso = static_cast<int16_t>(hoy);
        facturas_.emplace(recno, marcada);
        return true;
    });
    if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo FACTURAS");
    if (!Cobros) return;
    // Has to come before the walk, which numbers the collections without a number from this value
    // on.
    UltimoCobro();
    TA_RECORD ta{};
    rc = Recorrer("TATRAS", ta, ta, [&](const TA_RECORD& t, int32_t recno) {
        if (t.FechaTraspaso != 0) return false;
        if (t.Fecha > Hasta) return true;
        CobroPendiente(t, recno, hoy);
        return true;
    });
    if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo TALONES");
}

void TGenApuntes::PassRepetir()
{
    FA_RECORD fa{};
    // Here Hasta is the transfer date to repeat, not a document date. It is compared in the
    // field's own signed type, so a date above 32767 matches too.
    fa.Traspaso = static_cast<int16_t>(Hasta);
    int rc = Recorrer("FATRAS", fa, fa, [&](const FA_RECORD& f, int32_t) {
        if (f.Traspaso != fa.Traspaso) return false;
        // No mark is collected: the documents have their transfer date already, and collections go
        // out with the number they were given the first time.
        if (SerieExportada(f.Serie, true)) FacturaDelPase(f);
        return true;
    });
    if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo FACTURAS");
    if (!Cobros) return;
    TA_RECORD ta{};
    ta.FechaTraspaso = Hasta;
    rc = Recorrer("TATRAS", ta, ta, [&](const TA_RECORD& t, int32_t) {
        if (t.FechaTraspaso != Hasta) return false;
        TCronometro c(Tiempos.Asientos);
        EnDocumento(DocumentoCobro(t), [&] { AsientoCobroAgencia(t); });
        return true;
    });
    if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo TALONES");
}

void TGenApuntes::PassDiario()
{
    SecFactura = 0;
    UltimoCobro();
    const uint16_t hoy = TodaysDate();
    const auto sellar = [&](const LC_RECORD& c, int32_t recno) {
        // A cash line can be reached twice, by its invoice date and by its payment date. The first
        // copy is kept, and a line already sealed today needs no new mark.
        if (c.FechaContable == hoy || caja_.contains(recno)) return;
        LC_RECORD marcado = c;
        marcado.FechaContable = hoy;
        caja_.emplace(recno, marcado);
    };
    // A start date of 0 runs nothing. The test at the end of the body stops after the highest date
    // a uint16_t can hold, where the loop's own condition could no longer become false by counting
    // on.
    for (uint16_t dia = Desde; dia != 0 && dia <= Hasta; dia = NextDate(dia)) {
        // An accumulated day starts with an empty table; the entry methods then only add to it,
        // since they clear the table themselves only when entries are not accumulated.
        if (Acumulado) {
            Cabecera = "FACTURACION " + ShowDate(dia);
            FechaAsiento = dia;
            BorrarApuntes();
        }
        FA_RECORD fd{}, fh{};
        fd.Fecha = fh.Fecha = dia;
        // The two keys span the day's invoices from number 0 to the highest.
        fh.Numero = std::numeric_limits<int32_t>::max();
        int rc = Recorrer("FAFECHA", fd, fh, [&](const FA_RECORD& f, int32_t recno) {
            if (f.Fecha != dia) return false;
            if (SerieExportada(f.Serie, false)) FacturaDelPase(f);
            // The mark is the invoice's own date, not the business date as in the pending run. An
            // invoice already marked gives its entry again but keeps its date, so the same days
            // can be generated more than once.
            if (f.Traspaso == 0) {
                FA_RECORD marcada = f;
                marcada.Traspaso = static_cast<int16_t>(f.Fecha);
                facturas_.emplace(recno, marcada);
            }
            return true;
        });
        if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo FACTURAS");
        if (Cobros) {
            TA_RECORD td{}, th{};
            td.Fecha = th.Fecha = dia;
            th.Numero = std::numeric_limits<int16_t>::max();
            rc = Recorrer("TAFECHA", td, th, [&](const TA_RECORD& t, int32_t recno) {
                if (t.Fecha != dia) return false;
                CobroPendiente(t, recno, t.Fecha);
                return true;
            });
            if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo TALONES");
        }
        if (Pagos) {
            // Two walks over the cash book: first by invoice date for the invoices received that
            // day, then by cash date for payments of invoices from other days.
            LC_RECORD ld{};
            ld.FechaFactura = dia;
            rc = Recorrer("LCFAFE", ld, ld, [&](const LC_RECORD& c, int32_t recno) {
                if (c.FechaFactura != dia) return false;
                {
                    TCronometro t(Tiempos.Asientos);
                    EnDocumento(DocumentoRecibida(c), [&] { AsientoFacturaRecibida(c); });
                }
                sellar(c, recno);
                return true;
            });
            if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo LIBCAJA");
            LC_RECORD cd{}, ch{};
            cd.Fecha = ch.Fecha = dia;
            // The time is signed, so the range runs from the lowest value to the highest to take
            // in the whole day.
            cd.Hora = std::numeric_limits<int32_t>::min();
            ch.Hora = std::numeric_limits<int32_t>::max();
            rc = Recorrer("LCFECHA", cd, ch, [&](const LC_RECORD& c, int32_t recno) {
                if (c.Fecha != dia) return false;
                // An invoice paid on its own day had its payment written with it in
                // AsientoFacturaRecibida; a second one here would double it. Received on the 3rd
                // and paid on the 10th, it gives one entry on each day. Lines without an invoice
                // date give none, but are sealed all the same.
                if (c.FechaFactura != 0 && c.FechaFactura != c.Fecha) {
                    TCronometro t(Tiempos.Asientos);
                    EnDocumento(DocumentoRecibida(c), [&] { AsientoPagoRecibida(c); });
                }
                sellar(c, recno);
                return true;
            });
            if (rc != 0) Error("Error " + std::to_string(rc) + " leyendo LIBCAJA");
        }
        if (Acumulado) {
            (void)CompactarApuntes();
            // Numbers move on from day to day, unlike the single accumulated entry of the other
            // modes.
            Despachar(nullptr, true);
        }
        if (dia == std::numeric_limits<uint16_t>::max()) break;
    }
}

// ---------------------------------------------------------------------------------------------
// Collections and payments

void TGenApuntes::AsientoCobroAgencia(const TA_RECORD& t)
{
    // Has to be set first: CuentaExportada and the account hand-over below work on the writer of
    // the current company.
    EstadoContable().SociedadActual = t.Sociedad;
    if (!Acumulado) BorrarApuntes();
    // Tested after the table is cleared, so that no line of the previous entry stays behind when
    // nothing is written.
    if (t.Importe == 0 || t.Agencia == 0) return;
    const std::string documento = DocumentoCobro(t);

    const std::string cuentaAgencia = Cuentas.GetCuentaAgencia("", t.Agencia);
    if (!cuentaAgencia.empty() && !CuentaExportada(cuentaAgencia)) {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = t.Agencia;
        if (ag->Find()) Cuentas.ExportCuentaAgencia(ag->Rec<AG_RECORD>());
        else if (!IsNoRecord(ag->Result)) Error(documento + ": error " + std::to_string(ag->Result) + " leyendo AGENCIA");
    }
    const std::string concepto = Acumulado ? Cabecera : "PAGOS AGENCIA " + MaskEdit(int32_t{t.Agencia}, "IZZZ9");
    APUNTE_RECORD l{};
    PonerRaw(l.Cuenta, cuentaAgencia);
    l.Fecha = Acumulado ? FechaAsiento : t.Fecha;
    Poner(l.Concepto, concepto);
    l.Asiento = static_cast<uint16_t>(NumAsiento);
    Poner(l.Codigo, CodigoApunte(TLineaAsiento::CobroAgencia, Programa));
    Anadir(l);
    TTablaApuntes& tabla = TablaApuntes();
    // The table's last line works as a template: an amount is put on it, then a copy is added for
    // the next use. Payments of 100 and 50 give credits of 100 and 50 and leave a third line, a
    // copy still holding 50, for the debit side.
    const auto ultima = [&]() -> APUNTE_RECORD& { return tabla.Linea(tabla.Count()); };

    // Credit side: the collection's payments, or the whole amount.
    if (Detallados) {
        OwnCursor pa("PAAGFE");
        pa->Clear();
        // The search goes to the first payment of this agency, date and number; the loop stops
        // when one of the three changes.
        PA_RECORD& clave = pa->Rec<PA_RECORD>();
        clave.Agencia = t.Agencia;
        clave.Fecha = t.Fecha;
        clave.Numero = t.Numero;
        for (bool mas = pa->Search(); mas; mas = pa->Next()) {
            const PA_RECORD p = pa->Rec<PA_RECORD>();
            if (p.Agencia != t.Agencia || p.Fecha != t.Fecha || p.Numero != t.Numero) break;
            ultima().Haber = p.Importe;
            Poner(ultima().Concepto, "PAGO FACTURA " + GetFacturaPago(p));
            Anadir(ultima());
        }
        if (!pa->OK() && !IsNoRecord(pa->Result)) Error(documento + ": error " + std::to_string(pa->Result) + " leyendo PAGOS");
    } else {
        ultima().Haber = t.Importe;
        Anadir(ultima());
    }

    // Debit side, on the last line.
    Poner(ultima().Concepto, concepto);
    // The copied line still holds the last credit and has to be cleared before it becomes the
    // debit.
    ultima().Haber = 0;
    std::string cuentaBanco;
    if (t.Banco != 0) {
        BaRecord ba{};
        if (!LeerTabla("BANCOS", t.Banco, ba)) {
            Error(documento + ": el banco " + std::to_string(t.Banco) + " no existe");
        } else {
            cuentaBanco = ba.Cuenta.Raw();
            // Missing only matters if the money went to the bank; for a collection taken at
            // reception the bank account gets no line.
            if (cuentaBanco.empty() && t.EnRecepcion == 0)
                Error("Falta cuenta contable de banco " + ba.Banco.Text() + " " + ba.NumeroCuenta.Text());
        }
    } else {
        cuentaBanco = Cuentas.GetCuentaConta(kCuentaCobros);
        if (cuentaBanco.empty() && t.EnRecepcion == 0) Error("Falta cuenta contable de banco  ");
    }
    // Not taken at reception, the whole amount goes to the bank account, or to the collections
    // account when no bank is given. At reception it is split between card and cash.
    if (t.EnRecepcion == 0) {
        PonerRaw(ultima().Cuenta, cuentaBanco);
        ultima().Debe = t.Importe;
    } else {
        if (t.FormaPago != 0) {
            TC_RECORD tc{};
            std::string cuenta;
            if (!LeerTabla("TARJETA", t.FormaPago, tc)) {
                Error(documento + ": la tarjeta " + std::to_string(t.FormaPago) + " no existe");
            } else {
                cuenta = tc.Cuenta.Raw();
                if (cuenta.empty()) Error("Falta cuenta contable de tarjeta " + tc.Nombre.Text());
            }
            PonerRaw(ultima().Cuenta, cuenta);
            // The card takes what was not paid in cash: of 50000 with 12000 in cash, 38000 goes
            // here and 12000 to the line below.
            ultima().Debe = Importe32(int64_t{t.Importe} - t.ImporteContado, documento);
        }
        if (t.ImporteContado != 0 || t.FormaPago == 0) {
            APUNTE_RECORD contado = ultima();
            const std::string cuenta = Cuentas.GetCuentaConta(kCuentaContado);
            if (cuenta.empty()) Error("Falta cuenta contable de cobros");
            PonerRaw(contado.Cuenta, cuenta);
            // With no card and no cash part stated, the whole amount counts as cash. The value
            // copied from the card's line is replaced in either case.
            contado.Debe = t.ImporteContado != 0 ? t.ImporteContado : t.Importe;
            Anadir(contado);
        }
    }

    (void)CompactarApuntes();
    if (IsDescuadrado())
        Error("Cobro de agencia " + std::to_string(t.Agencia) + " de " + ShowDate(t.Fecha) + " por importe de " +
              MaskEdit(t.Importe, "M12") + " tiene descuadre");
    // The lines stay in the table for the accumulated entry, which the pass dispatches later.
    if (Acumulado) return;
    if (AceptaCuentas()) {
        ASIENTO_RECORD registro{};
        AsientoCobro(registro, t, LetraCobros, cuentaAgencia, cuentaBanco);
        Despachar(&registro, true);
    } else {
        Despachar(nullptr, true);
    }
}

void TGenApuntes::AsientoPagoFactura(const FA_RECORD& f, int32_t pendiente, int32_t asiento, ASIENTO_RECORD* registro)
{
    ASIENTO_RECORD propio{};
    // With `registro` the caller's record receives the payment accounts and amounts, and the
    // caller dispatches the entry; without it a record of type 'C' is made here and dispatched as
    // an entry of its own.
    ASIENTO_RECORD* r = registro ? registro : &propio;
    const std::string numero = GetNumeroFactura(f);
    const std::string documento = "Factura " + numero;
    APUNTE_RECORD l = LineaFactura(f);
    l.Asiento = static_cast<uint16_t>(asiento);
    Poner(l.Concepto, "Pago factura " + numero);
    Poner(l.Codigo, CodigoApunte(TLineaAsiento::PagoFacturaA3, Programa));

    APUNTE_RECORD titular = l;
    PonerRaw(titular.Cuenta,
             f.TipoPagador == 'E' ? Cuentas.GetCuentaEmpresa(f.Pagador) : Cuentas.GetCuentaAgencia(numero, f.Agencia));
    titular.Haber = f.Neto;
    titular.Numero = SecFactura;
    Anadir(titular);

    APUNTE_RECORD pago = l;
    PonerRaw(pago.Cuenta, CuentaPago(f.FormaPago, documento, true));
    int64_t debe = OptFacturasDePrepagos() ? int64_t{f.Neto} : int64_t{f.Neto} - pendiente;
    const bool conContado = f.FormaPago != 0 && f.ImporteFormaPago != 0;
    if (conContado) debe -= f.ImporteFormaPago;
    pago.Debe = Importe32(debe, documento);
    Anadir(pago);
    PonerRaw(r->PagoCuenta[0], pago.Cuenta.Raw());
    r->PagoImporte[0] = pago.Debe;
    if (conContado) {
        APUNTE_RECORD contado = l;
        const std::string cuenta = Cuentas.GetCuentaConta(kCuentaContado);
        if (cuenta.empty()) Error("Falta cuenta contable de contado");
        PonerRaw(contado.Cuenta, cuenta);
        contado.Debe = f.ImporteFormaPago;
        Anadir(contado);
        PonerRaw(r->PagoCuenta[1], contado.Cuenta.Raw());
        r->PagoImporte[1] = contado.Debe;
    }
    if (registro) return;
    r->Tipo = 'C';
    r->Fecha = f.Fecha;
    Poner(r->Descripcion, "Pago factura " + numero);
    // The entry number came from the caller in `asiento`, so the run's counter is not moved.
    Despachar(r, false);
}

// ---------------------------------------------------------------------------------------------
// Received invoices

std::string TGenApuntes::CuentaProveedor(const LC_RECORD& c, std::string_view documento)
{
    OwnCursor pv("PVNUMERO");
    pv->Clear();
    pv->Rec<PV_RECORD>().Numero = c.Proveedor;
    std::string cuenta;
    if (pv->Find()) cuenta = pv->Rec<PV_RECORD>().Cuenta.Raw();
    else if (!IsNoRecord(pv->Result)) Error(std::string(documento) + ": error " + std::to_string(pv->Result) + " leyendo PROVE");
    // A supplier that does not exist and one without an account end in the same error. The empty
    // account still goes into the line, which makes the entry unbalanced and so gets it printed.
    if (cuenta.empty()) Error(std::string(documento) + ": el proveedor no tiene cuenta contable");
    return cuenta;
}

void TGenApuntes::LineaRecibida(const LC_RECORD& c, const std::string& cuenta, int32_t debe, int32_t haber)
{
    APUNTE_RECORD l{};
    l.Fecha = c.FechaFactura;
    PonerRaw(l.Cuenta, cuenta);
    Poner(l.Concepto, c.Concepto.Text());
    l.Asiento = static_cast<uint16_t>(NumAsiento);
    l.Debe = debe;
    l.Haber = haber;
    Anadir(l);
}

void TGenApuntes::DespacharRecibida()
{
    (void)CompactarApuntes();
    if (Acumulado) return;
    ASIENTO_RECORD vacio{};
    // Programs that take account masters get a blank record instead of none. It has no type or
    // date, so a writer such as EscribirAsientoRavada gives no invoice line and dates the entry by
    // its first journal line.
    Despachar(AceptaCuentas() ? &vacio : nullptr, true);
}

void TGenApuntes::AsientoFacturaRecibida(const LC_RECORD& c)
{
    if (!Acumulado) BorrarApuntes();
    if (c.Pago != 0 && c.Proveedor != 0) {
        const std::string documento = DocumentoRecibida(c);
        int64_t totales[kClasesIva] = {};
        LD_RECORD desde{}, hasta{};
        // The invoice's detail lines are found by the creation date and time they share with the
        // cash line; the line number runs from 0 to the highest.
        desde.Fecha = hasta.Fecha = c.FechaCreacion;
        desde.Hora = hasta.Hora = static_cast<uint32_t>(c.HoraCreacion);
        hasta.Linea = std::numeric_limits<int16_t>::max();
        const int rc = Recorrer("LDFECHA", desde, hasta, [&](const LD_RECORD& d, int32_t) {
            if (d.Fecha != desde.Fecha || d.Hora != desde.Hora) return false;
            GU_RECORD gu{};
            std::string cuenta;
            if (LeerTabla("GCUENTAS", d.Cuenta, gu)) cuenta = gu.Cuenta.Raw();
            if (cuenta.empty())
                Error(documento + ": la cuenta de gastos " + std::to_string(d.Cuenta) + " no tiene cuenta contable");
            LineaRecibida(c, cuenta, d.Importe, 0);
            // Tested before the class is used as an index into `totales`. The walk goes on, so the
            // errors of the other lines are found too.
            if (d.ClaseIva < 0 || d.ClaseIva >= kClasesIva) {
                Error(documento + ": clase de I.V.A. " + std::to_string(d.ClaseIva) + " no válida");
                return true;
            }
            totales[d.ClaseIva] += d.Importe;
            return true;
        });
        if (rc != 0) Error(documento + ": error " + std::to_string(rc) + " leyendo LIBDET");
        // Class 0 gets no tax line. Class 1 uses the first input tax account, class 2 the one
        // after it, and so on.
        for (int k = 1; k < kClasesIva; ++k) {
            if (totales[k] == 0) continue;
            const double pct = GetIvaPorcentaje(c.FechaFactura, static_cast<int16_t>(k));
            // The tax is worked out on the total of the class and rounded once, not line by line:
            // 10000 at 21 % gives 2100.
            const int32_t cuota = Importe32(std::llround(static_cast<double>(totales[k]) * pct / 100.0), documento);
            const std::string cuenta = Cuentas.GetCuentaConta(kCuentaIvaSoportada + k - 1);
            if (cuenta.empty()) Error("Falta cuenta I.V.A. soportado clase " + std::to_string(k));
            LineaRecibida(c, cuenta, cuota, 0);
        }
        const std::string proveedor = CuentaProveedor(c, documento);
        LineaRecibida(c, proveedor, 0, c.Pago);
        // Paid on the day of the invoice, the supplier's credit is settled at once: with 12100,
        // the supplier has 12100 on both sides and the payment account is credited with 12100.
        if (c.Fecha == c.FechaFactura) {
            LineaRecibida(c, proveedor, c.Pago, 0);
            LineaRecibida(c, CuentaPago(c.FormaPago, documento, false), 0, c.Pago);
        }
    }
    DespacharRecibida();
}

void TGenApuntes::AsientoPagoRecibida(const LC_RECORD& c)
{
    if (!Acumulado) BorrarApuntes();
    const std::string documento = DocumentoRecibida(c);
    // The later half of an invoice paid on another day: the supplier's debit cancels the credit
    // left by AsientoFacturaRecibida.
    LineaRecibida(c, CuentaProveedor(c, documento), c.Pago, 0);
    LineaRecibida(c, CuentaPago(c.FormaPago, documento, false), 0, c.Pago);
    DespacharRecibida();
}
