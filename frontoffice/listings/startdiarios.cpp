// The start entries of the day and period lists: 41 "Averías", 55 "Listado de release", 64 and 65 (halls), 90 "Accesos" and 93 "Clientes alojados".
#include <cstdint>
#include <memory>

#include "frontoffice/listings/averialist.h"
#include "frontoffice/listings/clientesalojadoslist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/loglist.h"
#include "frontoffice/listings/releaselist.h"
#include "frontoffice/listings/salonlists.h"

namespace {

// Row numbers of the box. The fault list and the log list read the range in rows 2 and 3, the
// release list reads only row 3, and the hall list for one day reads row 1.
enum : int32_t {
    kParDiarioFecha = 1,
    kParDiarioDesde = 2,
    kParDiarioHasta = 3,
    kParDiarioTipoAveria = 29,
    kParDiarioOrdenAveria = 53,
    kParDiarioTecnico = 69,
    kParDiarioUbicHabit = 90,
    kParDiarioOrdenAlojados = 99,
};

std::unique_ptr<TListThread> StartAveriaList(const TListStartValues& v)
{
    auto l = std::make_unique<TAveriaList>();
    // The -1 is the fallback handed to Value, so a missing choice isn't mistaken for option 0. The
    // order below is read in the same way, and the listing has to accept -1 in both fields.
    l->Tipo = v.Value(kParDiarioTipoAveria, -1);
    l->Desde = static_cast<uint16_t>(v.Value(kParDiarioDesde));
    l->Hasta = static_cast<uint16_t>(v.Value(kParDiarioHasta));
    l->Orden = v.Value(kParDiarioOrdenAveria, -1);
    l->Tecnico = v.Value(kParDiarioTecnico);
    l->Habitacion = v.Value(kParDiarioUbicHabit);
    // The location comes straight from a member of the start values, not from a numbered row like
    // the other fields.
    l->Ubicacion = v.Ubicacion;
    return l;
}

std::unique_ptr<TListThread> StartClientesAlojados(const TListStartValues& v)
{
    auto l = std::make_unique<TClientesAlojadosList>();
    l->Orden = v.Value(kParDiarioOrdenAlojados, -1);
    return l;
}

std::unique_ptr<TListThread> StartLogList(const TListStartValues& v)
{
    auto l = std::make_unique<TLogList>();
    l->Desde = static_cast<uint16_t>(v.Value(kParDiarioDesde));
    l->Hasta = static_cast<uint16_t>(v.Value(kParDiarioHasta));
    return l;
}

std::unique_ptr<TListThread> StartReleaseList(const TListStartValues& v)
{
    auto l = std::make_unique<TReleaseList>();
    // Only the end of the period is passed on. Row 2, the start, isn't read for this listing.
    l->Hasta = v.Value(kParDiarioHasta);
    return l;
}

std::unique_ptr<TListThread> StartSalonRedodidList(const TListStartValues& v)
{
    auto l = std::make_unique<TSalonRedodidList>();
    l->Fecha = static_cast<uint16_t>(v.Value(kParDiarioFecha));
    return l;
}

// Nothing is read from the box, so the parameter has no name; it remains only to match the
// signature that registration expects.
std::unique_ptr<TListThread> StartExtSalonList(const TListStartValues&) { return std::make_unique<TExtSalonList>(); }

}  // namespace

// Each line pairs a listing number with its start function. The order of the lines differs from
// that of the functions above, so match them by name when adding or moving one.
void RegisterDiarioStarts()
{
    AddListStart(kListadoAverias, StartAveriaList);
    AddListStart(kListadoRelease, StartReleaseList);
    AddListStart(kListadoSalonRedodids, StartSalonRedodidList);
    AddListStart(kListadoExtSalones, StartExtSalonList);
    AddListStart(kListadoClientesAlojados, StartClientesAlojados);
    AddListStart(kListadoAccesos, StartLogList);
}
