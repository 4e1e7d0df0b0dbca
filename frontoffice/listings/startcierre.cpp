// The listing menu's entries of the balance listings (23, 24, 53), invoices outside their period
// (29) and the period closing check (28).
#include <memory>

#include "frontoffice/listings/engine/checkfactlist.h"
#include "frontoffice/listings/engine/cierrelist.h"
#include "frontoffice/listings/engine/saldolist.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Parameters of these listings' rows.
enum : int32_t { kParFecha = 1, kParDesde = 2, kParHasta = 3, kParAgencia = 4, kParAcumulado = 17, kParSoloDescuento = 56 };

// Narrows a panel value to the 16 bits of a day number.
uint16_t FechaDeStartcierre(const TListStartValues& v, int32_t param) { return static_cast<uint16_t>(v.Value(param)); }

}  // namespace

// Three of the five entries build the same TSaldoList and tell it through Modo which listing to
// produce, so an entry must set Modo along with the fields that mode works from. The other two
// have classes of their own and need just a date range. Each lambda returns an object that is
// filled in but not started.
void RegisterCierreStarts()
{
    AddListStart(kListadoSaldos, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TSaldoList>();
        l->Fecha = FechaDeStartcierre(v, kParFecha);
        // The tick box chooses between two modes of one listing: ticked gives kAcumulado, unticked
        // kPendiente. Both use the single date in Fecha, not the range.
        l->Modo = v.Checked(kParAcumulado) ? TSaldoList::kAcumulado : TSaldoList::kPendiente;
        return l;
    });
    AddListStart(kListadoDifProduccion, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TSaldoList>();
        l->DesdeFecha = FechaDeStartcierre(v, kParDesde);
        l->HastaFecha = FechaDeStartcierre(v, kParHasta);
        l->Modo = TSaldoList::kDiferencias;
        // Fixed here and not read from the panel, so the user cannot change it.
        l->Tolerancia = 10;
        return l;
    });
    AddListStart(kListadoProduccionRedodid, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TSaldoList>();
        l->DesdeFecha = FechaDeStartcierre(v, kParDesde);
        l->HastaFecha = FechaDeStartcierre(v, kParHasta);
        // The flag is stored as 1 or 0, not as a bool.
        l->SoloDescuento = v.Checked(kParSoloDescuento) ? 1 : 0;
        // Of the entries here, this is the only one that passes an agency on.
        l->Agencia = v.Value(kParAgencia);
        l->Modo = TSaldoList::kProduccion;
        return l;
    });
    AddListStart(kListadoComprobacion, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TCierreList>();
        l->DesdeFecha = FechaDeStartcierre(v, kParDesde);
        l->HastaFecha = FechaDeStartcierre(v, kParHasta);
        return l;
    });
    AddListStart(kListadoFacturasFueraPeriodo, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TCheckFactList>();
        l->DesdeFecha = FechaDeStartcierre(v, kParDesde);
        l->HastaFecha = FechaDeStartcierre(v, kParHasta);
        return l;
    });
}
