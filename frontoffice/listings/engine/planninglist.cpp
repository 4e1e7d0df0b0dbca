// TPlanningList: the planning days (HABPLAN), the day's arrivals (ENDIA) and the rooms' year
// occupation (HABOCU).
#include "frontoffice/listings/engine/planninglist.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/listings/engine/linedef.h"
#include "libraries/settings/codepage.h"
#include "platform/qx/qxedit.h"

namespace {

// Prints the room planning in one of three forms: the state of the rooms day by day, one day's
// arrivals with their pre-assigned rooms, or a month grid of occupied rooms with totals. Execute
// chooses the form from Tipo and SoloEntradas. Each form adds its columns to the shared line,
// hands headers, width and CSV title to the print list, and then fills cells and writes line by
// line. The arrivals are first gathered as Llegada records, because they are sorted before
// printing; the other two print while they read.
struct Llegada {
    std::string nombre;  // code page 850: the order's bytes
    std::string texto;   // UTF-8
    uint16_t salida = 0;
    int32_t localizador = 0;
    int32_t habitaciones = 0;
};

// A longer name first; of equal length, the lower code-page-850 bytes first.
bool AntesQue(const Llegada& a, const Llegada& b)
{
    // Length decides before the alphabet: "GARCIA LOPEZ", with 12 bytes, comes before "ABAD", with
    // 4.
    if (a.nombre.size() != b.nombre.size()) return a.nombre.size() > b.nombre.size();
    // Compared as unsigned, because a signed char would put accented letters, above 127, before
    // the plain ones.
    return std::lexicographical_compare(a.nombre.begin(), a.nombre.end(), b.nombre.begin(), b.nombre.end(),
                                        [](char x, char y) { return static_cast<uint8_t>(x) < static_cast<uint8_t>(y); });
}

// A state with no text here, such as 1, leaves the cell blank.
std::string EstadoPlanning(int16_t estado)
{
    switch (estado) {
    case 0: return "Libre";
    case 2: return "Salida";
    case 3: return "Entrada";
    case 4: return "Estancia";
    default: return "";
    }
}

// Four digit places and a blank for each room make 6 x 5 = 30, the width of the "X30" column.
constexpr int kPreAsignadasPorLinea = 6;

}  // namespace

TPlanningList::TPlanningList() = default;
TPlanningList::~TPlanningList() = default;

void TPlanningList::Execute()
{
    // A negative Tipo counts as 0. SoloEntradas matters only with type 0, and types above 1 print
    // nothing.
    const int32_t tipo = Tipo < 0 ? 0 : Tipo;
    if (tipo == 0 && SoloEntradas != 0) Entradas();
    else if (tipo == 0) Diario();
    else if (tipo == 1) Mensual();
}

void TPlanningList::Diario()
{
    TLineDef& line = LineDef();
    line.AddColumn("Habitación", "IZZZ9");
    line.AddColumn("Estado", "X8");
    line.AddColumn("Salida", "J");
    line.AddColumn("Localizador", "LZZZZZZZZ9");
    line.AddColumn("Nombre", "X25");
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    OwnCursor hp("HPFECHA");
    // Both ends count: day numbers 100 to 102 make 3 steps. A reversed period gives 0 steps, and
    // the loop below does not run.
    StartProgress(HastaFecha >= DesdeFecha ? HastaFecha - DesdeFecha + 1 : 0);
    for (uint32_t d = DesdeFecha; d <= HastaFecha && !Cancelled(); d = NextDate(static_cast<uint16_t>(d))) {
        const auto fecha = static_cast<uint16_t>(d);
        // Set before the page break, so that the new page starts under its own day's title.
        PrintList().SetHeader(2, "Planning del " + EditDate(fecha, "JDD") + " de " + MonthName(fecha) + " " +
                                     EditDate(fecha, "JAAAA"));
        PrintList().ForcePageBreak();
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = fecha;
        // A day with no stored planning goes through InitHabPlanDia; either way the slots are then
        // read from the same cursor.
        if (!hp->Find()) InitHabPlanDia(*hp, fecha);
        const HP_RECORD& dia = hp->Rec<HP_RECORD>();
        for (const HpSlot& s : dia.Slots) {
            // The first slot without a room ends the day's list.
            if (s.Habitacion == 0) break;
            line.SetCell(1, s.Habitacion);
            line.SetCell(2, EstadoPlanning(s.Estado));
            if (s.Localizador != 0) {
                line.SetCell(3, s.Salida);
                line.SetCell(4, s.Localizador);
                line.SetCell(5, s.Nombre.Text());
            }
            PrintList().WriteLine(line.BuildLine());
        }
        StepProgress();
        // 65535 is the highest date a uint16_t can hold, so the walk stops here and does not ask
        // NextDate for a day beyond it.
        if (d == 65535) break;
    }
}

