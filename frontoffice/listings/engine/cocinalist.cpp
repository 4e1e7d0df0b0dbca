// TCoList: the meals of a date from the room-day records and the halls' kitchen services.
#include "frontoffice/listings/engine/cocinalist.h"

#include <array>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/exsalon.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/titlespacing.h"

namespace {

// Numbered from 1 in the order of the AddColumn calls in Execute. Salones has a line of its own
// and uses plain numbers 1 to 4.
enum : int32_t { kCelAgenciaCocinalist = 1, kCelNombreCocinalist, kCelHab, kCelPers, kCelVeces, kCelObservaciones, kCelTotal };

// One section of the listing: its title and the two concept codes that count as this meal.
struct Comida {
    const char* titulo;
    uint8_t codigo, codigoPaso;
};
// The sections are printed in this order.
constexpr std::array<Comida, 3> kComidas = {{{"DESAYUNOS", 51, 61}, {"ALMUERZOS", 52, 62}, {"CENAS", 53, 64}}};

// For codes 51 and 61, a slot with code 61 and quantity 2 counts; one with quantity 0 or with code
// 52 does not.
bool Cuenta(const Comida& c, const ConceptSlot& s)
{
    return s.Cantidad != 0 && (s.Codigo == c.codigo || s.Codigo == c.codigoPaso);
}

}  // namespace

// State shared by the sections of one Execute: the cursors for headers and agencies are opened
// once and reused for every line.
struct TCoList::Run {
    explicit Run(TCoList& l) : list(l), egre("EGRE"), agnumero("AGNUMERO") {}

    TCoList& list;
    OwnCursor egre;
    OwnCursor agnumero;

    // The booking's header by locator, null when it cannot be read.
    const EG_RECORD* Cabecera(int32_t localizador)
    {
        egre->Clear();
        egre->Rec<EG_RECORD>().Localizador = localizador;
        // The pointer leads into the cursor's own record, so the next call of Cabecera overwrites
        // what it shows.
        return egre->Find() ? &egre->Rec<EG_RECORD>() : nullptr;
    }
    // The agency's and the booking's names into two cells; empty when not found.
    void Nombres(TLineDef& line, const EG_RECORD* eg, int32_t celAgencia, int32_t celNombre)
    {
        if (eg == nullptr) return;
        line.SetCell(celNombre, eg->Nombre.Text());
        agnumero->Clear();
        agnumero->Rec<AG_RECORD>().Numero = eg->Agencia;
        // The booking's name is already set, so a missing agency leaves only its own cell empty.
        if (agnumero->Find()) line.SetCell(celAgencia, agnumero->Rec<AG_RECORD>().Nombre.Text());
    }
    void Comidas(const Comida& c);
    void Salones();
};

TCoList::TCoList() = default;
TCoList::~TCoList() = default;

// Walks the room-day records of the date and prints one line for each that has the meal, with the
// persons today and how often the booking has had it so far. Called once per meal, it reads the
// same day again each time.
void TCoList::Run::Comidas(const Comida& c)
{
    TLineDef& line = list.LineDef();
    const std::string seccion = SpaceOutTitle(c.titulo);
    list.PrintList().SetHeader(3, seccion);
    int32_t total = 0;
    // Two cursors on the same records: this one walks the date, the next one a booking's days.
    // With a single cursor the inner count would lose the outer position.
    OwnCursor ed("EDFETI");
    OwnCursor edrefe("EDREFE");
    ed->Clear();
    ed->Rec<ED_RECORD>().Fecha = list.Fecha;
    for (bool ok = ed->Search(); ok && !list.Cancelled(); ok = ed->Next()) {
        const ED_RECORD dia = ed->Rec<ED_RECORD>();
        if (dia.Fecha != list.Fecha) break;
        int32_t comidas = 0;
        for (const ConceptSlot& s : dia.Conceptos)
            if (Cuenta(c, s)) comidas += s.Cantidad;
        // Quantities of all matching slots are added: for breakfasts, slots of 51 with 2, 61 with
        // 1 and 52 with 3 give 3. A record without the meal prints nothing.
        if (comidas == 0) continue;
        const EG_RECORD* eg = Cabecera(dia.Localizador);
        // Tested before the total is raised, so a no-show left out by the option is missing from
        // both the lines and the sum. A record without a header cannot be tested and is kept.
        if (eg != nullptr && OptNoShow() && IsNoShow(*eg)) continue;
        total += comidas;
        // Counts slots, not persons, over the booking's records up to and including today. Three
        // days with one breakfast slot for 2 persons each give 3, not 6.
        int32_t veces = 0;
        edrefe->Clear();
        edrefe->Rec<ED_RECORD>().Localizador = dia.Localizador;
        for (bool sigue = edrefe->Search(); sigue; sigue = edrefe->Next()) {
            const ED_RECORD& r = edrefe->Rec<ED_RECORD>();
            // Stopping here relies on the index running by booking and then by date. Dates are
            // compared as signed 16-bit numbers, so one stored as 0xFFFF counts as -1 and does not
            // end the count.
            if (r.Localizador != dia.Localizador || static_cast<int16_t>(r.Fecha) > static_cast<int16_t>(list.Fecha)) break;
            for (const ConceptSlot& s : r.Conceptos)
                if (Cuenta(c, s)) ++veces;
        }
        Nombres(line, eg, kCelAgenciaCocinalist, kCelNombreCocinalist);
        line.SetCell(kCelHab, dia.Habitacion);
        line.SetCell(kCelPers, comidas);
        line.SetCell(kCelVeces, veces);
        if (eg != nullptr) line.SetCell(kCelObservaciones, eg->ObsCocina.Text());
        list.PrintList().WriteLine(line.BuildLine());
    }
    // Without any meal the section ends with no separator and no total line.
    if (total == 0 || list.Cancelled()) return;
    list.PrintList().PrintSeparator();
    // The caption shares the agency's and name's places: a file gets the total alone.
    if (!line.CsvMode) line.SetCell(kCelTotal, "T O T A L   " + seccion);
    line.SetCell(kCelPers, total);
    list.PrintList().WriteLineNoBreak(line.BuildLine());
}

