// TStatAgList and TStatAgLlegadas: the agency statistics, one pass over the room days of the
// period (listing 34, each booking valued by the production calculator) or over each agency's
// arriving bookings (listing 72).
#include "frontoffice/listings/engine/statag.h"

#include <algorithm>
#include <limits>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/texthelpers.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/diasperiodo.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/nearesteven.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "frontoffice/listings/engine/statround.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr char kStatAgTitulo[] = "Estadística por agencia";
constexpr uint8_t kUsoInterno = 2;  // AGTABLA's and AGENCIA's house flag

// Columns of listing 34.
enum : int32_t {
    kSaNumero = 1,
    kSaNombre,
    kSaPersonas,
    kSaPersPct,
    kSaPersCap,
    kSaHabitaciones,
    kSaHabPct,
    kSaHabCap,
    kSaProduccion,
    kSaProdPct,
    kSaProdHab,
    kSaPrecioHab,
};
// Cells of listing 72: its catalogue columns by position.
enum : int32_t { kLlNumero = 1, kLlNombre, kLlRedodids, kLlHabEntrada, kLlHabTotal, kLlPersEntrada, kLlPersTotal };

// A count or share into an integer cell, held to 32 bits.
int32_t StatAg32(int64_t v)
{
    // Clamped before the cast, so 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
    // negative figure.
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Numbers months without a gap at the year's end, so a difference is a count of months: December
// 2023 gives 24287 and January 2024 gives 24288.
int32_t MesesDesdeCero(uint16_t fecha) { return YearNum(fecha) * 12 + MonthNum(fecha) - 1; }

std::string StatAgMesAnyo(uint16_t fecha) { return MonthName(fecha) + " " + MaskEdit(fecha, "JAAAA"); }

// Rooms of a day: the counts of its room-type slots (codes first..last).
int64_t StatAgHabitaciones(const ED_RECORD& ed, uint8_t ultimo)
{
    int64_t n = 0;
    for (const ConceptSlot& s : ed.Conceptos)
        if (s.Codigo >= 1 && s.Codigo <= ultimo) n += s.Cantidad;
    return n;
}

}  // namespace

// Index into totales_ and an agency's row. In a monthly listing from November to February,
// November is 0 and January 2; otherwise every date shares slot 0. Needs primerMes_ set and a date
// inside the period.
int32_t TStatAgList::Slot(uint16_t fecha) const { return Mensual != 0 ? MesesDesdeCero(fecha) - primerMes_ : 0; }

