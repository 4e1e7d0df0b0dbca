// The menu's entries of the accounts listings: each panel value copied into its field, the credit
// status grouping only by name, "Vencidos" as a flag, "Apaisado" a wide page.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frontoffice/listings/engine/cuentaslist.h"
#include "frontoffice/listings/engine/estadocreditoslist.h"
#include "frontoffice/listings/engine/factrecibidaslist.h"
#include "frontoffice/listings/engine/propietarioslist.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/listingstest.h"
#include "frontoffice/listings/tests/liststarttest.h"

namespace {

class TStartCuentasTest : public TListingsTest {
protected:
    void SetUp() override
    {
        TListingsTest::SetUp();
        RegisterListStarts();
    }
};

// The fields an entry sets, in the order of the cases' columns.
std::vector<int64_t> StartCuentasOf(const TListStartValues& v)
{
    switch (v.Listing) {
    case kListadoEstadoCreditos: {
        const auto l = StartedAs<TEstadoCreditosList>(v);
        if (!l) return {};
        return {l->FOrden, l->FDetallado, l->FAgruparCIF, l->FVencidos, l->FAntiguedad};
    }
    case kListadoCuentasExtras: {
        const auto l = StartedAs<TCuentaExtraList>(v);
        if (!l) return {};
        return {l->FAgrupado};
    }
    case kListadoCuentasCompras: return StartedAs<TCuentaCompraList>(v) ? std::vector<int64_t>{} : std::vector<int64_t>{-1};
    case kListadoComprasCuenta: {
        const auto l = StartedAs<TCompraFechaList>(v);
        if (!l) return {};
        return {l->FDesde, l->FHasta};
    }
    case kListadoFacturasRecibidas: {
        const auto l = StartedAs<TListFactRecibidas>(v);
        if (!l) return {};
        return {l->FDesde, l->FHasta, l->FProveedor, l->FPorProveedor, l->FPendientes, l->Orientation()};
    }
    case kListadoApartamentos: {
        const auto l = StartedAs<TApartamentosList>(v);
        if (!l) return {};
        return {l->FDesdeApartamento, l->FHastaApartamento, l->FPeriodo};
    }
    case kListadoLiquidaciones: {
        const auto l = StartedAs<TLiquidacionList>(v);
        if (!l) return {};
        return {l->FOrden, l->FDesde, l->FHasta, l->FPendientes, l->FTipo};
    }
    case kListadoCobrosPagos: {
        const auto l = StartedAs<TLiqCobroList>(v);
        if (!l) return {};
        return {l->FDesde, l->FHasta, l->FOrden, l->FPropietario};
    }
    default: return {};
    }
}

}  // namespace

TEST_F(TStartCuentasTest, EachEntryCopiesThePanelIntoItsFields)
{
    const int64_t normal = TListFactRecibidas().Orientation();
    const uint16_t d1 = Day(1, 12, 2026), d9 = Day(9, 12, 2026);
    struct Case {
        const char* name;
        TListStartValues values;
        std::vector<int64_t> expected;
    };
    // Rows: 2/3 "Desde/Hasta fecha", 13 "Orden", 15 "Detallado", 23 "Agrupados por C.I.F.",
    // 32 "Agrupado por cuenta contable", 50 "Apaisado", 58 "Tipo", 72 "Antiguedad",
    // 74 "Por proveedor", 75 "Sólo pendientes", 86/87 "Desde/Hasta apartamento", 88 "Periodo",
    // 91 "Orden", 92 "Tipo", 97 "Propietario", 98 "Orden", 100 "Proveedor".
    const Case cases[] = {
        // order, detailed, grouped, overdue, age
        {"30 by name, grouped, overdue", StartValuesOf(30, {{13, 1}, {15, 1}, {23, 1}, {58, 1}, {72, 3}}), {1, 1, 1, 1, 3}},
        {"30 grouping left checked and hidden",
         StartValuesOf(30, {{13, 2}, {15, 0}, {23, 1}, {58, 0}, {72, 0}}),
         {2, 0, 0, 0, 0}},
        {"30 nothing chosen", StartValuesOf(30, {{13, -1}, {58, -1}}), {-1, 0, 0, 0, 0}},
        {"44 grouped", StartValuesOf(44, {{32, 1}}), {1}},
        {"44 not grouped", StartValuesOf(44, {}), {0}},
        {"73 nothing", StartValuesOf(73, {}), {}},
        {"74 a period", StartValuesOf(74, {{2, d1}, {3, d9}}), {d1, d9}},
        // from, to, supplier, by supplier, pending, orientation
        {"71 every box", StartValuesOf(71, {{2, d1}, {3, d9}, {100, 7}, {74, 1}, {75, 1}, {50, 1}}), {d1, d9, 7, 1, 1, 1}},
        {"71 none", StartValuesOf(71, {{2, d9}, {3, d1}}), {d9, d1, 0, 0, 0, normal}},
        {"87 a range and a period", StartValuesOf(87, {{86, 101}, {87, 120}, {88, 5}}), {101, 120, 5}},
        // order, from, to, pending, kind
        {"88 by owner, pending, payments", StartValuesOf(88, {{91, 1}, {2, d1}, {3, d9}, {75, 1}, {92, 2}}), {1, d1, d9, 1, 2}},
        {"88 nothing chosen", StartValuesOf(88, {{91, -1}, {92, -1}}), {-1, 0, 0, 0, -1}},
        // from, to, order, owner
        {"92 an owner", StartValuesOf(92, {{2, d1}, {3, d9}, {98, 0}, {97, 500}}), {d1, d9, 0, 500}},
        {"92 by owner", StartValuesOf(92, {{2, d1}, {3, d9}, {98, 1}}), {d1, d9, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartCuentasOf(c.values), c.expected);
    }
}
