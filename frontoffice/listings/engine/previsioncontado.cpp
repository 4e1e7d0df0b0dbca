// TPrevisionContadoList: the departures of each day with room-day records, each leaving cash
// booking valued by the production calculator up to its day.
#include "frontoffice/listings/engine/previsioncontado.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidprodu.h"

namespace {

// Cell numbers: the catalogue columns of listing 80 in their offered order.
enum : int32_t { kPrevFecha = 1, kPrevProduccion, kPrevPrepago, kPrevCobro };
constexpr char kListadoPrevision[] = "Previsión de cobros";
constexpr char kFormaPagoContado = 'O';

}  // namespace

TPrevisionContadoList::TPrevisionContadoList() = default;
TPrevisionContadoList::~TPrevisionContadoList() = default;

void TPrevisionContadoList::Execute()
{
    OwnCursor egre("EGRE");
    OwnCursor edfeti("EDFETI");
    OwnCursor fare("FARE");
    // Runs under its menu number with the columns of listing 80 (or its saved choice).
    auto columnas = std::make_unique<TDefineLine>();
    columnas->SetListing(kListadoPrevisionContado);
    SetDefineLine(std::move(columnas));
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Previsión de facturación al contado desde " + ShowDate(FDesde) + " hasta " + ShowDate(FHasta));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetWidth(line.LineWidth());

    Dia total;
    int64_t totalPrevision = 0;
    int32_t pasos = 0;
    bool conDias = false;
    StartProgress(FHasta >= FDesde ? FHasta - FDesde + 1 : 0);
    // Day by day: the first record at or after a day finds the next day with records; only its
    // departures (kinds 3 and 4, next in the index's order) are read, in one block.
    OwnCursor salidas("EDFETI");
    salidas->ReadAhead = true;
    for (uint32_t desde = FDesde; desde <= FHasta && !Cancelled();) {
        edfeti->Clear();
        edfeti->Rec<ED_RECORD>().Fecha = static_cast<uint16_t>(desde);
        if (!edfeti->Search()) break;  // the index's end; a failed read has cancelled the run
        const uint16_t fecha = edfeti->Rec<ED_RECORD>().Fecha;
        if (fecha > FHasta) break;
        Dia dia;
        if (edfeti->Rec<ED_RECORD>().TipoDia <= 4) {
            salidas->Clear();
            salidas->Rec<ED_RECORD>().Fecha = fecha;
            salidas->Rec<ED_RECORD>().TipoDia = 3;
            std::memcpy(salidas->Buffer2(), salidas->Buffer(), static_cast<size_t>(salidas->RecLen()));
            salidas->Rec2<ED_RECORD>().TipoDia = 4;
            salidas->Rec2<ED_RECORD>().Lista = std::numeric_limits<uint16_t>::max();
            for (bool ok = salidas->Search(); ok && !Cancelled(); ok = salidas->Next()) {
                const ED_RECORD ed = salidas->Rec<ED_RECORD>();
                if (ed.Fecha != fecha) break;
                if (ed.TipoDia != 3 && ed.TipoDia != 4) continue;
                egre->Clear();
                egre->Rec<EG_RECORD>().Localizador = ed.Localizador;
                if (!egre->Find()) continue;  // payment mark unknown: not counted
                const EG_RECORD eg = egre->Rec<EG_RECORD>();
                if (eg.FormaPago == kFormaPagoContado) SumarRedodid(ed, eg, *fare, dia);
            }
        }
        if (Cancelled()) return;
        const int64_t prevision = dia.Produccion - (dia.Prepagos + dia.Facturado);
        line.SetCell(kPrevFecha, fecha);
        SetImporteCell(line, kPrevProduccion, dia.Produccion, kListadoPrevision);
        SetImporteCell(line, kPrevPrepago, dia.Prepagos, kListadoPrevision);
        SetImporteCell(line, kPrevCobro, prevision, kListadoPrevision);
        PrintList().WriteLine(line.BuildLine());
        conDias = true;
        total.Produccion += dia.Produccion;
        total.Prepagos += dia.Prepagos;
        total.Facturado += dia.Facturado;
        totalPrevision += prevision;
        for (; pasos <= fecha - FDesde; ++pasos) StepProgress();  // the bar by days
        desde = fecha + 1u;
    }
    if (Cancelled()) return;
    PrintList().PrintSeparator();
    SetImporteCell(line, kPrevProduccion, total.Produccion, kListadoPrevision);
    SetImporteCell(line, kPrevPrepago, total.Prepagos, kListadoPrevision);
    SetImporteCell(line, kPrevCobro, totalPrevision, kListadoPrevision);
    // A file without day lines still gets its title and the totals; a printer prints nothing.
    if (!conDias && ToFile()) PrintList().WriteLine(line.BuildLine());
    else PrintList().WriteLineNoBreak(line.BuildLine());
}

void TPrevisionContadoList::SumarRedodid(const ED_RECORD& ed, const EG_RECORD& eg, TDbIndex& facturas, Dia& dia)
{
    {
        TRedodidProdu produ;  // one calculator at a time, freed before the next
        if (produ.SetRedodid(eg.Localizador) == 0) {
            produ.FHasta = ed.Fecha;
            produ.FDesdeFacturas = true;
            produ.FSinFacturado = true;
            if (Failed(produ.Calculate(),
                       "No se ha podido calcular la producción del redodid " + std::to_string(int32_t{eg.Localizador})))
                return;
            dia.Produccion += produ.FProducido;
        }
    }
    dia.Prepagos += eg.Prepago;
    facturas.Clear();
    facturas.Rec<FA_RECORD>().Localizador = eg.Localizador;
    for (bool ok = facturas.Search(); ok; ok = facturas.Next()) {
        const FA_RECORD fa = facturas.Rec<FA_RECORD>();
        if (fa.Localizador != eg.Localizador) break;
        if (fa.EsPrepago == 0) dia.Facturado += fa.Neto;
    }
}