// Prepares capacity and empty sums, lets SumarRedodid add each booking found in the day walk, and
// prints only when the walk is over, since the shares need the final totals.
void TStatAgList::Execute()
{
    // Widens the fields themselves, so walk, capacity and headers agree on whole months: 15 March
    // to 10 April becomes 1 March to 30 April.
    if (Mensual != 0) {
        DesdeFecha = FirstDayOfMonth(DesdeFecha);
        HastaFecha = LastDayOfMonth(HastaFecha);
    }
    // Past this test the period holds at least one day, so slots_ is at least 1.
    if (DesdeFecha == 0 || HastaFecha < DesdeFecha) return;
    capHabitaciones_ = capCamas_ = 0;
    {
        OwnTable hatipo("HATIPO");
        for (bool ok = hatipo->First(); ok; ok = hatipo->Next()) {
            const HT_RECORD& ht = hatipo->Rec<HT_RECORD>();
            capHabitaciones_ += ht.Unidades;
            // Capacity of a single day: 10 units for 2 persons add 10 rooms and 20 beds.
            // ImprimirListado multiplies it out over the days.
            capCamas_ += int64_t{ht.Unidades} * ht.Capacidad;
        }
    }
    primerMes_ = MesesDesdeCero(DesdeFecha);
    slots_ = Mensual != 0 ? MesesDesdeCero(HastaFecha) - primerMes_ + 1 : 1;
    // Indexed directly by agency number, hence the extra element for the unused 0. A row stays
    // empty until its agency has a booking.
    tabla_.assign(static_cast<size_t>(kStatAgMaxAgencia) + 1, {});
    totales_.assign(static_cast<size_t>(slots_), Sumas{});
    // The header is read only when a filter may need it, which spares a lookup for each booking
    // otherwise.
    leerCabecera_ = OptNoShow() || Agencia != 0 || ExcluirInterno != 0;

    OwnCursor dias("EDFETI"), agencias("AGNUMERO"), cabeceras("EGRE");
    OwnTable agtabla("AGTABLA");
    // These members point into cursors local to this call, so they are set back to null before it
    // ends.
    cabeceras_ = &*cabeceras;
    agencias_ = &*agencias;
    agtabla_ = &*agtabla;
    StartProgress(int32_t{HastaFecha} - DesdeFecha + 1);
    int32_t pasos = 0;
    for (bool ok = BuscarDiasPeriodo(*dias, DesdeFecha, HastaFecha); ok && !Cancelled(); ok = dias->Next()) {
        const ED_RECORD ed = dias->Rec<ED_RECORD>();
        if (ed.Fecha > HastaFecha) break;
        // Steps through the record's own day as well: a record on the first day already makes one
        // step. The loop after the walk adds the days behind the last record.
        for (; pasos <= ed.Fecha - DesdeFecha; ++pasos) StepProgress();
        // Takes each booking once, because SumarRedodid then runs through its remaining days by
        // itself. For a period of 10 to 20, a stay of 8 to 12 enters by its record of day 10 and
        // one of 15 to 25 by that of day 15.
        if (ed.TipoDia == 1 || ed.TipoDia == 4 || ed.Fecha == DesdeFecha) SumarRedodid(ed);
    }
    (void)ReadFailed(*dias, "los días del periodo");
    for (; pasos <= HastaFecha - DesdeFecha && !Cancelled(); ++pasos) StepProgress();
    if (!Cancelled()) ImprimirListado();
    cabeceras_ = agencias_ = nullptr;
    agtabla_ = nullptr;
    tabla_.clear();
    totales_.clear();
}

