// TGoList: the rack and the day's planning merged room by room.
#include "frontoffice/listings/engine/gobernantalist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/defineline.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cell numbers: the catalogue columns of listing 2 in their offered order.
enum : int32_t {
    kCelHabGobernantalist = 1,
    kCelClase,
    // This cell and the next three belong to columns that Execute may remove; the numbers here
    // stay the same when it does.
    kCelLimpiar,
    kCelSabanas,
    kCelToallas,
    kCelEstado,
    kCelEntradaGobernantalist,
    kCelSalidaGobernantalist,
    kCelPersonasGobernantalist,
    kCelNombreGobernantalist,
    kCelObservacionesGobernantalist,
};
// Catalogue ids, as RemoveColumn takes them; they are a different numbering from the cells above.
constexpr int32_t kIdLimpiar = 53, kIdSabanas = 54, kIdToallas = 55, kIdEstado = 56;

// Cut to three letters to match the "Est", "Sal" and "Ent" of the other lines.
std::string EstadoCorto(int estado) { return GetEstadoHabText(estado).substr(0, 3); }

}  // namespace

struct TGoList::Run {
    explicit Run(TGoList& l) : list(l), egre("EGRE"), gendat("GENDAT") {}

    TGoList& list;
    OwnCursor egre;
    OwnTable gendat;
    uint16_t hoy = 0;
    // Options read once at the start; they decide both which columns exist and which cells are
    // worked out.
    bool limpieza = false, lenceria = false, limpiaSucia = false;
    // Zeroed, so without a general data record the default intervals are 0 and only a booking's
    // own interval counts.
    GD_RECORD gd{};
    int32_t ultimaHab = 0;  // the room of the last printed line, 0 before the first
    bool impresa = false;   // a line was printed for the current rack room

    void RellenarRedodid(int32_t localizador);
    void EscribirLinea(int32_t hab);
    void Limpia(const HR_RECORD& hr) { list.LineDef().SetCell(kCelEstado, hr.HR_LIMPIA != 0 ? "Limpia" : "Sucia"); }
    // "Si" when a whole multiple of the interval (the header's, else the default) has run from the
    // arrival to the business date, or the guest leaves on the business date.
    bool Toca(const EG_RECORD& eg, int16_t propio, int16_t general) const
    {
        const int32_t intervalo = propio != 0 ? propio : general;
        // With neither interval set nothing is due, not even on departure; it also keeps the
        // division below from dividing by zero.
        if (intervalo == 0) return false;
        // With arrival on day 100 and an interval of 3, day 106 is due (6 % 3 = 0) and day 107 is
        // not (7 % 3 = 1), unless the guest leaves that day.
        return (int32_t{hoy} - int32_t{eg.Llegada}) % intervalo == 0 || eg.Salida == hoy;
    }
};

TGoList::TGoList() = default;
TGoList::~TGoList() = default;

// Adds the booking's cells to the line being filled, so it has to be called before EscribirLinea.
// If the booking is not found, those cells are left untouched.
void TGoList::Run::RellenarRedodid(int32_t localizador)
{
    egre->Clear();
    egre->Rec<EG_RECORD>().Localizador = localizador;
    if (!egre->Find()) return;
    const EG_RECORD& eg = egre->Rec<EG_RECORD>();
    TLineDef& line = list.LineDef();
    // A guest arriving on the listed date gets no cleaning or linen marks; the difference of zero
    // days would otherwise count as a multiple of any interval.
    if (eg.Llegada != list.Fecha) {
        if (limpieza && Toca(eg, eg.IntervaloLimpieza, gd.IntervaloLimpieza)) line.SetCell(kCelLimpiar, "Si");
        if (lenceria && Toca(eg, eg.IntervaloSabanas, gd.IntervaloSabanas)) line.SetCell(kCelSabanas, "Si");
        if (lenceria && Toca(eg, eg.IntervaloToallas, gd.IntervaloToallas)) line.SetCell(kCelToallas, "Si");
    }
    line.SetCell(kCelEntradaGobernantalist, eg.Llegada);
    line.SetCell(kCelSalidaGobernantalist, eg.Salida);
    line.SetCell(kCelObservacionesGobernantalist, eg.ObsPisos.Text());
}

