// TStatCobrosList: the agencies' collections and their payments walked once; for the forecast,
// the open credit invoices walked once by agency.
#include "frontoffice/listings/engine/statcobros.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/statround.h"

namespace {

// Works out how late agencies pay and prints it, or uses it to project open credit. Execute opens
// the cursors, lends them to the methods through member pointers, and runs Estadistica, which
// follows agency, collection, payment and invoice to an average delay. In statistics mode that
// average goes straight to a printed line; in forecast mode it goes into entradas_. Forecast then
// needs entradas_ sorted by agency number, adds the open invoices to it and prints its own layout.
// ContractDays serves both passes.
constexpr char kStatCobrosTitulo[] = "Estadística cobros por agencia";
// Stands in when ContractDays finds no price record for the agency, or one whose DiasCobro is 0.
constexpr int32_t kDiasContratoDefecto = 30;
// Cells of listing 58 (its catalogue columns by position) and of the forecast's own layout.
enum : int32_t { kScAgencia = 1, kScNombre, kScCobros, kScImporte, kScFacturas, kScImpFacturas, kScContrato, kScReal };
// Column positions count from 1 and must follow the order of the AddColumn calls in Forecast; the
// groups there also use them as their bounds.
enum : int32_t { kPcAgencia = 1, kPcNombre, kPcPendiente, kPcVencido, kPcDiasContrato, kPcContrato, kPcDiasMedia, kPcMedia };

}  // namespace

void TStatCobrosList::Execute()
{
    // The forecast forces order 0 because entradas_ is filled in the order of the agency walk and
    // later searched by binary search on the agency number. By name, that search would miss
    // entries and insert duplicates.
    if (Orden < 0 || Prevision != 0) Orden = 0;
    // The catalogue layout is loaded just for the statistics, and only if the line has no columns
    // yet; Forecast builds a local line instead.
    if (Prevision == 0 && LineDef().ColumnCount() == 0) SetListing(kListadoStatCobros);
    OwnCursor agencias(Orden == 1 ? "AGNOMBRE" : "AGNUMERO"), talones("TAAGFE"), pagos("PAAGFE"), facturas("FANUMERO"),
        precios("PRAGFE");
    agencias_ = &*agencias;
    talones_ = &*talones;
    pagos_ = &*pagos;
    facturas_ = &*facturas;
    precios_ = &*precios;
    entradas_.clear();
    Estadistica();
    if (Prevision != 0 && !Cancelled()) {
        // The forecast reads invoices in another order, so facturas_ is pointed at a second
        // cursor. That cursor dies with this block, and nothing may use facturas_ between here and
        // the reset below.
        OwnCursor abiertas("FAPEAG");
        facturas_ = &*abiertas;
        Forecast();
    }
    // The members borrow cursors local to this method, so they are cleared before those cursors go
    // out of scope.
    agencias_ = talones_ = pagos_ = facturas_ = precios_ = nullptr;
}

// Looks up the collection days in force for the agency. The key is placed at the start of the
// forecast period, or of the history period when there is no forecast, against the end date Hasta
// of the price records.
int32_t TStatCobrosList::ContractDays(int32_t agencia)
{
    precios_->Clear();
    PrRecord& key = precios_->Rec<PrRecord>();
    key.Tipo = 'A';
    key.Numero = static_cast<int16_t>(agencia);
    key.Hasta = PrevisionDesde != 0 ? PrevisionDesde : DesdeFecha;
    if (!precios_->Search()) return kDiasContratoDefecto;
    const PrRecord& pr = precios_->Rec<PrRecord>();
    // Search may stop on a record of another type or agency, so the key fields are checked again
    // before its days are used.
    if (pr.Tipo != 'A' || pr.Numero != agencia || pr.DiasCobro == 0) return kDiasContratoDefecto;
    return pr.DiasCobro;
}

bool TStatCobrosList::Importe(TLineDef& line, int32_t column, int64_t value)
{
    SetImporteCell(line, column, value, kStatCobrosTitulo);
    return !Cancelled();
}