// Adds one booking's days, from ed's date to its end or the period's, to the sums of its agency
// and of all agencies. A booking that cannot be loaded or calculated adds nothing.
void TStatAgList::SumarRedodid(const ED_RECORD& ed)
{
    if (leerCabecera_) {
        cabeceras_->Clear();
        cabeceras_->Rec<EG_RECORD>().Localizador = ed.Localizador;
        if (!cabeceras_->Find()) return;
        const EG_RECORD& eg = cabeceras_->Rec<EG_RECORD>();
        if (IsNoShow(eg)) return;
        if (Agencia != 0 && eg.Agencia != Agencia) return;
        // Tests one bit, so other bits in the flag do not matter. An agency without an AGTABLA row
        // is kept.
        if (ExcluirInterno != 0 && agtabla_->Find(eg.Agencia) && (agtabla_->Rec<AT_RECORD>().Propia & kUsoInterno) != 0) return;
    }
    TRedodidProdu produ;  // one calculator a booking, freed before the next
    if (produ.SetRedodid(ed.Localizador) != 0) return;
    produ.FDesdeFacturas = false;
    // The listing uses production alone and does not read the invoiced amount.
    produ.FSinFacturado = true;
    if (Failed(produ.Calculate(),
               "No se ha podido calcular la producción del redodid " + std::to_string(int32_t{ed.Localizador})))
        return;
    const int32_t a = produ.FAgencia;
    if (a == 0) return;
    // Guards the index into tabla_. A booking outside the range still counts in the totals, so the
    // printed shares can add up to less than 100%.
    const bool enTabla = a >= 1 && a <= kStatAgMaxAgencia;
    if (!enTabla)
        DebugLog("Estadistica por agencia: agencia " + std::to_string(a) + " fuera de 1..10000, localizador " +
                 std::to_string(ed.Localizador) + ", sólo en los totales");
    std::vector<Sumas>* fila = nullptr;
    if (enTabla) {
        fila = &tabla_[static_cast<size_t>(a)];
        // The row gets its slots at the agency's first booking; ImprimirListado takes an empty row
        // as an agency without figures.
        if (fila->empty()) fila->resize(static_cast<size_t>(slots_));
    }
    // A stay of days 15 to 25 in a period ending on 20 is summed from 15 to 20. The 32-bit counter
    // lets the loop end even at the last 16-bit date.
    const uint16_t ultimo = std::min(produ.FHasta, HastaFecha);
    for (uint32_t d = ed.Fecha; d <= ultimo; ++d) {
        const auto fecha = static_cast<uint16_t>(d);
        const auto m = static_cast<size_t>(Slot(fecha));
        Sumas& total = totales_[m];
        const int64_t t = produ.TotalDia(fecha), h = produ.HabitacionesDia(fecha);
        // Production is added before the day's kind is tested, so amounts on days of other kinds
        // count without adding rooms or persons.
        total.Produccion += t;
        total.ProdHabitaciones += h;
        if (fila) {
            (*fila)[m].Produccion += t;
            (*fila)[m].ProdHabitaciones += h;
        }
        const ED_RECORD dia = produ.FRedodid.GetEdRecord(fecha);
        if (dia.TipoDia != 1 && dia.TipoDia != 2) continue;
        const int64_t habitaciones = StatAgHabitaciones(dia, 20);
        // Persons go with rooms: a day without rooms in its slots adds no persons either.
        if (habitaciones == 0) continue;
        total.Habitaciones += habitaciones;
        total.Personas += dia.Personas;
        if (fila) {
            (*fila)[m].Habitaciones += habitaciones;
            (*fila)[m].Personas += dia.Personas;
        }
    }
}

