// TStatOccList: the month-by-month walk of the room days, its lines and the page per room type.
#include "frontoffice/listings/engine/statocc.h"

#include <algorithm>
#include <cstring>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/longintlist.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/statround.h"
#include "platform/qx/maskedit.h"

namespace {

// Adds up rooms, persons, meals and linen per day and prints them by day or by month, with totals
// and averages. Execute reads the options and the hotel's tables, lets Columns build the layout,
// and then moves a single cursor forward through the day records. Day totals are added into the
// month and the month into the period; FillLine and FillAverage turn a set of totals into cells.
// By days, copies of the day totals are kept until PrintByRoomType has printed the month's second
// table.
constexpr char kCuentaOcc[] = "LZZZ.ZZ9";

std::string OccMesAnyo(uint16_t d) { return MonthName(d) + " " + MaskEdit(d, "JAAAA"); }

// A change interval: the header's, else the hotel's, else 1; below 0 counts as 0.
int32_t Intervalo(int16_t cabecera, int16_t hotel)
{
    // The result is at least 1, so CountLinen can divide by it. A header of 0 with a hotel value
    // of 3 gives 3; when neither is above 0 the change is daily.
    if (cabecera > 0) return cabecera;
    return hotel > 0 ? hotel : 1;
}

}  // namespace

// Capacidad and Dias are added too, so a month's occupancy is its rooms over the capacity of its
// days, and averages divide by its days. Ocupacion is a ratio and is worked out again in FillLine.
// PorTipo is not carried over; the monthly sums per type come from the day copies.
OccupancyTotals& OccupancyTotals::operator+=(const OccupancyTotals& o)
{
    Personas += o.Personas;
    Habitaciones += o.Habitaciones;
    Capacidad += o.Capacidad;
    Dias += o.Dias;
    Desayunos += o.Desayunos;
    Almuerzos += o.Almuerzos;
    Cenas += o.Cenas;
    DesayunosPaso += o.DesayunosPaso;
    AlmuerzosPaso += o.AlmuerzosPaso;
    CenasPaso += o.CenasPaso;
    Sabanas += o.Sabanas;
    Toallas += o.Toallas;
    return *this;
}

