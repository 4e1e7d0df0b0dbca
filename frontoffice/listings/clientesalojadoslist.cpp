// TClientesAlojadosList: the walk of the business date's room-day records and their guests.
#include "frontoffice/listings/clientesalojadoslist.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/redodidtion/dalist.h"
#include "libraries/settings/codepage.h"

namespace {

enum : int32_t { kCelHabitacion = 1, kCelNombre, kCelEntrada, kCelSalida };
constexpr uint8_t kUltimoTipoAlojado = 3;  // arrival, between, departure; day use left out
constexpr size_t kNombreMax = 35;

}  // namespace

TClientesAlojadosList::TClientesAlojadosList() = default;
TClientesAlojadosList::~TClientesAlojadosList() = default;

bool TClientesAlojadosList::CompareGuests(int32_t orden, const Huesped& a, const Huesped& b)
{
    // By room, rooms 101 and 102 are settled by number, and two guests of 101 by name. By name the
    // room is not looked at, so guests of the same name compare equal.
    if (orden != kPorNombre && a.Habitacion != b.Habitacion) return a.Habitacion < b.Habitacion;
    return a.Nombre < b.Nombre;
}

void TClientesAlojadosList::Execute()
{
    // Done before LineDef is used: no columns are added here, so they have to come from the
    // listing's definition.
    if (ListingNumber() == 0) SetListing(kListadoClientesAlojados);
    const uint16_t hoy = BusinessDate();
    std::vector<Huesped> huespedes;
    std::set<int32_t> cargados;  // a booking's guests once, whatever its records of the day
    OwnCursor ed("EDFETI");
    ed->Clear();
    ed->Rec<ED_RECORD>().Fecha = hoy;
    // The key starts at type 0 of the day, the lowest, so the walk meets the day's records from
    // there upward.
    ed->Rec<ED_RECORD>().TipoDia = 0;
    for (bool ok = ed->Search(); ok && !Cancelled(); ok = ed->Next()) {
        const ED_RECORD d = ed->Rec<ED_RECORD>();
        // The index runs by date and then day type, so the first type above 3 or the first other
        // date ends the walk for good.
        if (d.Fecha != hoy || d.TipoDia > kUltimoTipoAlojado) break;
        // insert answers false for a number already in the set: a booking with two records today
        // loads its guests at the first and is passed over at the second.
        if (!cargados.insert(int32_t{d.Localizador}).second) continue;
        TDaList guests;
        guests.Load(d.Localizador);
        for (int32_t i = 0; i < guests.Count(); ++i) {
            const DaEntry* e = guests.Entry(i);
            Huesped h;
            h.Habitacion = e->Enlace.Habitacion;
            // Cut by characters and not bytes, so that an accented letter is not split.
            h.Nombre = Utf8Prefix(GetNombreCliente(e->Cliente), kNombreMax);
            h.Entrada = e->Enlace.Desde;
            h.Salida = e->Enlace.Hasta;
            huespedes.push_back(std::move(h));
        }
    }
    // Leaves before any header is set, so an empty or cancelled walk prints nothing.
    if (huespedes.empty() || Cancelled()) return;
    // Sorting needs the complete list, which is why lines are written only after the walk; guests
    // that compare equal stay in the order they were loaded.
    std::stable_sort(huespedes.begin(), huespedes.end(),
                     [this](const Huesped& a, const Huesped& b) { return CompareGuests(Orden, a, b); });
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Clientes alojados en el hotel al " + ShowDate(hoy));
    PrintList().SetHeader(5, line.BuildHeader());
    for (const Huesped& h : huespedes) {
        if (Cancelled()) break;
        line.SetCell(kCelHabitacion, h.Habitacion);
        line.SetCell(kCelNombre, h.Nombre);
        line.SetCell(kCelEntrada, h.Entrada);
        line.SetCell(kCelSalida, h.Salida);
        PrintList().WriteLine(line.BuildLine());
    }
}