// Completes the capacity, defines the columns and prints a page for each month, or one section for
// the whole period.
void TStatAgList::ImprimirListado()
{
    // Adds the capacity once per calendar day, booked or not: 10 rooms over a month of 30 days
    // make 300 room-nights. It has to precede the lines, which divide by it.
    for (uint32_t d = DesdeFecha; d <= HastaFecha; ++d) {
        Sumas& s = totales_[static_cast<size_t>(Slot(static_cast<uint16_t>(d)))];
        s.CapCamas += capCamas_;
        s.CapHabitaciones += capHabitaciones_;
    }
    TLineDef& line = LineDef();
    // The order of these calls has to match the enum of listing 34, whose values SetCell uses as
    // positions.
    line.AddColumn("", "IZZZ9");
    line.AddColumn("Agencia", "X30");
    line.AddColumn("Pers", "LZZZ.ZZ9");
    line.AddColumn("", "LZZ9%");
    line.AddColumn("", "LZZ9%");
    line.AddColumn("Hab", "LZZZ.ZZ9");
    line.AddColumn("", "LZZ9%");
    line.AddColumn("", "LZZ9%");
    line.AddColumn("Producción", "M14");
    line.AddColumn("", "LZZ9%");
    line.AddColumn("Prod. / hab", "M12");
    line.AddColumn("Precio / hab", "M12");
    PrintList().SetHeader(2, Mensual != 0
                                 ? std::string("Estadística por agencia desde ") + StatAgMesAnyo(DesdeFecha) + " hasta " +
                                       StatAgMesAnyo(HastaFecha)
                                 : "Estadística por agencia desde " + ShowDate(DesdeFecha) + " hasta " + ShowDate(HastaFecha));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();

    uint32_t d = DesdeFecha;
    while (d <= HastaFecha && !Cancelled()) {
        const auto fecha = static_cast<uint16_t>(d);
        PrintList().ForcePageBreak();
        // d moves to the first day of the next month or, without months, past HastaFecha, which
        // ends the loop after one pass.
        if (Mensual != 0) {
            PrintList().SetHeader(3, UpperCaseAscii(MonthName(fecha)) + " " + MaskEdit(fecha, "JAAAA"));
            d = uint32_t{LastDayOfMonth(fecha)} + 1;
        } else {
            d = uint32_t{HastaFecha} + 1;
        }
        const auto m = static_cast<size_t>(Slot(fecha));
        const Sumas& total = totales_[m];
        for (int32_t n = 1; n <= kStatAgMaxAgencia && !Cancelled(); ++n) {
            const std::vector<Sumas>& fila = tabla_[static_cast<size_t>(n)];
            // The empty test protects fila[m]. An agency without production in this slot gets no
            // line, though its rooms and persons remain in the totals.
            if (fila.empty() || fila[m].Produccion == 0) continue;
            const Sumas& s = fila[m];
            agencias_->Clear();
            agencias_->Rec<AG_RECORD>().Numero = static_cast<int16_t>(n);
            line.SetCell(kSaNumero, n);
            line.SetCell(kSaNombre, agencias_->Find() ? agencias_->Rec<AG_RECORD>().Nombre.Text() : std::string());
            line.SetCell(kSaPersonas, StatAg32(s.Personas));
            // Multiplied by 100 before dividing to keep the share in whole numbers: 30 of 200
            // person-nights give 15%, and against 300 bed-nights the next cell shows 10%.
            line.SetCell(kSaPersPct, StatAg32(StatRoundDiv(100 * s.Personas, total.Personas)));
            line.SetCell(kSaPersCap, StatAg32(StatRoundDiv(100 * s.Personas, total.CapCamas)));
            line.SetCell(kSaHabitaciones, StatAg32(s.Habitaciones));
            line.SetCell(kSaHabPct, StatAg32(StatRoundDiv(100 * s.Habitaciones, total.Habitaciones)));
            line.SetCell(kSaHabCap, StatAg32(StatRoundDiv(100 * s.Habitaciones, total.CapHabitaciones)));
            SetImporteCell(line, kSaProduccion, s.Produccion, kStatAgTitulo);
            line.SetCell(kSaProdPct, StatAg32(StatRoundDiv(100 * s.Produccion, total.Produccion)));
            // Both averages divide by room-nights, the first all production, the second the rooms'
            // part alone: 1200 in all and 900 for rooms over 10 nights give 120 and 90.
            SetImporteCell(line, kSaProdHab, NearestEven(s.Produccion, s.Habitaciones), kStatAgTitulo);
            SetImporteCell(line, kSaPrecioHab, NearestEven(s.ProdHabitaciones, s.Habitaciones), kStatAgTitulo);
            PrintList().WriteLine(line.BuildLine());
        }
        // A cancelled page ends without a totals line, which would not match the lines above it.
        if (Cancelled()) return;
        PrintList().PrintSeparator();
        if (total.Personas != 0 || total.Habitaciones != 0 || total.Produccion != 0) {
            line.SetCell(kSaPersonas, StatAg32(total.Personas));
            line.SetCell(kSaHabitaciones, StatAg32(total.Habitaciones));
            SetImporteCell(line, kSaProduccion, total.Produccion, kStatAgTitulo);
            SetImporteCell(line, kSaProdHab, NearestEven(total.Produccion, total.Habitaciones), kStatAgTitulo);
            SetImporteCell(line, kSaPrecioHab, NearestEven(total.ProdHabitaciones, total.Habitaciones), kStatAgTitulo);
        }
        PrintList().WriteLineNoBreak(line.BuildLine());
    }
}

