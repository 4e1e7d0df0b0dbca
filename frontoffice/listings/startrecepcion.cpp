// The start entries of reception's day lists: listings 1 "Redodids", 4 (restaurant) and 25 "Listado rack".
#include <cstdint>
#include <memory>

#include "frontoffice/listings/engine/comedorlist.h"
#include "frontoffice/listings/engine/felist.h"
#include "frontoffice/listings/engine/racklist.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Turns the values chosen on the listing panel into list threads that are ready to run.
// RegisterRecepcionStarts ties each listing number to a start function. That function makes the
// list, copies the panel rows it needs into the list's fields and returns it to the caller, who
// then owns it; nothing is run here. The numbers below are the row keys passed to Value and
// Checked.
enum : int32_t {
    kParFechaStartrecepcion = 1,
    kParSeleccion = 8,
    kParOrden = 14,
    kParDetalladoStartrecepcion = 15,
    kParColumnas = 19,
    kParSoloAnuladasStartrecepcion = 34,
    kParSituacion = 35,
    kParApaisadoStartrecepcion = 50,
    kParHabitaciones = 62,
    kParSoloNoShow = 78,
};

std::unique_ptr<TListThread> StartFeList(const TListStartValues& v)
{
    auto l = std::make_unique<TFeList>();
    l->DesdeFecha = l->HastaFecha = static_cast<uint16_t>(v.Value(kParFechaStartrecepcion));
    const int32_t seleccion = v.Value(kParSeleccion);
    // Checked before the narrowing cast: 0 to 4 pass and the rest become 0. Without the check, -1
    // would arrive as 255.
    l->SetTipo(static_cast<uint8_t>(seleccion >= 0 && seleccion <= 4 ? seleccion : 0));
    l->Orden = v.Value(kParOrden, -1);
    l->Detallado = v.Checked(kParDetalladoStartrecepcion);
    l->SoloAnuladas = v.Checked(kParSoloAnuladasStartrecepcion);
    l->NoShow = v.Checked(kParSoloNoShow);
    // Row 62 counts only together with the detail row 15.
    l->Habitaciones = v.Checked(kParHabitaciones) && v.Checked(kParDetalladoStartrecepcion);
    if (v.Checked(kParApaisadoStartrecepcion)) l->SetOrientation(1);
    return l;
}

std::unique_ptr<TListThread> StartComedorList(const TListStartValues& v)
{
    auto l = std::make_unique<TComedorList>();
    l->Fecha = v.BusinessDate;
    const int32_t columnas = v.Value(kParColumnas) + 1;
    // The row holds an index from 0, so 0, 1 and 2 give 1, 2 and 3 columns. An index of -1 gives
    // 0, which is out of range and ends as 2.
    l->Columnas = columnas >= 1 && columnas <= 3 ? columnas : 2;
    return l;
}

std::unique_ptr<TListThread> StartRackList(const TListStartValues& v)
{
    auto l = std::make_unique<TRackList>();
    l->Fecha = static_cast<uint16_t>(v.Value(kParFechaStartrecepcion));
    l->Situacion = v.Value(kParSituacion);
    return l;
}

}  // namespace

void RegisterRecepcionStarts()
{
    AddListStart(kListadoRedodids, StartFeList);
    AddListStart(kListadoComedor, StartComedorList);
    AddListStart(kListadoRack, StartRackList);
}
