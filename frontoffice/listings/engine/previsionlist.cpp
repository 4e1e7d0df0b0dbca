// TPrevisionList: the room-day records of each date counted into rooms, persons and meals.
#include "frontoffice/listings/engine/previsionlist.h"

#include <memory>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/fechacupodisponible.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// kCelLibres, 5, is the last fixed cell. The optional columns follow it, so the column at index 0
// of columnas is cell 6.
enum : int32_t { kCelFechaPrevisionlist = 1, kCelDia, kCelPersonasPrevisionlist, kCelOcupadas, kCelLibres };
constexpr int32_t kUltimoTipoHabitacion = 10;  // slot codes up to this one are rooms
// Marks the allotment column in columnas; its value comes from the availability calculator and not
// from the booking slots.
constexpr int32_t kCodigoCupo = 70;
constexpr int kOpcionNoDescontarCupos = 1;

struct Columna {
    int32_t codigo;
    bool habitacion;  // a room type's free rooms: a booked room takes one off
};

}  // namespace

TPrevisionList::TPrevisionList() = default;
TPrevisionList::~TPrevisionList() = default;

// Columns are settled first, then each date is counted into a row, printed and added to the
// totals. The fixed columns must be added in the order of the cell enum, and the optional ones in
// step with columnas.
void TPrevisionList::Execute()
{
    const bool cupos = OptUsarCupos();
    std::unique_ptr<TFechaCupoDisponible> disponible;
    // Stays null when allotments are not in use, so every access to it has to remain under the
    // cupos test.
    if (cupos) disponible = std::make_unique<TFechaCupoDisponible>();
    OwnCursor ed("EDFETI");
    OwnTable tipos("HATIPO");
    TLineDef& line = LineDef();
    line.AddColumn("Fecha", "JDD-MM-AA");
    line.AddColumn("", "X2");
    line.AddColumn("Pers.", "LZZZZ9");
    line.AddColumn("Ocup.", "LZZZZ9");
    line.AddColumn("Libres", "L-ZZZZ9");
    std::vector<Columna> columnas;  // after "Libres"
    if (DetalleHabitaciones != 0) {
        for (bool ok = tipos->First(); ok; ok = tipos->Next()) {
            const HT_RECORD& ht = tipos->Rec<HT_RECORD>();
            const std::string corto = ht.DescCorta.Text();
            // A type without a short description is headed by its long one.
            line.AddColumn(corto.empty() ? ht.Descripcion.Text() : corto, "L-ZZZZ9");
            // a code outside 1..20 is no room type: its column counts nothing
            columnas.push_back({ht.Numero >= 1 && ht.Numero <= 20 ? ht.Numero : -1, true});
        }
    }
    const struct {
        const char* titulo;
        int32_t codigo;
    } comidas[] = {{"Des", 51}, {"Alm", 52}, {"Cen", 53}, {"Des. paso", 61}, {"Alm. Paso", 62}, {"Cena paso", 64}};
    for (const auto& c : comidas) {
        line.AddColumn(c.titulo, "LZZZZ9");
        columnas.push_back({c.codigo, false});
    }
    // Added last on purpose: the daily count reaches this column as fila.back().
    if (cupos) {
        line.AddColumn("Cupo", "LZZZZ9");
        columnas.push_back({kCodigoCupo, false});
    }
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(2, "PREVISION DE OCUPACION DESDE " + ShowDate(DesdeFecha) + " HASTA " + ShowDate(HastaFecha));
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    const bool descontarCupos = !GetOpcion(kOpcionNoDescontarCupos);

    // row[0]: free rooms; row[k]: the k-th column after "Libres"
    std::vector<int32_t> total(columnas.size() + 1, 0);
    int32_t totalPersonas = 0, totalOcupadas = 0;
    StartProgress(HastaFecha >= DesdeFecha ? HastaFecha - DesdeFecha + 1 : 0);
    // The 32-bit counter can be compared with HastaFecha without wrapping; the loop leaves by
    // itself at 65535, the last date that 16 bits can hold.
    for (uint32_t d = DesdeFecha; d <= HastaFecha && !Cancelled(); d = NextDate(static_cast<uint16_t>(d))) {
        const auto fecha = static_cast<uint16_t>(d);
        std::vector<int32_t> fila(total.size(), 0);
        int32_t personas = 0, ocupadas = 0;
        size_t k = 0;
        for (bool ok = tipos->First(); ok; ok = tipos->Next()) {
            const HT_RECORD& ht = tipos->Rec<HT_RECORD>();
            fila[0] += ht.Unidades;
            // Room columns come first and in table order, so the k-th type read fills fila[k]. The
            // bounds and habitacion tests stop a type added to the table during the run from
            // spilling into the meal columns.
            if (DetalleHabitaciones != 0 && k < columnas.size() && columnas[k].habitacion) fila[++k] = ht.Unidades;
        }
        // With the rest of the key cleared, the search lands on the first record of the date or on
        // a later one, hence the date check inside the loop.
        ed->Clear();
        ed->Rec<ED_RECORD>().Fecha = fecha;
        for (bool ok = ed->Search(); ok; ok = ed->Next()) {
            const ED_RECORD& r = ed->Rec<ED_RECORD>();
            if (r.Fecha != fecha) break;
            // Persons are taken from kinds 1 and 2 only, whereas the slots below are counted for
            // every kind of record.
            if (r.TipoDia == 1 || r.TipoDia == 2) personas += r.Personas;
            for (const ConceptSlot& s : r.Conceptos) {
                // The first empty slot ends the record's list.
                if (s.Codigo == 0) break;
                const int32_t cantidad = s.Cantidad;
                // Starting from 20 units of a type, a slot of 3 rooms leaves 17 in its column,
                // takes 3 off the overall free rooms and adds 3 to the occupied ones. Overbooking
                // gives negative free rooms.
                if (s.Codigo <= kUltimoTipoHabitacion) {
                    fila[0] -= cantidad;
                    ocupadas += cantidad;
                }
                for (size_t c = 0; c < columnas.size(); ++c) {
                    if (columnas[c].codigo != s.Codigo) continue;
                    fila[c + 1] += s.Codigo <= kUltimoTipoHabitacion ? -cantidad : cantidad;
                    break;
                }
            }
        }
        if (cupos) {
            (void)disponible->LoadFecha(fecha);  // a failed read counts the nights read until then
            // With 100 units, 60 occupied and 10 allotment rooms available, Libres shows 30 and
            // Cupo 10; with the option not to deduct, Libres stays at 40. The columns per room
            // type are never reduced by allotments.
            const int32_t libres = disponible->GetDisponible(0);
            fila.back() = libres;
            if (descontarCupos) fila[0] -= libres;
        }
        line.SetCell(kCelFechaPrevisionlist, fecha);
        line.SetCell(kCelDia, WeekDayName(fecha));
        line.SetCell(kCelPersonasPrevisionlist, personas);
        line.SetCell(kCelOcupadas, ocupadas);
        for (size_t c = 0; c < fila.size(); ++c) {
            line.SetCell(kCelLibres + static_cast<int32_t>(c), fila[c]);
            total[c] += fila[c];
        }
        totalPersonas += personas;
        totalOcupadas += ocupadas;
        PrintList().WriteLine(line.BuildLine());
        StepProgress();
        // There is no date after this one to go on to.
        if (d == 65535) break;
    }
    if (Cancelled()) return;
    PrintList().PrintSeparator();
    // Totals are sums over the dates: two guests staying three nights count as 6 persons. The date
    // and weekday cells are left unset.
    line.SetCell(kCelPersonasPrevisionlist, totalPersonas);
    line.SetCell(kCelOcupadas, totalOcupadas);
    for (size_t c = 0; c < total.size(); ++c) line.SetCell(kCelLibres + static_cast<int32_t>(c), total[c]);
    // A file without date lines still gets its title and the totals; a printer prints nothing.
    if (HastaFecha < DesdeFecha && ToFile()) PrintList().WriteLine(line.BuildLine());
    else PrintList().WriteLineNoBreak(line.BuildLine());
}