void TStatOccList::Execute()
{
    if (Tipo < 0) Tipo = 0;
    const bool diario = Tipo == 0;
    if (HastaFecha < DesdeFecha || DesdeFecha == 0) return;
    // The options are read once, before Columns, because the layout and the cells filled later
    // must agree on which optional columns exist.
    noShow_ = OptNoShow();
    lenceria_ = OptCambioLenceria();
    desayunoPaso_ = OptDesayunosDePaso();
    cenaPaso_ = OptCenasDePaso();
    {
        OwnTable gendat("GENDAT");
        if (gendat->Find(1)) {
            sabanasGd_ = gendat->Rec<GD_RECORD>().IntervaloSabanas;
            toallasGd_ = gendat->Rec<GD_RECORD>().IntervaloToallas;
        }
    }
    capacidad_ = 0;
    tipos_.clear();
    {
        OwnTable hatipo("HATIPO");
        for (bool ok = hatipo->First(); ok; ok = hatipo->Next()) {
            const HT_RECORD& ht = hatipo->Rec<HT_RECORD>();
            // Capacity is the sum of the units of the room types and is the same for each day of
            // the listing.
            capacidad_ += ht.Unidades;
            // The table's order becomes the order of the columns in PrintByRoomType.
            tipos_.push_back({ht.Numero, ht.Descripcion.Text()});
        }
    }
    OwnCursor cabeceras("EGRE"), dias("EDFETI");
    cabeceras_ = &*cabeceras;
    dias_ = &*dias;
    // Empties the remembered header, so the first lookup of this run goes to the file.
    cabecera_ = EG_RECORD{};
    copias_.clear();
    Columns();

    // The walk covers whole months: a start date in mid-month still begins on the 1st.
    const uint16_t primero = FirstDayOfMonth(DesdeFecha), ultimo = LastDayOfMonth(HastaFecha);
    uint16_t d = primero;
    dias->Clear();
    dias->Rec<ED_RECORD>().Fecha = d;
    // The single search of the walk. From here the cursor just moves forward, and valido carries
    // its state over days and months, so a record must be consumed on its own day.
    bool valido = dias->Search();
    OccupancyTotals periodo;
    if (!diario)
        PrintList().SetHeader(2, "Estadística de ocupación y servicios desde " + OccMesAnyo(DesdeFecha) + " hasta " +
                                     OccMesAnyo(HastaFecha));
    // Lasts for the whole walk, because a booking's later records rely on the no-show found at its
    // first one.
    TLongIntList noShows;
    StartProgress(int32_t{ultimo} - int32_t{primero} + 1);
    TLineDef& line = LineDef();
    while (d <= ultimo && d != 0 && !Cancelled()) {
        const uint16_t finMes = LastDayOfMonth(d);
        if (diario) {
            // Set again for each month, because PrintByRoomType replaces headers 2 and 5 and the
            // width with its own.
            PrintList().SetHeader(2, "ESTADISTICA DE OCUPACION Y SERVICIOS " + OccMesAnyo(d));
            PrintList().SetHeader(5, columnas_);
            PrintList().SetWidth(line.LineWidth());
            PrintList().ForcePageBreak();
            // In a file each month starts with its column titles, after the last month's page per type.
            if (ToFile() && d == primero) PrintList().CsvTitle = line.BuildCsvHeader();
            else if (ToFile()) PrintList().WriteLine(line.BuildCsvHeader());
        }
        OccupancyTotals mes;
        for (; d <= finMes && !Cancelled(); ++d) {
            OccupancyTotals dia;
            dia.Fecha = d;
            dia.Capacidad = capacidad_;
            dia.Dias = 1;
            // Takes the records of day d and leaves the cursor on the first later one. A day
            // without records leaves the loop at once and is still printed, with zeros.
            for (; valido && dias->Rec<ED_RECORD>().Fecha == d; valido = dias->Next()) {
                const ED_RECORD& ed = dias->Rec<ED_RECORD>();
                // The header is checked on arrival records and, for bookings already in the house
                // when the walk starts, on its first day. Later records are matched against the
                // list without reading the header.
                if (noShow_ && (ed.Fecha == primero || ed.TipoDia == 1) && IsNoShow(Cabecera(ed.Localizador)))
                    noShows.Add(ed.Localizador);
                if (noShows.Count() > 0 && noShows.Contains(ed.Localizador)) continue;
                // Types 2 and 3 can add linen, while persons are taken from types 1 and 2; a type
                // 3 record therefore adds linen and its concepts but no persons.
                if (lenceria_ && (ed.TipoDia == 2 || ed.TipoDia == 3)) CountLinen(ed, dia);
                if (ed.TipoDia == 1 || ed.TipoDia == 2) dia.Personas += ed.Personas;
                for (const ConceptSlot& s : ed.Conceptos) {
                    const int32_t q = s.Cantidad;
                    switch (s.Codigo) {
                    case 51: dia.Desayunos += q; break;
                    case 52: dia.Almuerzos += q; break;
                    case 53: dia.Cenas += q; break;
                    case 61: dia.DesayunosPaso += q; break;
                    case 62: dia.AlmuerzosPaso += q; break;
                    case 64: dia.CenasPaso += q; break;
                    default:
                        if (s.Codigo >= 1 && s.Codigo <= 20) {
                            dia.Habitaciones += q;
                            // Room codes start at 1 and the array at 0: code 3 adds to index 2.
                            // The test above keeps the index between 0 and 19.
                            dia.PorTipo[s.Codigo - 1] += q;
                        }
                    }
                }
            }
            if (diario) {
                // Filled before the copy is made below, since FillLine also stores the occupancy
                // in dia.
                FillLine(dia);
                line.SetCell(1, d);
                PrintList().WriteLine(line.BuildLine());
                // Keeps the totals as raw bytes, which PrintByRoomType copies back.
                // OccupancyTotals must therefore stay trivially copyable: a string or vector in it
                // would break this.
                copias_.emplace_back(&dia, sizeof(dia));
            }
            mes += dia;
            StepProgress();
            if (d == 65535) break;  // the last day there is
        }
        // A month cut short by cancelling gets no total or average line.
        if (Cancelled()) break;
        // Must come before FillAverage, which prints the occupancy that this call stores in mes.
        FillLine(mes);
        if (!diario) line.SetCell(1, OccMesAnyo(finMes));
        line.SetCell(2, "TOTAL");
        if (diario) PrintList().PrintSeparator();
        PrintList().WriteLine(line.BuildLine());
        FillAverage(mes);
        PrintList().WriteLine(line.BuildLine());
        if (!diario) PrintList().SkipLine();
        periodo += mes;
        // Needs the month's day copies, so it runs before they are cleared.
        if (diario) PrintByRoomType(finMes);
        copias_.clear();
    }
    copias_.clear();
    cabeceras_ = dias_ = nullptr;
    // The lines for the whole period belong to the monthly listing; by days the output ends with
    // the last month's room types.
    if (diario || Cancelled()) return;
    FillLine(periodo);
    line.SetCell(2, "TOTAL");
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
    FillAverage(periodo);
    PrintList().WriteLineNoBreak(line.BuildLine());
}

