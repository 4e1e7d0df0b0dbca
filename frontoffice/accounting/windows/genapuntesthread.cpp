// The generation's thread and its two listings.
#include "frontoffice/accounting/windows/genapuntesthread.h"
#include "frontoffice/accounting/windows/contmenuform.h"
#include "frontoffice/accounting/windows/factcreditpanel.h"
#include "frontoffice/accounting/windows/factmenuform.h"
#include "frontoffice/accounting/windows/logmenuform.h"
#include "frontoffice/accounting/windows/statmenuform.h"
#include "frontoffice/accounting/windows/textpanel.h"

#include <memory>
#include <utility>

#include "frontoffice/client/runsummary.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/runsummaryform.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/listrunthread.h"

namespace {

constexpr int32_t kListadoApuntes = 76;
constexpr int32_t kColumnaCodigo = 112;

}  // namespace

// The summary is made with the listing and not in Execute, so Resumen can be read at any time,
// even if the run stops early. Its title follows Repetir.
TGenApuntesListado::TGenApuntesListado(const TParametrosGeneracion& parametros)
    : parametros_(parametros), resumen_(std::make_unique<TRunSummary>(parametros.Repetir ? "Repetir apuntes" : "Generar apuntes"))
{
    SetListing(kListadoApuntes);
    SetPreview(true);
}

TGenApuntesListado::~TGenApuntesListado() = default;

void TGenApuntesListado::Execute()
{
    SetOwnOutput();  // the journal files; the listing holds only what needs looking at
    // The column is taken out before the header and the width are built from the line definition,
    // so that heading and lines agree.
    if (!DebugMode()) DefineLine().RemoveColumn(kColumnaCodigo);
    TPrintList& lista = PrintList();
    lista.SetHeader(2, parametros_.ImprimirTodo ? "Apuntes contables" : "Apuntes contables descuadrados");
    lista.SetHeader(5, LineDef().BuildHeader());
    lista.SetWidth(LineDef().LineWidth());

    // The run's messages, the export's among them, end in its summary, never in a box meanwhile.
    TRunSummaryReports avisos(*resumen_, "");
    // Declared after avisos and so destroyed before it: messages raised while connecting or
    // disconnecting still reach the summary.
    TWorkerConnection conexion;
    // A failed connection's status becomes the result and nothing is generated.
    if (conexion.Status() != 0) {
        resultado_ = conexion.Status();
        return;
    }
    // The generation gets this object as its output: while Generar runs, it calls back Asiento,
    // Errores, Mensaje and MensajeErroneos on this thread.
    TGenApuntes gen(*this);
    gen.Desde = parametros_.Desde;
    gen.Hasta = parametros_.Hasta;
    gen.FechaAsiento = parametros_.FechaAsiento;
    gen.ImprimirTodo = parametros_.ImprimirTodo;
    gen.Repetir = parametros_.Repetir;
    gen.EntradaFactura = EntradaFactura;
    resultado_ = gen.Generar();
}

// Prints an entry's lines, a separator and the totals. An entry with 1500 and 500 in Debe and 2000
// in Haber gives three lines, then 2000 under both columns.
void TGenApuntesListado::Asiento(const std::vector<APUNTE_RECORD>& lineas, int64_t debe, int64_t haber)
{
    TLineDef& def = LineDef();
    TPrintList& lista = PrintList();
    for (const APUNTE_RECORD& l : lineas) {
        def.SetCell(1, l.Fecha);
        def.SetCell(2, l.Cuenta.Text());
        def.SetCell(3, int32_t{l.Asiento});
        def.SetCell(4, l.Concepto.Text());
        // A zero amount leaves its cell unset, so that each line shows only the side it is booked
        // on.
        if (l.Debe != 0) def.SetCell(5, int32_t{l.Debe});
        if (l.Haber != 0) def.SetCell(6, int32_t{l.Haber});
        def.SetCell(7, l.Codigo.Text());
        lista.WriteLine(def.BuildLine());
    }
    // Without lines there is nothing to total, so the separator and the sums are left out too.
    if (lineas.empty()) return;
    lista.PrintSeparator();
    // The sums are 64-bit and could overflow the int32_t used for single amounts; a double holds
    // whole numbers exactly up to 2^53.
    def.SetCell(5, static_cast<double>(debe));
    def.SetCell(6, static_cast<double>(haber));
    lista.WriteLineNoBreak(def.BuildLine());
    lista.SkipLine();
}

void TGenApuntesListado::Errores(const std::vector<std::string>& textos)
{
    // The errors get a line definition of their own, with a single column, since the listing's is
    // laid out for entries.
    TLineDef def;
    def.AddColumn("Error", "X60");
    def.Layout();
    TPrintList& lista = PrintList();
    lista.SetHeader(2, "Errores generación apuntes contables");
    lista.SetHeader(5, def.BuildHeader());
    // Forced only after both headers are replaced, so the errors start on a new page under their
    // own heading and the entries' pages keep theirs.
    lista.ForcePageBreak();
    for (const std::string& t : textos) {
        def.SetCell(1, t);
        lista.WriteLine(def.BuildLine());
    }
}

void TGenApuntesListado::Mensaje(const std::string& texto) { resumen_->Add("", texto); }

// The general text goes into the unnamed group, like the other messages, and one line per faulty
// document into a group of its own.
void TGenApuntesListado::MensajeErroneos(const std::vector<TDocumentoErroneo>& documentos)
{
    resumen_->Add("", kTextoAsientosErroneos);
    for (const std::string& linea : LineasAsientosErroneos(documentos)) resumen_->Add("Documentos con errores", linea);
}

TListRunThread* StartGenerarApuntes(const TParametrosGeneracion& parametros, std::function<void(TListThread& listing)> onEnd)
{
    return StartListThread(std::make_unique<TGenApuntesListado>(parametros), "Generar apuntes",
                           [onEnd = std::move(onEnd)](TListThread& listing) {
                               // The summary is shown from the listing while it still exists. A
                               // run without messages opens no window.
                               if (const auto* gen = dynamic_cast<TGenApuntesListado*>(&listing); gen && !gen->Resumen().Empty())
                                   ShowRunSummary(gen->Resumen());
                               // Called whatever the result, a failed connection included:
                               // TGenPanel counts on it to release its running count.
                               if (onEnd) onEnd(listing);
                           });
}

void RegisterAccountingWindows()
{
    // Each object is made without an owner because the returned unique_ptr is what deletes it; an
    // owner as well would mean two deletions. The names must match those asked of the registry.
    ClassRegistry().Register("TTextPanel", [] { return std::unique_ptr<TObject>(Create<TTextPanel>(nullptr)); });
    ClassRegistry().Register("TFactCreditPanel", [] { return std::unique_ptr<TObject>(Create<TFactCreditPanel>(nullptr)); });
    ClassRegistry().Register("TFactMenuForm", [] { return std::unique_ptr<TObject>(Create<TFactMenuForm>(nullptr)); });
    ClassRegistry().Register("TContMenuForm", [] { return std::unique_ptr<TObject>(Create<TContMenuForm>(nullptr)); });
    ClassRegistry().Register("TStatMenuForm", [] { return std::unique_ptr<TObject>(Create<TStatMenuForm>(nullptr)); });
    ClassRegistry().Register("TLogMenuForm", [] { return std::unique_ptr<TObject>(Create<TLogMenuForm>(nullptr)); });
}
