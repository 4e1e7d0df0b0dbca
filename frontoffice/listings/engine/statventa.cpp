// TStatVentaList: the room days of the period walked once, each booking valued day by day by the
// production calculator into its origin group and month column, then the sections.
#include "frontoffice/listings/engine/statventa.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/diasperiodo.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "frontoffice/listings/engine/statround.h"
#include "frontoffice/redodidtion/calciva.h"

namespace {

constexpr char kStatVentaTitulo[] = "Estadística de ventas";
// Tested as a bit mask against the agency's Propia, so other bits set in the same field do not
// disturb the check.
constexpr uint8_t kVentaUsoInterno = 2;
// Indexed by the enum below, whose numbering starts at 1, which is why entry 0 is blank. The order
// of both must match, and the total must stay last: it is summed from every group before it and
// also indexes the last row of tabla_.
constexpr const char* kVentaGrupo[] = {"", "Grupos", "Part. Agencia", "Part. Directo", "Part. Talonario", "Uso interno", "Total"};
enum : int { kVentaGrupos = 1, kVentaAgencia, kVentaDirecto, kVentaTalonario, kVentaInterno, kVentaTotal };

using VentaSumas = TStatVentaList::Sumas;
using VentaCampo = int64_t VentaSumas::*;

// A value through a column's picture, held to 32 bits.
int32_t Venta32(int64_t v)
{
    // Clamping keeps an oversized count at the limit instead of letting the cast wrap it:
    // 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Column 1 is the month of DesdeFecha, and the + 12 carries the count over a year end: from a
// November start, February gives (2 - 11 + 12) % 12 + 1 = 4. The year is not looked at, so this
// holds only for dates inside a period of at most 12 month columns, which Execute ensures by
// cutting HastaFecha first.
int32_t TStatVentaList::Columna(uint16_t fecha) const { return (MonthNum(fecha) - MonthNum(DesdeFecha) + 12) % 12 + 1; }

// Fixes the month columns and their capacity, walks the day records to fill tabla_ through
// SumarRedodid, and prints from the finished sums. The order matters: Columna, the capacities and
// the progress length all depend on the period after it has been cut.
void TStatVentaList::Execute()
{
    if (DesdeFecha == 0 || HastaFecha < DesdeFecha) return;
    // Month columns: a period touching more than 12 months ends on the last day of its 12th.
    inicios_.assign(1, DesdeFecha);
    // The counter is 32 bits wide so that the day after a month end cannot wrap round in the
    // 16-bit date range and keep the loop going.
    for (uint32_t d = uint32_t{LastDayOfMonth(DesdeFecha)} + 1; d <= HastaFecha;
         d = uint32_t{LastDayOfMonth(static_cast<uint16_t>(d))} + 1) {
        // A 13th month is about to start, so the period ends the day before it. From 15-03-2026 to
        // 30-04-2027, d reaches 01-03-2027 with 12 starts stored and HastaFecha becomes
        // 28-02-2027.
        if (static_cast<int32_t>(inicios_.size()) == kStatVentaMeses) {
            HastaFecha = static_cast<uint16_t>(d - 1);
            break;
        }
        inicios_.push_back(static_cast<uint16_t>(d));
    }
    Meses = static_cast<int32_t>(inicios_.size());
    int64_t habitaciones = 0;
    {
        OwnTable hatipo("HATIPO");
        for (bool ok = hatipo->First(); ok; ok = hatipo->Next()) habitaciones += hatipo->Rec<HT_RECORD>().Unidades;
    }
    TLineDef& line = LineDef();
    line.AddColumn("Concepto", "X25");
    // Slot 0 stays unused so that the index is the month column itself, as in tabla_.
    capacidad_.assign(static_cast<size_t>(Meses) + 1, 0);
    for (int32_t c = 1; c <= Meses; ++c) {
        const uint16_t inicio = inicios_[static_cast<size_t>(c - 1)];
        const uint16_t fin = std::min(LastDayOfMonth(inicio), HastaFecha);
        line.AddColumn(MonthName(inicio), "M13");
        // Room-days on offer, counting only the days of the month inside the period: 10 to 20
        // December with 50 rooms gives 11 * 50 = 550.
        capacidad_[static_cast<size_t>(c)] = (int64_t{fin} - inicio + 1) * habitaciones;
    }
    line.AddColumn("Total", "M13");
    int32_t conceptos = 0;
    OwnTable cextra("CEXTRA");
    for (bool ok = cextra->First(); ok; ok = cextra->Next()) ++conceptos;
    // One step per extras concept and one per day. The days are stepped here, the concepts while
    // the extras section is printed.
    StartProgress(conceptos + (int32_t{HastaFecha} - DesdeFecha + 1));
    PrintList().SetHeader(2, "Estadística de ventas  desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();

    OwnCursor dias("EDFETI"), agencias("AGNUMERO"), extras("FXACFE"), cabeceras("EGRE");
    // These members point at cursors local to this method, so SumarRedodid and ImprimirSecciones
    // can only run while it is active; they are cleared at the end.
    cabeceras_ = &*cabeceras;
    agencias_ = &*agencias;
    extras_ = &*extras;
    // Both the group sums and the total row are built with +=, so they have to start from zero.
    tabla_ = {};
    noShow_ = OptNoShow();
    desayunos_ = OptDesayunosSeparados();
    usoInterno_ = OptUsarAgenciasUsoInterno();

    int32_t pasos = 0;
    for (bool ok = BuscarDiasPeriodo(*dias, DesdeFecha, HastaFecha); ok && !Cancelled(); ok = dias->Next()) {
        const ED_RECORD ed = dias->Rec<ED_RECORD>();
        if (ed.Fecha > HastaFecha) break;
        // Catches up with the date of the record: several records of one day step once, and days
        // without records are made up later. If the first record is three days after DesdeFecha,
        // it takes 4 steps.
        for (; pasos <= ed.Fecha - DesdeFecha; ++pasos) StepProgress();
        // SumarRedodid adds all the days of a booking that fall in the period, so a booking must
        // not be passed again for each of its days. Types 2 and 3 therefore count only on the
        // first day, where they bring in bookings already under way.
        if (ed.TipoDia == 1 || ed.TipoDia == 4 || ((ed.TipoDia == 2 || ed.TipoDia == 3) && ed.Fecha == DesdeFecha))
            SumarRedodid(ed);
    }
    (void)ReadFailed(*dias, "los días del periodo");
    for (; pasos <= HastaFecha - DesdeFecha && !Cancelled(); ++pasos) StepProgress();
    if (!Cancelled()) ImprimirSecciones();
    cabeceras_ = agencias_ = extras_ = nullptr;
}

// Values one whole booking: picks its origin group, then adds each of its days within the period
// to the column of that day's month. Every early return comes before the first addition, so a
// skipped booking leaves no partial sums.
void TStatVentaList::SumarRedodid(const ED_RECORD& ed)
{
    if (noShow_) {
        cabeceras_->Clear();
        cabeceras_->Rec<EG_RECORD>().Localizador = ed.Localizador;
        if (cabeceras_->Find() && IsNoShow(cabeceras_->Rec<EG_RECORD>())) return;
    }
    TRedodidProdu produ;  // one calculator a booking, freed before the next
    if (produ.SetRedodid(ed.Localizador) != 0) return;
    produ.FDesdeFacturas = false;
    produ.FSinFacturado = true;
    produ.FIncluirExtras = false;
    // The same option decides whether ImprimirSecciones prints the breakfast section, so the split
    // made here and the sections shown stay in step.
    produ.FDesayunosAparte = desayunos_;
    if (Failed(produ.Calculate(),
               "No se ha podido calcular la producción del redodid " + std::to_string(int32_t{ed.Localizador})))
        return;
    const EG_RECORD eg = produ.FRedodid.GetEgRecord();
    // "Grupos" is the fallback, kept when the agency is not found or none of the tests below
    // applies. The tests run in order and the first match wins, so an own agency with a price mode
    // other than 0 goes to "Part. Talonario", not "Part. Directo".
    int g = kVentaGrupos;
    agencias_->Clear();
    agencias_->Rec<AG_RECORD>().Numero = eg.Agencia;
    if (agencias_->Find()) {
        const AG_RECORD& ag = agencias_->Rec<AG_RECORD>();
        const bool interno = (ag.Propia & kVentaUsoInterno) != 0;
        // Exclusion does not depend on usoInterno_. With that option off and no exclusion, an
        // internal agency is classed by the remaining tests like any other.
        if (ExcluirInterno != 0 && interno) return;
        if (usoInterno_ && interno) g = kVentaInterno;
        else if (GetPrecioModo(ag) != 0) g = kVentaTalonario;
        else if (IsAgenciaPropia(eg.Agencia)) g = kVentaDirecto;
        else if (eg.TipoTarifa == 'P') g = kVentaAgencia;
    }
    auto& fila = tabla_[static_cast<size_t>(g)];
    const uint16_t llegada = eg.Llegada, salida = eg.Salida;
    // Clipping to the period keeps Columna valid for each day of the loop. The departure day is
    // included.
    const uint16_t primero = std::max(llegada, DesdeFecha), ultimo = std::min(salida, HastaFecha);
    for (uint32_t d = primero; d <= ultimo; ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        Sumas& s = fila[static_cast<size_t>(Columna(fecha))];
        const ED_RECORD dia = produ.FRedodid.GetEdRecord(fecha);
        int64_t rooms = 0;
        for (const ConceptSlot& slot : dia.Conceptos) {
            // Only codes 1 to 20 are room types, and the first slot outside that range ends the
            // count, so room types have to come before any other concept of the day.
            if (slot.Codigo < 1 || slot.Codigo > 20) break;
            rooms += slot.Cantidad;
        }
        s.Habitaciones += rooms;
        // Persons count only on days with a room, which keeps the person-nights and the price per
        // person tied to occupied days. The production below is added on every day regardless.
        if (rooms != 0) s.Personas += dia.Personas;
        s.ProdHabitaciones += produ.HabitacionesDia(fecha);
        s.ProdServicios += produ.ServiciosDia(fecha);
        s.ProdDesayunos += produ.DesayunosDia(fecha);
    }
    // The arrival, once, in the column of its day.
    if (ed.TipoDia == 1) {
        Sumas& s = fila[static_cast<size_t>(Columna(ed.Fecha))];
        s.Llegadas += ed.Personas;
        // Persons times the nights of the whole stay, even those past HastaFecha: 2 persons for 5
        // nights add 10 here and 2 to Llegadas. A booking that comes in through another day type
        // adds to neither.
        s.Estancias += int64_t{ed.Personas} * (int64_t{salida} - llegada);
    }
}

void TStatVentaList::ImprimirSecciones()
{
    // The total row must be complete before any section is printed, since the group rows, the
    // running totals and the averages all read it.
    auto& total = tabla_[kVentaTotal];
    for (int g = kVentaGrupos; g <= kVentaInterno; ++g)
        for (int32_t c = 1; c <= Meses; ++c) {
            const Sumas& s = tabla_[static_cast<size_t>(g)][static_cast<size_t>(c)];
            Sumas& t = total[static_cast<size_t>(c)];
            for (const VentaCampo f : {&Sumas::Habitaciones, &Sumas::Personas, &Sumas::ProdHabitaciones, &Sumas::ProdServicios,
                                       &Sumas::ProdDesayunos, &Sumas::Llegadas, &Sumas::Estancias})
                t.*f += s.*f;
        }
    // When this row is hidden its group is empty, because SumarRedodid fills it only under the
    // same two conditions. The visible rows therefore still add up to the total.
    const bool filaInterno = usoInterno_ && ExcluirInterno == 0;
    TLineDef& line = LineDef();
    // Cell 1 is the concept and the months start at cell 2, so with 3 months they take cells 2 to
    // 4 and the total cell 5.
    const int32_t columnaTotal = Meses + 2;

    // One row a group: the month values and the row value from `valor` (month column, or 0 for the row).
    auto grupos = [&](TLineDef& def, const std::string& prefijo, auto&& valor, bool importe, bool totalSinSalto) {
        for (int g = kVentaGrupos; g <= kVentaTotal; ++g) {
            if (g == kVentaInterno && !filaInterno) continue;
            def.SetCell(1, prefijo + kVentaGrupo[g]);
            for (int32_t c = 0; c <= Meses; ++c) {
                // The row value is asked for with c = 0 rather than derived from the month cells,
                // so quotients come from the summed figures. With 6000 over 2 rooms and 4000 over
                // 1, the months show 3000 and 4000 and the row 10000 / 3 = 3333, not their mean of
                // 3500.
                const int64_t v = valor(g, c);
                const int32_t columna = c == 0 ? columnaTotal : c + 1;
                if (importe) SetImporteCell(def, columna, v, kStatVentaTitulo);
                else def.SetCell(columna, Venta32(v));
            }
            if (g == kVentaTotal) PrintList().PrintSeparator();
            if (g == kVentaTotal && totalSinSalto) PrintList().WriteLineNoBreak(def.BuildLine());
            else PrintList().WriteLine(def.BuildLine());
        }
    };
    // A sum of the group: the month column's, or over the months for c = 0.
    auto suma = [&](int g, int32_t c, VentaCampo f) {
        const auto& fila = tabla_[static_cast<size_t>(g)];
        if (c != 0) return fila[static_cast<size_t>(c)].*f;
        int64_t s = 0;
        for (int32_t m = 1; m <= Meses; ++m) s += fila[static_cast<size_t>(m)].*f;
        return s;
    };
    auto produccion = [&](const char* titulo, const std::string& prefijo, VentaCampo f) {
        PrintList().SetHeader(3, titulo);
        grupos(
            line, prefijo, [&](int g, int32_t c) { return suma(g, c, f); }, true, false);
        line.SetCell(1, "Acumulado");
        // Running sum of the total row: months of 100, 50 and 0 give 100, 150 and 150. The last
        // month thus equals the period's total, and no total cell is set.
        int64_t acumulado = 0;
        for (int32_t c = 1; c <= Meses; ++c) {
            acumulado += total[static_cast<size_t>(c)].*f;
            SetImporteCell(line, c + 1, acumulado, kStatVentaTitulo);
        }
        PrintList().WriteLine(line.BuildLine());
    };

    produccion("Habitaciones", "Prod. Habs ", &Sumas::ProdHabitaciones);
    if (Cancelled()) return;
    if (desayunos_) produccion("Desayunos contratados", "Prod. Des. ", &Sumas::ProdDesayunos);
    produccion(desayunos_ ? "Servicios contratados (excepto desayunos)" : "Servicios contratados", "Prod. Rest ",
               &Sumas::ProdServicios);

    // Extras by concept, net of the VAT their prices include.
    PrintList().SetHeader(3, "Producción extras");
    std::vector<int64_t> totalExtras(static_cast<size_t>(Meses) + 1, 0);
    {
        OwnTable cextra("CEXTRA");
        for (bool ok = cextra->First(); ok && !Cancelled(); ok = cextra->Next()) {
            StepProgress();
            const CE_RECORD ce = cextra->Rec<CE_RECORD>();
            std::vector<int64_t> meses(static_cast<size_t>(Meses) + 1, 0);
            bool conImporte = false;
            extras_->Clear();
            extras_->Rec<FX_RECORD>().FX_CUENTA = ce.Numero;
            extras_->Rec<FX_RECORD>().FX_FECHA = DesdeFecha;
            // Search takes its lower bound from the first buffer and its upper bound from the
            // second. The copy gives both the same concept, so it must come after the first key is
            // filled and before the end date is set.
            std::memcpy(extras_->Buffer2(), extras_->Buffer(), static_cast<size_t>(extras_->RecLen()));
            extras_->Rec2<FX_RECORD>().FX_FECHA = HastaFecha;
            extras_->ReadAhead = true;
            for (bool hay = extras_->Search(); hay; hay = extras_->Next()) {
                const FX_RECORD fx = extras_->Rec<FX_RECORD>();
                if (fx.FX_CUENTA != ce.Numero || fx.FX_FECHA > HastaFecha) break;
                if (fx.FX_IMPORTE == 0) continue;
                // Set by any line with an amount, not by the sum, so a concept whose charges and
                // refunds cancel out still gets its row.
                conImporte = true;
                int64_t importe = fx.FX_IMPORTE;
                // VAT is taken off line by line because the rate depends on the date of each
                // extra; a net figure worked out from the month's sum could mix rates.
                if (ce.IvaIncluido != 0 && ce.ClaseIva != 0)
                    importe = NetoDe(importe, GetIvaPorcentaje(fx.FX_FECHA, ce.ClaseIva));
                meses[static_cast<size_t>(Columna(fx.FX_FECHA))] += importe;
            }
            if (!conImporte) continue;
            line.SetCell(1, ce.Descripcion.Text());
            int64_t fila = 0;
            for (int32_t c = 1; c <= Meses; ++c) {
                SetImporteCell(line, c + 1, meses[static_cast<size_t>(c)], kStatVentaTitulo);
                fila += meses[static_cast<size_t>(c)];
                totalExtras[static_cast<size_t>(c)] += meses[static_cast<size_t>(c)];
            }
            SetImporteCell(line, columnaTotal, fila, kStatVentaTitulo);
            PrintList().WriteLine(line.BuildLine());
        }
    }
    // A cancel during the extras leaves their sums incomplete, so neither their total nor the
    // later sections are printed.
    if (Cancelled()) return;
    PrintList().PrintSeparator();
    int64_t sumaExtras = 0;
    for (int32_t c = 1; c <= Meses; ++c) {
        SetImporteCell(line, c + 1, totalExtras[static_cast<size_t>(c)], kStatVentaTitulo);
        sumaExtras += totalExtras[static_cast<size_t>(c)];
    }
    SetImporteCell(line, columnaTotal, sumaExtras, kStatVentaTitulo);
    PrintList().WriteLineNoBreak(line.BuildLine());

    PrintList().ForcePageBreak();
    PrintList().SetHeader(3, "Ocupación");
    grupos(
        line, "% Ocup. ",
        [&](int g, int32_t c) {
            int64_t cap = 0;
            // Each group is measured against the whole hotel's capacity, so the group percentages
            // add up to the total row's, apart from rounding.
            if (c != 0) cap = capacidad_[static_cast<size_t>(c)];
            else
                for (int32_t m = 1; m <= Meses; ++m) cap += capacidad_[static_cast<size_t>(m)];
            // The factor 10000 gives a percentage with two decimals: 275 room-days of 550 yield
            // 5000, that is 50,00.
            return StatRoundDiv(10000 * suma(g, c, &Sumas::Habitaciones), cap);
        },
        true, false);
    PrintList().SetHeader(3, "Precio medio por habitación y noche");
    grupos(
        line, "Pr. medio ",
        [&](int g, int32_t c) { return StatRoundDiv(suma(g, c, &Sumas::ProdHabitaciones), suma(g, c, &Sumas::Habitaciones)); },
        true, false);
    PrintList().SetHeader(3, "Precio medio por persona y noche (Sólo habitación)");
    grupos(
        line, "Pr. medio ",
        [&](int g, int32_t c) { return StatRoundDiv(suma(g, c, &Sumas::ProdHabitaciones), suma(g, c, &Sumas::Personas)); }, true,
        false);

    // Person-nights and the average stay, each on a layout of its own.
    auto otraLinea = [&](const char* picture) {
        // The pictures differ from those of the shared line, but the columns are the same in
        // number and order, so columnaTotal is still right for these layouts.
        auto def = std::make_unique<TLineDef>();
        def->CsvMode = ToFile();
        def->AddColumn("Concepto", "X25");
        for (int32_t c = 1; c <= Meses; ++c) def->AddColumn(MonthName(inicios_[static_cast<size_t>(c - 1)]), picture);
        def->AddColumn("Total", picture);
        return def;
    };
    PrintList().ForcePageBreak();
    {
        const auto def = otraLinea("LZZZZZZZZZZZZ9");
        PrintList().SetHeader(3, "Número de pernoctaciones por procedencia");
        grupos(
            *def, "Nº pers. ", [&](int g, int32_t c) { return suma(g, c, &Sumas::Personas); }, false, true);
    }
    {
        const auto def = otraLinea("M6");
        PrintList().SetHeader(5, def->BuildHeader());
        PrintList().SetHeader(3, "Estancia media por procedencia");
        grupos(
            *def, "",
            [&](int g, int32_t c) { return StatRoundDiv(100 * suma(g, c, &Sumas::Estancias), suma(g, c, &Sumas::Llegadas)); },
            true, true);
    }
}