// Lays out the columns in the order in which FillLine and FillAverage fill them. An optional
// column added here needs the same condition in both, or the cells after it shift: "Alm. paso" is
// column 9 without desayunoPaso_ and column 10 with it.
void TStatOccList::Columns()
{
    TLineDef& line = LineDef();
    line.AddColumn("", Tipo == 0 ? "JDD-MM-AA" : "X15");
    line.AddColumn("", "X8");
    line.AddColumn("Ocupación", "LZZ9%");
    line.AddColumn("Hab", "LZZ.ZZ9");
    line.AddColumn("Pers", "LZZZ.ZZ9");
    for (const char* t : {"Desayuno", "Almuerzo", "Cena"}) line.AddColumn(t, kCuentaOcc);
    if (desayunoPaso_) line.AddColumn("Des. paso", kCuentaOcc);
    line.AddColumn("Alm. paso", kCuentaOcc);
    if (cenaPaso_) line.AddColumn("Cen. paso", kCuentaOcc);
    if (lenceria_) {
        line.AddColumn("Sabanas", kCuentaOcc);
        line.AddColumn("Toallas", kCuentaOcc);
    }
    // Kept so that each month of the daily listing can put these titles back after the room type
    // page.
    columnas_ = line.BuildHeader();
    PrintList().SetHeader(5, columnas_);
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
}

// The booking's header, read once for its run of records; zero when it is not on file.
const EG_RECORD& TStatOccList::Cabecera(int32_t localizador)
{
    // The test for 0 is needed because an empty header also has locator 0 and would pass for a
    // hit. A booking that is not on file is therefore searched again on its next use.
    if (cabecera_.Localizador == localizador && localizador != 0) return cabecera_;
    cabeceras_->Clear();
    cabeceras_->Rec<EG_RECORD>().Localizador = localizador;
    cabecera_ = cabeceras_->Find() ? cabeceras_->Rec<EG_RECORD>() : EG_RECORD{};
    return cabecera_;
}

// On the departure day every sheet and towel of the room; on a stay day when a whole number of
// intervals has passed since the arrival.
void TStatOccList::CountLinen(const ED_RECORD& ed, OccupancyTotals& dia)
{
    const EG_RECORD& eg = Cabecera(ed.Localizador);
    // Days since arrival. With arrival on 100 and an interval of 3, days 103 and 106 leave
    // remainder 0 and count a change; day 104 does not.
    const int32_t dias = int32_t{ed.Fecha} - int32_t{eg.Llegada};
    const bool salida = ed.Fecha == eg.Salida;
    // One set is counted per person of the record. Sheets and towels are tested apart, as their
    // intervals may differ.
    if (salida || dias % Intervalo(eg.IntervaloSabanas, sabanasGd_) == 0) dia.Sabanas += ed.Personas;
    if (salida || dias % Intervalo(eg.IntervaloToallas, toallasGd_) == 0) dia.Toallas += ed.Personas;
}

