// TAveriaList: the walk of MANTEN by date or pending flag, the choice and the lines.
#include "frontoffice/listings/averialist.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/records/ubica.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/horaresolucion.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cell numbers count from 1 and must follow the order of the AddColumn calls in Execute.
enum : int32_t { kCelFecha = 1, kCelHora, kCelUbicacion, kCelDescripcion, kCelTecnico, kCelSolucion };

}  // namespace

// The state of one run: the two lookup tables stay open for the whole walk instead of being opened
// for each line.
struct TAveriaList::Run {
    explicit Run(TAveriaList& l) : list(l), ubica("UBICA"), tecnicos("TECNICO") {}

    TAveriaList& list;
    OwnTable ubica;
    OwnTable tecnicos;

    bool Takes(const MT_RECORD& mt) const;
    void PrintAveria(const MT_RECORD& mt);
};

TAveriaList::TAveriaList() = default;
TAveriaList::~TAveriaList() = default;

bool TAveriaList::CompareAverias(const MT_RECORD& a, const MT_RECORD& b)
{
    // The unary plus turns each field into a plain value, so the tuple holds copies and no
    // references into the record.
    auto clave = [](const MT_RECORD& m) { return std::make_tuple(+m.Ubicacion, +m.Habitacion, +m.Fecha, +m.Hora); };
    return clave(a) < clave(b);
}

// A location is compared only when one was chosen, a room likewise; with both, either matches.
bool TAveriaList::Run::Takes(const MT_RECORD& mt) const
{
    // With location 3 and room 101 chosen, a breakdown at location 3 is taken and so is one in
    // room 101; with neither chosen, the place does not matter.
    const bool lugar = (list.Ubicacion == 0 && list.Habitacion == 0) || (list.Ubicacion != 0 && mt.Ubicacion == list.Ubicacion) ||
                       (list.Habitacion != 0 && mt.Habitacion == list.Habitacion);
    return lugar && (list.Tecnico <= 0 || mt.Tecnico == list.Tecnico);
}

void TAveriaList::Run::PrintAveria(const MT_RECORD& mt)
{
    TLineDef& line = list.LineDef();
    line.SetCell(kCelFecha, mt.Fecha);
    line.SetCell(kCelHora, TimeStr(mt.Hora).substr(0, 5));
    // A room number takes precedence; the location's description is looked up only for a breakdown
    // without a room.
    if (mt.Habitacion != 0) line.SetCell(kCelUbicacion, "Habitación " + std::to_string(mt.Habitacion));
    else line.SetCell(kCelUbicacion, ubica->Find(mt.Ubicacion) ? ubica->Rec<UB_RECORD>().Descripcion.Text() : std::string());
    line.SetCell(kCelDescripcion, mt.Descripcion.Text());
    line.SetCell(kCelTecnico, tecnicos->Find(mt.Tecnico) ? tecnicos->Rec<TN_RECORD>().Nombre.Text() : std::string());
    // The solution column exists only when the listing is not of pending breakdowns, so its cell
    // may be filled only then.
    if (list.Tipo != kPendientes) {
        line.SetCell(kCelSolucion, mt.FechaResolucion != 0
                                       ? ShowDate(mt.FechaResolucion) + " " + HoraResolucionText(mt.HoraResolucion)
                                       : std::string());
    }
    list.PrintList().WriteLine(line.BuildLine());
}

void TAveriaList::Execute()
{
    const bool pendientes = Tipo == kPendientes;
    // The index decides both where the walk starts and where it may stop: pending entries stand
    // together in one, dates ascend in the other.
    OwnCursor ix(pendientes ? "MTPEND" : "MTFECHA");
    ix->Clear();
    if (pendientes) {
        ix->Rec<MT_RECORD>().Pendiente = 1;
        PrintList().SetHeader(2, "Averías pendientes al " + ShowDate(BusinessDate()));
    } else {
        // The walk starts at the first breakdown dated Desde or later; the upper limit is tested
        // in the loop.
        ix->Rec<MT_RECORD>().Fecha = Desde;
        PrintList().SetHeader(2, "Listado de averías desde " + ShowDate(Desde) + " hasta " + ShowDate(Hasta));
    }
    TLineDef& line = LineDef();
    line.AddColumn("Fecha", "J");
    line.AddColumn("Hora", "X5");
    line.AddColumn("Ubicación", "X20");
    line.AddColumn("Descripción", "X40");
    line.AddColumn("Técnico", "X25");
    if (!pendientes) line.AddColumn("Solución", "X14");
    PrintList().SetHeader(5, line.BuildHeader());

    Run run(*this);
    std::vector<MT_RECORD> ordenadas;
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const MT_RECORD mt = ix->Rec<MT_RECORD>();
        // Leaving the loop is right here because the index is in order: after the first entry
        // outside the range no later one can be inside. Takes, by contrast, tests fields the index
        // does not sort by, so it only skips.
        if (pendientes ? mt.Pendiente == 0 : mt.Fecha > Hasta) break;
        if (!run.Takes(mt)) continue;
        // The order by location and room is not the index's, so these records are gathered and
        // printed after the walk; by date they are printed at once.
        if (Orden == kPorUbicacion) ordenadas.push_back(mt);
        else run.PrintAveria(mt);
    }
    // Stable, so breakdowns equal in all four fields keep the order of the walk. For the order by
    // date the vector is empty and nothing more is printed.
    std::stable_sort(ordenadas.begin(), ordenadas.end(), CompareAverias);
    for (const MT_RECORD& mt : ordenadas) {
        if (Cancelled()) break;
        run.PrintAveria(mt);
    }
}