void TPlanningList::Entradas()
{
    const uint16_t fecha = DesdeFecha;
    OwnCursor hp("HPFECHA");
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = fecha;
    // Remembered because the record is read much later, when the rooms are printed. A day without
    // planning is not filled in here, and its arrivals print with no rooms.
    const bool hayPlan = hp->Find();
    std::vector<Llegada> llegadas;
    OwnCursor ed("EDFETI");
    OwnCursor egre("EGRE");
    ed->Clear();
    ed->Rec<ED_RECORD>().Fecha = fecha;
    ed->Rec<ED_RECORD>().TipoDia = 1;
    for (bool ok = ed->Search(); ok && !Cancelled(); ok = ed->Next()) {
        const ED_RECORD& r = ed->Rec<ED_RECORD>();
        // The search starts at the date and day type 1; the first record that differs in either
        // ends the arrivals.
        if (r.Fecha != fecha || r.TipoDia != 1) break;
        int32_t habitaciones = 0;
        for (const ConceptSlot& s : r.Conceptos) {
            // Code 0 ends the list of concepts, while codes above 20 are passed over without
            // adding rooms.
            if (s.Codigo == 0) break;
            if (s.Codigo >= 1 && s.Codigo <= 20) habitaciones += s.Cantidad;
        }
        // A booking with no rooms has no place in a planning of rooms.
        if (habitaciones == 0) continue;
        Llegada l;
        l.localizador = r.Localizador;
        l.habitaciones = habitaciones;
        egre->Clear();
        egre->Rec<EG_RECORD>().Localizador = r.Localizador;
        // Without a header the arrival is still listed, with an empty name and departure 0.
        if (egre->Find()) {
            const EG_RECORD& eg = egre->Rec<EG_RECORD>();
            l.texto = eg.Nombre.Text();
            l.salida = eg.Salida;
        }
        // AntesQue measures the name in bytes, and in this code page a letter is one byte: "PEÑA"
        // counts 4, against 5 in UTF-8.
        l.nombre = Utf8ToCp850(l.texto);
        llegadas.push_back(std::move(l));
    }
    std::stable_sort(llegadas.begin(), llegadas.end(), AntesQue);
    TLineDef& line = LineDef();
    line.AddColumn("Nombre", "X35");
    line.AddColumn("Localizador", "LZZZZZZZZ9");
    line.AddColumn("Salida", "J");
    line.AddColumn("Hab.", "LZZ9");
    line.AddColumn("Pre-asignadas", "X30");
    PrintList().SetHeader(2, "Planning de entradas " + ShowDate(fecha));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    const HP_RECORD& dia = hp->Rec<HP_RECORD>();
    for (const Llegada& l : llegadas) {
        if (Cancelled()) return;
        line.SetCell(1, l.texto);
        line.SetCell(2, l.localizador);
        line.SetCell(3, l.salida);
        line.SetCell(4, l.habitaciones);
        std::string texto;
        int enLinea = 0;
        for (const HpSlot& s : dia.Slots) {
            if (!hayPlan || s.Habitacion == 0) break;
            if (s.Localizador != l.localizador) continue;
            // A full line is written only when a further room turns up: 6 rooms take one line, 8
            // take one of six and one of two. The continuation sets no cell but the rooms.
            if (enLinea == kPreAsignadasPorLinea) {
                line.SetCell(5, texto);
                PrintList().WriteLine(line.BuildLine());
                texto.clear();
                enLinea = 0;
            }
            texto += QxMaskEdit(int16_t{s.Habitacion}, "IZZZ9") + " ";
            ++enLinea;
        }
        // Also reached with no room found, so each arrival gets at least one line.
        line.SetCell(5, texto);
        PrintList().WriteLine(line.BuildLine());
        PrintList().SkipLine();
    }
}

