// TManoCorriente: the day's planning walked room by room, each booking valued by the production
// calculator for that room.
#include "frontoffice/listings/engine/manocorriente.h"

#include <iterator>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidprodu.h"

namespace {

// Values the bookings of one day's planning and prints a line for each booking and room, closing
// with a totals line. Execute first reads the accounts into cuentas_ and adds their columns in the
// same pass, so one position stands for the account code, its column and its entry in
// FTotalConcepto. It then walks the room slots and passes bookings to Imprimir, which calculates,
// writes the line and adds to the totals. Columns have to be complete before FitPrinter and the
// headers, and the totals are printed after the walk.
enum : int32_t { kManoHab = 1, kManoNombre, kManoPersonas, kManoEntrada, kManoSalida };
constexpr char kListadoMano[] = "Mano corriente";

}  // namespace

TManoCorriente::TManoCorriente() = default;
TManoCorriente::~TManoCorriente() = default;

void TManoCorriente::Execute()
{
    for (int64_t& t : FTotalConcepto) t = 0;
    FTotal = 0;
    TLineDef& line = LineDef();
    line.AddColumn("Hab", "LZZZ9");
    line.AddColumn("Nombre ", "X25");
    line.AddColumn("Pers", "IZZ9");
    line.AddColumn("Entrada", "JDD-MM-AA");
    line.AddColumn("Salida", "JDD-MM-AA");
    nCuentas_ = 0;
    {
        OwnTable ccont("CCONT");
        // The limit is tested before the body, so ++nCuentas_ reaches 20 at most, the last index
        // of cuentas_ and FTotalConcepto. Index 0 stays unused.
        for (bool ok = ccont->First(); ok && nCuentas_ < kConceptos; ok = ccont->Next()) {
            const CC_RECORD cc = ccont->Rec<CC_RECORD>();
            cuentas_[++nCuentas_] = cc.Numero;
            line.AddColumn(cc.Descripcion.Text().substr(0, 10), "M10");
        }
    }
    line.AddColumn("Total", "M10");
    // Too wide for a printer: told, then a file; a cancelled choice ends the listing here.
    if (!FitPrinter()) return;

    HP_RECORD plan{};  // a day without planning has no room slots
    {
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = FFecha;
        if (hp->Find()) plan = hp->Rec<HP_RECORD>();
    }
    PrintList().SetHeader(2, std::string("Producción detallada por habitación") + (FAcumulado ? ", acumulada al " : " de ") +
                                 ShowDate(FFecha));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetWidth(line.LineWidth());

    OwnTable rack("HABRACK");
    bool impreso = false;
    StartProgress(static_cast<int32_t>(std::size(plan.Slots)));
    for (const HpSlot& slot : plan.Slots) {
        if (Cancelled()) return;
        StepProgress();
        // An empty slot is skipped without ending the walk, so rooms after a gap are still listed.
        if (slot.Habitacion == 0) continue;
        HR_RECORD hr{};  // a room missing from the rack prints room 0
        if (rack->Find(slot.Habitacion)) hr = rack->Rec<HR_RECORD>();
        if (slot.LocalizadorAnterior != 0) impreso |= Imprimir(slot.LocalizadorAnterior, hr);
        // The slot can give two lines: with previous booking 101 and current 102 both print, while
        // 101 in both places prints once. The rack's own booking is tried when the slot adds no
        // different current one, and it too must differ from the previous.
        if (slot.Localizador != 0 && slot.Localizador != slot.LocalizadorAnterior) impreso |= Imprimir(slot.Localizador, hr);
        else if (hr.HR_LOCALIZADOR != 0 && hr.HR_LOCALIZADOR != slot.LocalizadorAnterior)
            impreso |= Imprimir(hr.HR_LOCALIZADOR, hr);
    }
    // Checked again because a cancellation during the last slot is not seen by the test at the top
    // of the loop.
    if (!impreso || Cancelled()) return;
    PrintList().PrintSeparator();
    line.SetCell(kManoNombre, "T O T A L");
    // Amount columns follow the departure, column 5: account 1 goes to column 6, and with 12
    // accounts the total goes to column 18.
    for (int32_t i = 1; i <= nCuentas_; ++i) SetImporteCell(line, kManoSalida + i, FTotalConcepto[i], kListadoMano);
    SetImporteCell(line, kManoSalida + nCuentas_ + 1, FTotal, kListadoMano);
    PrintList().WriteLineNoBreak(line.BuildLine());
}

bool TManoCorriente::Imprimir(int32_t localizador, const HR_RECORD& rack)
{
    TRedodidProdu produ;  // one calculator per booking, freed before the next
    // A booking that can't be read skips the calculation and keeps an empty header and zero
    // amounts, so it prints only with FSinCargos.
    const bool leida = produ.SetRedodid(localizador) == 0;
    const EG_RECORD eg = leida ? produ.FRedodid.GetEgRecord() : EG_RECORD{};
    produ.FDesde = FAcumulado ? eg.Llegada : FFecha;
    produ.FHasta = FFecha;
    produ.FDesdeFacturas = true;
    produ.FSinFacturado = true;
    produ.FGratuidadesHabitacion = true;
    produ.FHabitacion = rack.HR_NUMERO;
    produ.FExtrasPorConcepto = true;
    if (leida && Failed(produ.Calculate(), "No se ha podido calcular la producción del redodid " + std::to_string(localizador)))
        return false;
    int64_t importes[kConceptos + 1] = {};
    int64_t total = 0;
    for (int32_t i = 1; i <= nCuentas_; ++i) {
        const int32_t grupo = cuentas_[i];
        // An account code outside 1..kGrupos has no entry in the calculator's array; its column
        // stays and shows 0.
        importes[i] = leida && grupo >= 1 && grupo <= TRedodidProdu::kGrupos ? produ.FProducidoConcepto[grupo] : 0;
        total += importes[i];
    }
    // Decided before any cell or total is touched, so a booking left out leaves nothing behind in
    // the shared line or the sums.
    if (total == 0 && !FSinCargos) return false;
    TLineDef& line = LineDef();
    line.SetCell(kManoHab, int32_t{rack.HR_NUMERO});
    line.SetCell(kManoNombre, eg.Nombre.Text());
    line.SetCell(kManoPersonas, leida ? int16_t{produ.FRedodid.GetEdRecord(FFecha).Personas} : int16_t{0});
    line.SetCell(kManoEntrada, eg.Llegada);
    line.SetCell(kManoSalida, eg.Salida);
    for (int32_t i = 1; i <= nCuentas_; ++i) {
        SetImporteCell(line, kManoSalida + i, importes[i], kListadoMano);
        FTotalConcepto[i] += importes[i];
    }
    SetImporteCell(line, kManoSalida + nCuentas_ + 1, total, kListadoMano);
    FTotal += total;
    PrintList().WriteLine(line.BuildLine());
    return true;
}