void TStatOccList::FillLine(OccupancyTotals& t)
{
    // 45 rooms of 60 give 75. The result is stored in t, which is why t is not const, and
    // FillAverage reads it later. A month uses the sums: 1350 rooms of 1800 also give 75.
    t.Ocupacion = static_cast<int32_t>(StatRoundDiv(int64_t{t.Habitaciones} * 100, t.Capacidad));
    TLineDef& line = LineDef();
    line.SetCell(3, t.Ocupacion);
    // c runs on over the optional columns, so a column that is switched off takes no number.
    int32_t c = 4;
    for (int32_t v : {t.Habitaciones, t.Personas, t.Desayunos, t.Almuerzos, t.Cenas}) line.SetCell(c++, v);
    if (desayunoPaso_) line.SetCell(c++, t.DesayunosPaso);
    line.SetCell(c++, t.AlmuerzosPaso);
    if (cenaPaso_) line.SetCell(c++, t.CenasPaso);
    if (lenceria_) {
        line.SetCell(c++, t.Sabanas);
        line.SetCell(c++, t.Toallas);
    }
}

void TStatOccList::FillAverage(const OccupancyTotals& t)
{
    TLineDef& line = LineDef();
    line.SetCell(2, "MEDIA");
    // The occupancy is repeated as it is: it is already a ratio over the days and must not be
    // divided by them again.
    line.SetCell(3, t.Ocupacion);
    // 300 rooms over 30 days give 10. Dias holds the days added into t, so the same code serves a
    // month and the whole period.
    const auto media = [&](int32_t v) { return static_cast<int32_t>(StatRoundDiv(v, t.Dias)); };
    int32_t c = 4;
    for (int32_t v : {t.Habitaciones, t.Personas, t.Desayunos, t.Almuerzos, t.Cenas}) line.SetCell(c++, media(v));
    if (desayunoPaso_) line.SetCell(c++, media(t.DesayunosPaso));
    line.SetCell(c++, media(t.AlmuerzosPaso));
    if (cenaPaso_) line.SetCell(c++, media(t.CenasPaso));
    if (lenceria_) {
        line.SetCell(c++, media(t.Sabanas));
        line.SetCell(c++, media(t.Toallas));
    }
}

// The month's rooms per room type, a line per day and the month's sums.
void TStatOccList::PrintByRoomType(uint16_t ultimo)
{
    // A line of its own leaves the main listing's columns untouched for the next month.
    TLineDef line;
    line.CsvMode = ToFile();
    line.AddColumn("Fecha", "J");
    // One column per room type, so type i of tipos_ is in cell i + 2, after the date, and the
    // total follows the last type.
    for (const TipoHab& t : tipos_) line.AddColumn(t.Nombre, kCuentaOcc);
    line.AddColumn("Total", kCuentaOcc);
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(2, "ESTADISTICA DE OCUPACION POR TIPO DE HABITACION " + MonthName(ultimo) + " " +
                                 EditDate(ultimo, "AAAA"));
    PrintList().SetWidth(line.LineWidth());
    PrintList().ForcePageBreak();
    if (ToFile()) PrintList().WriteLine(line.BuildCsvHeader());
    const auto deTipo = [](const OccupancyTotals& t, int32_t numero) {
        // The day totals have places for numbers 1 to 20 only; a type with another number shows 0
        // and is not read outside the array.
        return numero >= 1 && numero <= 20 ? t.PorTipo[numero - 1] : 0;
    };
    std::vector<int32_t> sumas(tipos_.size(), 0);
    for (const helpers::CountedBlock& b : copias_) {
        OccupancyTotals t;
        // Rebuilds the day's totals from the bytes stored by Execute, in the order in which the
        // days were walked.
        std::memcpy(&t, b.Data(), sizeof(t));
        line.SetCell(1, t.Fecha);
        int32_t total = 0;
        for (size_t i = 0; i < tipos_.size(); ++i) {
            const int32_t v = deTipo(t, tipos_[i].Numero);
            line.SetCell(static_cast<int32_t>(i) + 2, v);
            sumas[i] += v;
            // Adds up the types shown, so rooms under a code without an entry in tipos_ do not
            // enter this total, though they do count in the main listing.
            total += v;
        }
        line.SetCell(static_cast<int32_t>(tipos_.size()) + 2, total);
        PrintList().WriteLine(line.BuildLine());
    }
    int32_t total = 0;
    for (size_t i = 0; i < tipos_.size(); ++i) {
        line.SetCell(static_cast<int32_t>(i) + 2, sumas[i]);
        // The grand total comes from the column sums and so matches the sum of the daily totals
        // above it.
        total += sumas[i];
    }
    line.SetCell(static_cast<int32_t>(tipos_.size()) + 2, total);
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}