// Lists the kitchen services of the halls booked on the date, in three nested steps: reservations,
// their extras of that day, and the items of each extra. There is no total, as the items are of
// different kinds.
void TCoList::Run::Salones()
{
    list.PrintList().SetHeader(3, "Servicios salones");
    // The columns differ from those of the meals, so a separate line is built and its header
    // replaces theirs. The section runs last, so nothing has to be put back.
    TLineDef line;
    line.CsvMode = list.LineDef().CsvMode;
    line.AddColumn("Agencia", "X25");
    line.AddColumn("Nombre", "X25");
    line.AddColumn("Pers", "LZZZ9");
    line.AddColumn("Servicio", "X25");
    list.PrintList().SetHeader(5, line.BuildHeader());
    OwnCursor sr("SRFECHA");
    OwnCursor sx("SXREFE");
    OwnTable servicios("EXSALON");
    sr->Clear();
    sr->Rec<SR_RECORD>().Fecha = list.Fecha;
    for (bool ok = sr->Search(); ok && !list.Cancelled(); ok = sr->Next()) {
        const SR_RECORD& reserva = sr->Rec<SR_RECORD>();
        if (reserva.Fecha != list.Fecha) break;
        const int32_t localizador = reserva.Localizador;
        sx->Clear();
        sx->Rec<SX_RECORD>().Localizador = localizador;
        // Booking and date together, so extras the same booking has on other days are not reached.
        sx->Rec<SX_RECORD>().Fecha = list.Fecha;
        for (bool hay = sx->Search(); hay; hay = sx->Next()) {
            const SX_RECORD& extra = sx->Rec<SX_RECORD>();
            if (extra.Localizador != localizador || extra.Fecha != list.Fecha) break;
            for (const SxItem& item : extra.Items) {
                // The items are filled from the front and code 0 marks the end: with codes 7, 9, 0
                // and 4 the last is not read.
                if (item.Codigo == 0) break;
                // A service missing from the table, or not marked for the kitchen listing, is
                // passed over and the next item is still tried.
                if (!servicios->Find(item.Codigo) || servicios->Rec<ES_RECORD>().ListadoCocina == 0) continue;
                // Set anew for every item, so each line carries its names; without a header both
                // stay empty and the service is printed all the same.
                Nombres(line, Cabecera(localizador), 1, 2);
                line.SetCell(3, item.Cantidad);
                line.SetCell(4, servicios->Rec<ES_RECORD>().Descripcion.Text());
                list.PrintList().WriteLine(line.BuildLine());
            }
        }
    }
}

void TCoList::Execute()
{
    TLineDef& line = LineDef();
    line.AddColumn("Agencia", "X25");
    line.AddColumn("Nombre", "X25");
    line.AddColumn("Hab", "IZZZ9");
    line.AddColumn("Pers", "LZZZ9");
    line.AddColumn("Veces", "LZZ9");
    line.AddColumn("Observaciones", "X35");
    line.AddColumn("", "X50");
    // The total's caption is 50 wide and lies over agency and name, 25 each, so it adds no width
    // to the line.
    line.SetColumnOverlay(kCelTotal, kCelAgenciaCocinalist);
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(2, SpaceOutTitle("LISTADO COCINA " + ShowDate(Fecha)));
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    Run run(*this);
    for (const Comida& c : kComidas) run.Comidas(c);
    // Comidas returns early when cancelled, so the remaining meals end at once; the halls are not
    // begun at all.
    if (OptSalones() && !Cancelled()) run.Salones();
}