// Per agency, walks the collections of the period, and for each one its payments and their
// invoices, to get the mean delay in days. Both inner walks start at a key and stop at the first
// record outside it, so they depend on the index order.
void TStatCobrosList::Estadistica()
{
    TLineDef& line = LineDef();
    if (Prevision == 0) {
        PrintList().SetHeader(2, "Estadística de cobros por agencia, desde " + ShowDate(DesdeFecha) + " hasta " +
                                     ShowDate(HastaFecha));
        PrintList().SetHeader(5, line.BuildHeader());
        PrintList().SetWidth(line.LineWidth());
    }
    for (bool ok = agencias_->First(); ok && !Cancelled(); ok = agencias_->Next()) {
        const AG_RECORD ag = agencias_->Rec<AG_RECORD>();
        const int16_t numero = ag.Numero;
        int64_t cobros = 0, importe = 0, nFacturas = 0, demora = 0;
        talones_->Clear();
        talones_->Rec<TA_RECORD>().Agencia = numero;
        talones_->Rec<TA_RECORD>().Fecha = DesdeFecha;
        for (bool t = talones_->Search(); t; t = talones_->Next()) {
            const TA_RECORD ta = talones_->Rec<TA_RECORD>();
            if (ta.Agencia != numero || ta.Fecha > HastaFecha) break;
            ++cobros;
            importe += ta.Importe;
            pagos_->Clear();
            PA_RECORD& clave = pagos_->Rec<PA_RECORD>();
            clave.Agencia = numero;
            clave.Fecha = ta.Fecha;
            clave.Numero = ta.Numero;
            for (bool p = pagos_->Search(); p; p = pagos_->Next()) {
                const PA_RECORD pa = pagos_->Rec<PA_RECORD>();
                // A collection is identified by agency, date and number together; the first
                // payment that differs in one of them belongs to another collection.
                if (pa.Agencia != numero || pa.Fecha != ta.Fecha || pa.Numero != ta.Numero) break;
                facturas_->Clear();
                facturas_->Rec<FA_RECORD>().Numero = pa.Factura;
                facturas_->Rec<FA_RECORD>().Serie = pa.Serie;
                // A payment whose invoice is not on file still belongs to a counted collection,
                // but adds nothing to the delay.
                if (!facturas_->Find()) continue;
                const uint16_t fecha = facturas_->Rec<FA_RECORD>().Fecha;
                // Invoices dated on the collection day or later are left out of both the count and
                // the sum, so they do not pull the average down.
                if (fecha >= ta.Fecha) continue;
                ++nFacturas;
                demora += int64_t{ta.Fecha} - fecha;
            }
        }
        // An agency without collections in the period gets neither a line nor a forecast entry.
        if (cobros == 0) continue;
        // Two invoices settled after 10 and 20 days give demora 30 and nFacturas 2, so an average
        // of 15. The average is per invoice, not weighted by amount.
        const auto media = static_cast<int32_t>(StatRoundDiv(demora, nFacturas));
        const int32_t contrato = ContractDays(numero);
        if (Prevision == 0) {
            line.SetCell(kScAgencia, numero);
            line.SetCell(kScNombre, ag.Nombre.Text());
            line.SetCell(kScCobros, static_cast<int32_t>(cobros));
            // A sum that cannot be printed ends the whole walk, and the half-filled line is not
            // written.
            if (!Importe(line, kScImporte, importe)) return;
            if (nFacturas != 0) line.SetCell(kScFacturas, static_cast<int32_t>(nFacturas));
            line.SetCell(kScContrato, contrato);
            line.SetCell(kScReal, media);
            PrintList().WriteLine(line.BuildLine());
        } else if (media != 0) {
            ForecastEntry e;
            e.Agencia = numero;
            e.Nombre = ag.Nombre.Text();
            e.DiasContrato = contrato;
            e.DiasMedia = media;
            entradas_.push_back(std::move(e));
        }
    }
}

