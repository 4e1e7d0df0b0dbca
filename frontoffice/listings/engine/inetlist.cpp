// The internet requests' walk by request date and the lines of listings 82 and 83.
#include "frontoffice/listings/engine/inetlist.h"

#include <cstdint>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/gatewayresults.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Prints internet requests in date order over a period. Execute owns the walk: it calls SetTitle,
// then for each date that has requests BeginGroup, Filter and PrintRecord for its requests, and
// EndGroup, and last PrintTotals unless the listing was cancelled. The collections listing uses
// these calls to sum first within a date and then over the period.
constexpr int32_t kIdError = 120;
constexpr int32_t kCelImporteInetlist = 6;  // listing 83's "Cobro"

std::string Hora(const IR_RECORD& ir) { return TimeStr(ir.Hora).substr(0, 5); }

}  // namespace

TInetList::TInetList() = default;
TInetList::~TInetList() = default;

void TInetList::Execute()
{
    OwnCursor ix("IRFECHA");
    // The title goes first because it may remove a column; the header, width and CSV titles below
    // must be built from the columns that remain.
    SetTitle();
    PrintList().SetHeader(5, LineDef().BuildHeader());
    PrintList().SetWidth(LineDef().LineWidth());
    PrintList().CsvTitle = LineDef().BuildCsvHeader();
    StartProgress(HastaFecha >= DesdeFecha ? HastaFecha - DesdeFecha + 1 : 0);
    ix->Clear();
    ix->Rec<IR_RECORD>().Fecha = DesdeFecha;
    bool ok = ix->Search();
    while (ok && !Cancelled() && ix->Rec<IR_RECORD>().Fecha <= HastaFecha) {
        // Kept apart because Next replaces the record, and the inner loop ends by comparing with
        // this date.
        const uint16_t fecha = ix->Rec<IR_RECORD>().Fecha;
        BeginGroup();
        for (; ok && !Cancelled() && ix->Rec<IR_RECORD>().Fecha == fecha; ok = ix->Next()) {
            const IR_RECORD ir = ix->Rec<IR_RECORD>();
            if (Filter(ir)) PrintRecord(ir);
        }
        EndGroup();
        // Progress counts days, so the days without requests up to the next one are stepped as
        // well. With a period of days 1 to 10 and requests on 3 and 7, the first group steps 3 to
        // 6 and the second 7 to 10.
        for (uint16_t d = fecha; d <= HastaFecha && (!ok || d < ix->Rec<IR_RECORD>().Fecha); ++d) StepProgress();
    }
    if (!Cancelled()) PrintTotals();
}

void TInetRedodidsList::SetTitle()
{
    if (SoloCorrectas) DefineLine().RemoveColumn(kIdError);
    PrintList().SetHeader(2, "Redodids de internet desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
}

// A request that became a booking carries a non-zero Localizador.
bool TInetRedodidsList::Filter(const IR_RECORD& ir) { return !SoloCorrectas || ir.Localizador != 0; }

void TInetRedodidsList::PrintRecord(const IR_RECORD& ir)
{
    int32_t habitaciones = 0;
    // Lines with Tipo 0 do not count towards the rooms.
    for (const IrLinea& linea : ir.Lineas)
        if (linea.Tipo != 0) habitaciones += linea.Habitaciones;
    TLineDef& line = LineDef();
    line.SetCell(1, ir.Fecha);
    line.SetCell(2, Hora(ir));
    line.SetCell(3, GetNombreSolicitud(ir));
    line.SetCell(4, ir.Llegada);
    line.SetCell(5, ir.Salida);
    line.SetCell(6, ir.Localizador);
    line.SetCell(7, ir.Personas);
    line.SetCell(8, habitaciones);
    line.SetCell(9, GetFacturaSolicitud(ir));
    line.SetCell(10, ir.Resultado != 0 ? GatewayResultText(ir.Resultado) : std::string());
    PrintList().WriteLine(line.BuildLine());
}

void TInetCobrosList::SetTitle()
{
    // Reset here because SetTitle runs once at the start of every Execute; totalDia_ is reset by
    // BeginGroup.
    total_ = 0;
    PrintList().SetHeader(2, "Cobros de redodids por internet desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
}

bool TInetCobrosList::Filter(const IR_RECORD& ir) { return !ir.Autorizacion.Raw().empty(); }

void TInetCobrosList::PrintRecord(const IR_RECORD& ir)
{
    TLineDef& line = LineDef();
    line.SetCell(1, ir.Fecha);
    line.SetCell(2, Hora(ir));
    line.SetCell(3, ir.Localizador);
    line.SetCell(4, ir.Autorizacion.Text());
    line.SetCell(5, ir.Transaccion.Text());
    line.SetCell(kCelImporteInetlist, ir.Prepago);
    line.SetCell(7, GetFacturaSolicitud(ir));
    totalDia_ += ir.Prepago;
    PrintList().WriteLine(line.BuildLine());
}

void TInetCobrosList::PrintTotals()
{
    // Nothing is printed below the list when the amounts add up to 0, which includes a period
    // without collections.
    if (total_ == 0) return;
    TLineDef& line = LineDef();
    // The grand total is a 64-bit sum and may not fit the cell, so it goes through the range
    // check.
    SetImporteCell(line, kCelImporteInetlist, total_, "Cobros por internet");
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}