void TGoList::Run::EscribirLinea(int32_t hab)
{
    // A blank line separates the hundreds: 112 and 201 give 1 and 2, so one is inserted, while two
    // lines of the same room stay together.
    if (ultimaHab != 0 && ultimaHab / 100 != hab / 100) list.PrintList().SkipLine();
    ultimaHab = hab;
    list.PrintList().WriteLine(list.LineDef().BuildLine());
    impresa = true;
}

// Goes through the rack once and writes up to two lines per room: last night's guest from the
// planning, then tonight's from the rack or the planning. A room with neither may still get one
// line for its state. On dates other than the business date only the planning supplies guests, as
// the rack describes the present.
void TGoList::Execute()
{
    SetListing(kListadoGobernanta);
    Run run(*this);
    run.hoy = BusinessDate();
    run.limpieza = OptControlLimpieza();
    run.lenceria = OptCambioLenceria();
    run.limpiaSucia = OptIndicarHabLimpiaSucia();
    if (run.gendat->Find(1)) run.gd = run.gendat->Rec<GD_RECORD>();
    const bool esHoy = Fecha == run.hoy;
    // Columns are removed before the header, width and CSV titles are built from the line, so that
    // all of them agree.
    if (!run.limpieza) DefineLine().RemoveColumn(kIdLimpiar);
    if (!run.lenceria) {
        DefineLine().RemoveColumn(kIdSabanas);
        DefineLine().RemoveColumn(kIdToallas);
    }
    // Clean or dirty is known only from the rack, so the column makes sense only for the business
    // date.
    if (!run.limpiaSucia || !esHoy) DefineLine().RemoveColumn(kIdEstado);
    TLineDef& line = LineDef();
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(2, "L I S T A D O   G O B E R N A N T A");
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();

    OwnCursor hp("HPFECHA");
    hp->Clear();
    hp->Rec<HP_RECORD>().Fecha = Fecha;
    const bool hayPlan = hp->Find();
    // Refers to the cursor's own record, so this cursor must not be moved during the loop; it is
    // read only when hayPlan is set.
    const HP_RECORD& dia = hp->Rec<HP_RECORD>();
    // Rack and slots are merged in one pass, which needs both in ascending room order. With slots
    // 101, 103 and 105, room 104 moves on to 105 and finds no slot, and room 105 then matches it.
    int32_t n = 0;  // the current slot, never moving back
    OwnTable rack("HABRACK");
    for (bool ok = rack->First(); ok && !Cancelled(); ok = rack->Next()) {
        const HR_RECORD hr = rack->Rec<HR_RECORD>();
        const int32_t r = hr.HR_NUMERO;
        while (hayPlan && n < kHabPlanSlots && dia.Slots[n].Habitacion != 0 && dia.Slots[n].Habitacion < r) ++n;
        // Null when there is no planning or the room is not in it; a slot with room 0 marks the
        // end of those in use.
        const HpSlot* s = hayPlan && n < kHabPlanSlots && dia.Slots[n].Habitacion != 0 && dia.Slots[n].Habitacion == r
                              ? &dia.Slots[n]
                              : nullptr;
        run.impresa = false;
        bool lineaPlan = false;
        // Last night's guest's line: staying on, or leaving with "Salidas".
        if (s != nullptr && s->LocalizadorAnterior != 0) {
            int32_t esta = s->Localizador;  // who holds the room tonight
            // On the business date an occupied rack room overrides what the planning says about
            // tonight.
            if (esHoy && hr.HR_LOCALIZADOR != 0) esta = hr.HR_LOCALIZADOR;
            // On the business date "Est" requires the rack itself to hold last night's booking; an
            // empty rack room gives "Sal" even if the planning still has the guest staying.
            const bool sigue = s->LocalizadorAnterior == (esHoy ? hr.HR_LOCALIZADOR : s->Localizador);
            if (Salidas != 0 || s->LocalizadorAnterior == esta) {
                // Remembered so that the rack branch below does not list the same staying guest
                // twice.
                lineaPlan = true;
                line.SetCell(kCelHabGobernantalist, r);
                line.SetCell(kCelClase, sigue ? "Est" : "Sal");
                if (esHoy && run.limpiaSucia) run.Limpia(hr);
                line.SetCell(kCelNombreGobernantalist, s->NombreAnterior.Text());
                line.SetCell(kCelPersonasGobernantalist, s->PersonasAnterior);
                run.RellenarRedodid(s->LocalizadorAnterior);
                run.EscribirLinea(r);
            }
        }
        // Without planning the rack is the only source, so its guests are listed even if arrivals
        // were not asked for.
        if (Entradas != 0 || !hayPlan) {
            if (esHoy && hr.HR_LOCALIZADOR != 0 && (hr.HR_LOCALIZADOR != hr.HR_LOCSALIDA || !hayPlan || !lineaPlan)) {
                // Tonight's guest from the rack. One whose current and departing bookings are the
                // same is left out only if the planning line above was already printed.
                line.SetCell(kCelHabGobernantalist, r);
                line.SetCell(kCelClase, EstadoCorto(hr.HR_ESTADO));
                if (run.limpiaSucia) run.Limpia(hr);
                line.SetCell(kCelNombreGobernantalist, hr.HR_NOMBRE.Text());
                line.SetCell(kCelPersonasGobernantalist, hr.HR_PERSONAS);
                run.RellenarRedodid(hr.HR_LOCALIZADOR);
                run.EscribirLinea(r);
            } else if (s != nullptr && s->Localizador != 0 && s->Localizador != s->LocalizadorAnterior) {
                // A planned arrival: tonight's booking exists and differs from last night's, so a
                // continuing guest does not appear as new.
                line.SetCell(kCelHabGobernantalist, r);
                line.SetCell(kCelClase, "Ent");
                if (esHoy && run.limpiaSucia) run.Limpia(hr);
                line.SetCell(kCelNombreGobernantalist, s->Nombre.Text());
                line.SetCell(kCelPersonasGobernantalist, s->Personas);
                run.RellenarRedodid(s->Localizador);
                run.EscribirLinea(r);
            }
        }
        // Rooms needing attention although nobody arrives or leaves.
        if (esHoy && !run.impresa &&
            ((run.limpiaSucia && hr.HR_LIMPIA == 0) || hr.HR_ESTADO == 1 ||
             (hr.HR_LOCALIZADOR != hr.HR_LOCSALIDA && hr.HR_ESTADO == 4))) {
            // Reached only when no line was printed for the room: it is dirty with that option on,
            // is in state 1, or is in state 4 with differing current and departing bookings.
            line.SetCell(kCelHabGobernantalist, r);
            line.SetCell(kCelClase, EstadoCorto(hr.HR_ESTADO));
            int32_t localizador = 0;
            // State 1 prints just the room and its state, without guest or cleanliness.
            if (hr.HR_ESTADO != 1) {
                run.Limpia(hr);
                if (hr.HR_ESTADO > 0) {
                    // The current booking comes first, then the departing one; if the rack has
                    // neither, last night's guest in the planning is used.
                    localizador = hr.HR_LOCALIZADOR != 0 ? hr.HR_LOCALIZADOR : hr.HR_LOCSALIDA;
                    if (localizador != 0) {
                        line.SetCell(kCelNombreGobernantalist, hr.HR_NOMBRE.Text());
                        line.SetCell(kCelPersonasGobernantalist, hr.HR_PERSONAS);
                    } else if (s != nullptr) {
                        localizador = s->LocalizadorAnterior;
                        line.SetCell(kCelNombreGobernantalist, s->NombreAnterior.Text());
                        line.SetCell(kCelPersonasGobernantalist, s->PersonasAnterior);
                    }
                }
            }
            // Without a booking the dates and remarks stay blank, but the line is still written.
            if (localizador != 0) run.RellenarRedodid(localizador);
            run.EscribirLinea(r);
        }
    }
}