// Counts straight from headers and room-day records, without the calculator. Bookings are chosen
// by arrival date and then followed over their whole stay, even past HastaFecha.
void TStatAgLlegadas::Execute()
{
    // Loads the listing's own columns when none have been defined yet.
    if (LineDef().ColumnCount() == 0) SetListing(kListadoLlegadasAgencia);
    if (Orden < 0) Orden = 0;
    // The order comes from the index being walked, so the lines need no sorting.
    OwnCursor agencias(Orden == 1 ? "AGNOMBRE" : Orden == 2 ? "AGCIF" : "AGNUMERO");
    OwnCursor cabeceras("EGAGFE"), dias("EDREFE");
    TLineDef& line = LineDef();
    line.AddGroup("HABITACIONES", kLlHabEntrada, kLlHabTotal);
    line.AddGroup("PERSONAS", kLlPersEntrada, kLlPersTotal);
    PrintList().SetHeader(2, "Estadística de llegadas - estancias por agencia desde " + ShowDate(DesdeFecha) + " hasta " +
                                 ShowDate(HastaFecha));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(4, line.BuildGroupHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();

    // Bookings, rooms arriving, room-nights, persons arriving, person-nights.
    int64_t total[5] = {};
    int32_t cuantas = 0;
    // A first pass over the agencies, made just to know the number of progress steps.
    for (bool ok = agencias->First(); ok; ok = agencias->Next()) ++cuantas;
    StartProgress(cuantas);
    for (bool ok = agencias->First(); ok && !Cancelled(); ok = agencias->Next()) {
        const AG_RECORD ag = agencias->Rec<AG_RECORD>();
        StepProgress();
        int64_t suma[5] = {};
        cabeceras->Clear();
        cabeceras->Rec<EG_RECORD>().Agencia = ag.Numero;
        // Starting at DesdeFecha makes a lower date test needless; the break relies on EGAGFE
        // running by agency and then arrival.
        cabeceras->Rec<EG_RECORD>().Llegada = DesdeFecha;
        for (bool hay = cabeceras->Search(); hay; hay = cabeceras->Next()) {
            const EG_RECORD eg = cabeceras->Rec<EG_RECORD>();
            if (eg.Agencia != ag.Numero || eg.Llegada > HastaFecha) break;
            // A booking leaving on its arrival day has no night to count.
            if (IsNoShow(eg) || eg.Llegada == eg.Salida) continue;
            bool vacia = true;
            dias->Clear();
            dias->Rec<ED_RECORD>().Localizador = eg.Localizador;
            for (bool d = dias->Search(); d; d = dias->Next()) {
                const ED_RECORD& ed = dias->Rec<ED_RECORD>();
                if (ed.Localizador != eg.Localizador) break;
                // Two persons arriving on day 10 and leaving on 12 give 2 on arrival and 4
                // person-nights, for days 10 and 11; the departure day is left out. Rooms follow
                // the same rule below.
                if (ed.Fecha == eg.Llegada) suma[3] += ed.Personas;
                if (ed.Fecha != eg.Salida) suma[4] += ed.Personas;
                for (const ConceptSlot& s : ed.Conceptos) {
                    // Precedes the code test, so a quantity under any code makes the booking
                    // count, while rooms come from codes 1 to 10 alone.
                    if (s.Cantidad != 0) vacia = false;
                    if (s.Codigo < 1 || s.Codigo > 10) continue;
                    if (ed.Fecha == eg.Llegada) suma[1] += s.Cantidad;
                    if (ed.Fecha != eg.Salida) suma[2] += s.Cantidad;
                }
            }
            if (!vacia) ++suma[0];
        }
        // Leaves before total is added to, so an agency without room-nights is absent from both
        // lines and totals.
        if (suma[2] == 0) continue;
        for (int i = 0; i < 5; ++i) total[i] += suma[i];
        line.SetCell(kLlNumero, ag.Numero);
        line.SetCell(kLlNombre, ag.Nombre.Text());
        // Relies on the five cells from kLlRedodids on having the order of suma.
        for (int i = 0; i < 5; ++i) line.SetCell(kLlRedodids + i, StatAg32(suma[i]));
        PrintList().WriteLine(line.BuildLine());
    }
    if (Cancelled() || total[2] == 0) return;
    for (int i = 0; i < 5; ++i) line.SetCell(kLlRedodids + i, StatAg32(total[i]));
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}