// Spreads the open invoices over the agency entries and prints one line per agency with a balance.
void TStatCobrosList::Forecast()
{
    for (ForecastEntry& e : entradas_) e.DiasContrato = ContractDays(e.Agencia);
    facturas_->Clear();
    // The walk starts at flag 1 in the open-invoice index and runs to its end, without testing the
    // flag again.
    facturas_->Rec<FA_RECORD>().ConPendiente = 1;
    for (bool ok = facturas_->Search(); ok && !Cancelled(); ok = facturas_->Next()) {
        const FA_RECORD fa = facturas_->Rec<FA_RECORD>();
        const int32_t agencia = fa.Agencia;
        // Finds the agency's entry, or the place where it belongs, so invoices may arrive in any
        // agency order.
        auto it = std::lower_bound(entradas_.begin(), entradas_.end(), agencia,
                                   [](const ForecastEntry& e, int32_t a) { return e.Agencia < a; });
        if (it == entradas_.end() || it->Agencia != agencia) {
            ForecastEntry e;
            e.Agencia = agencia;
            e.DiasContrato = ContractDays(agencia);
            e.DiasMedia = e.DiasContrato;
            // Inserting at the lower bound keeps the vector sorted for the next search. The
            // insertion can move the elements, so the iterator is taken anew.
            it = entradas_.insert(it, std::move(e));
        }
        const int64_t x = fa.Pendiente;
        const int32_t fecha = fa.Fecha;
        it->Pendiente += x;
        // With PrevisionDesde 100 and 30 contract days, an invoice of day 60 is 40 days old and
        // overdue; one of day 70 is exactly 30 days old and is not.
        if (int32_t{PrevisionDesde} - fecha > it->DiasContrato) it->Vencido += x;
        // There is no lower limit, so overdue invoices are also part of the amounts expected by
        // PrevisionHasta. An invoice of day 60 with 30 contract days falls due on day 90; with an
        // average of 45 days it is expected on day 105.
        if (fecha + it->DiasContrato <= int32_t{PrevisionHasta}) it->VenceContrato += x;
        if (fecha + it->DiasMedia <= int32_t{PrevisionHasta}) it->VenceMedia += x;
    }
    if (Cancelled()) return;
    TLineDef line;
    line.CsvMode = false;
    line.AddColumn("", "LZZZ9");
    line.AddColumn("Agencia", "X25");
    line.AddColumn("Pendiente", "M12");
    line.AddColumn("Vencido", "M12");
    line.AddColumn("Días", "LZZ9");
    line.AddColumn("Importe", "M12");
    line.AddColumn("Días", "LZZ9");
    line.AddColumn("Importe", "M12");
    line.AddGroup("C O N T R A T O", kPcDiasContrato, kPcContrato);
    line.AddGroup("C A L C U L A D O", kPcDiasMedia, kPcMedia);
    PrintList().SetHeader(2, "Previsión de cobros desde " + ShowDate(PrevisionDesde) + " hasta " + ShowDate(PrevisionHasta));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(4, line.BuildGroupHeader());
    PrintList().SetWidth(line.LineWidth());
    for (const ForecastEntry& e : entradas_) {
        // Skips agencies that came from the history without open invoices, and those whose
        // balances cancel out.
        if (e.Pendiente == 0) continue;
        std::string nombre = e.Nombre;
        // Entries made from open invoices have no name yet, so it is read here; if the agency is
        // not on file the name stays empty.
        if (nombre.empty()) {
            agencias_->Clear();
            agencias_->Rec<AG_RECORD>().Numero = static_cast<int16_t>(e.Agencia);
            if (agencias_->Find()) nombre = agencias_->Rec<AG_RECORD>().Nombre.Text();
        }
        line.SetCell(kPcAgencia, e.Agencia);
        line.SetCell(kPcNombre, nombre);
        // Importe returning false stops the listing before this row is written.
        if (!Importe(line, kPcPendiente, e.Pendiente) || !Importe(line, kPcVencido, e.Vencido)) return;
        line.SetCell(kPcDiasContrato, e.DiasContrato);
        if (!Importe(line, kPcContrato, e.VenceContrato)) return;
        line.SetCell(kPcDiasMedia, e.DiasMedia);
        if (!Importe(line, kPcMedia, e.VenceMedia)) return;
        PrintList().WriteLine(line.BuildLine());
    }
}
