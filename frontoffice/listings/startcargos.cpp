// The start cases of the charges, room production, running hand and cash forecast listings.
#include <memory>

#include "frontoffice/listings/engine/cargolist.h"
#include "frontoffice/listings/engine/manocorriente.h"
#include "frontoffice/listings/engine/previsioncontado.h"
#include "frontoffice/listings/liststart.h"

namespace {

// Registers, by listing number, how each of these listings is built from the panel values. Each
// lambda creates the thread object, copies its parameters into it and hands over ownership without
// running it. Listings 10 and 37 share one class and differ only in their dates.
enum : int32_t {
    kParamFecha = 1,
    kParamDesde = 2,
    kParamHasta = 3,
    kParamAcumulado = 17,
    kParamCuentaExtra = 27,
    kParamTipoCobros = 83,
    kParamSinCargos = 102,
};
constexpr int32_t kTipoCredito = 1;  // "Tipo" of listing 59: "Contado", "Crédito"

// Narrows a panel value to the 16 bits of a day number.
uint16_t FechaDe(const TListStartValues& v, int32_t param) { return static_cast<uint16_t>(v.Value(param)); }

}  // namespace

void RegisterCargoStarts()
{
    AddListStart(10, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TCargoList>();
        // One date serves as both ends: day 200 gives the range 200 to 200, where listing 37 reads
        // two separate dates.
        l->FDesde = l->FHasta = FechaDe(v, kParamFecha);
        l->FCuenta = v.Value(kParamCuentaExtra);
        return l;
    });
    AddListStart(37, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TCargoList>();
        l->FDesde = FechaDe(v, kParamDesde);
        l->FHasta = FechaDe(v, kParamHasta);
        l->FCuenta = v.Value(kParamCuentaExtra);
        return l;
    });
    // This listing takes nothing from the panel.
    AddListStart(7, [](const TListStartValues&) -> std::unique_ptr<TListThread> { return std::make_unique<TProdHab>(); });
    AddListStart(54, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        auto l = std::make_unique<TManoCorriente>();
        l->FFecha = FechaDe(v, kParamFecha);
        l->FAcumulado = v.Checked(kParamAcumulado);
        l->FSinCargos = v.Checked(kParamSinCargos);
        return l;
    });
    // "Crédito" is the collection statistics' forecast.
    AddListStart(59, [](const TListStartValues& v) -> std::unique_ptr<TListThread> {
        // Only the value 1 leads to the credit forecast. The fallback of -1 cannot match it, so a
        // missing choice ends in the cash forecast below.
        if (v.Value(kParamTipoCobros, -1) == kTipoCredito) return StartPrevisionCredito(v);
        auto l = std::make_unique<TPrevisionContadoList>();
        l->FDesde = FechaDe(v, kParamDesde);
        l->FHasta = FechaDe(v, kParamHasta);
        return l;
    });
}