void TPlanningList::Mensual()
{
    // The grid covers the whole month in which DesdeFecha falls, whatever the day.
    const uint16_t primero = FirstDayOfMonth(DesdeFecha), ultimo = LastDayOfMonth(DesdeFecha);
    OwnTable habdef("HABDEF");
    const int32_t habitaciones = habdef->Count();
    // From 100 rooms on a day's total can need three digits, so the day columns, the mark and the
    // mask of the totals widen together.
    const bool ancho = habitaciones >= 100;
    TLineDef& line = LineDef();
    line.AddColumn("Habitación", "X15");
    line.AddColumn("", "LZZZ9");
    // The room number shares the place of the first column: room lines fill column 2 and the two
    // total lines column 1. The days start at column 3.
    line.SetColumnOverlay(2, 1);
    for (uint16_t d = primero; d <= ultimo; ++d) line.AddColumn(EditDate(d, "JDD"), ancho ? "X3" : "X2");
    const char* marca = ancho ? "XXX" : "XX";
    const char* total = ancho ? "LZZ9" : "LZ9";
    PrintList().SetHeader(2, "Planning mes de " + MonthName(primero) + " " + EditDate(primero, "JAAAA"));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    const int32_t dias = ultimo - primero + 1;
    std::vector<int32_t> ocupadas(static_cast<size_t>(dias), 0);
    const uint16_t enero = FirstDayOfYear(primero);
    OwnCursor hc("HCNUFE");
    StartProgress(habitaciones);
    for (bool ok = habdef->First(); ok && !Cancelled(); ok = habdef->Next()) {
        const int32_t hab = habdef->Rec<HD_RECORD>().Numero;
        line.SetCell(2, hab);
        hc->Clear();
        hc->Rec<HC_RECORD>().Habitacion = static_cast<int16_t>(hab);
        // The key holds the date of the year's first day, not the number of the year.
        hc->Rec<HC_RECORD>().Anyo = enero;
        // A room with no record for the year prints an empty row and counts as free all month.
        if (hc->Find()) {
            const HC_RECORD& ocupacion = hc->Rec<HC_RECORD>();
            for (int32_t i = 0; i < dias; ++i) {
                // Days are counted from January 1: for February the first index is 31. The bounds
                // keep it inside the 366 places of the year.
                const int32_t indice = primero - enero + i;
                if (indice < 0 || indice >= 366 || ocupacion.Localizador[indice] == 0) continue;
                ++ocupadas[static_cast<size_t>(i)];
                line.SetCell(3 + i, marca);
            }
        }
        PrintList().WriteLine(line.BuildLine());
        StepProgress();
    }
    // The counts of an interrupted walk cover part of the rooms, so no totals are printed.
    if (Cancelled()) return;
    PrintList().PrintSeparator();
    for (const bool libre : {false, true}) {
        line.SetCell(1, libre ? "Total libre" : "Total ocupada");
        for (int32_t i = 0; i < dias; ++i) {
            // Free rooms are what the occupied ones leave of the table's count: 120 rooms with 45
            // occupied give 75.
            const int32_t n = libre ? habitaciones - ocupadas[static_cast<size_t>(i)] : ocupadas[static_cast<size_t>(i)];
            // The day columns are text, made for the marks, so the number is formatted before it
            // goes into the cell.
            line.SetCell(3 + i, QxMaskEdit(n, total));
        }
        PrintList().WriteLineNoBreak(line.BuildLine());
    }
}
