/*
 * Checks which optional pages PaginasDebidas grants for a set of conditions, and the wording of
 * the page text tables. A case starts from a stay built by Estancia, switches on the conditions it
 * needs on a copy, and Debida picks the one page under test out of the result. Days are small
 * plain numbers set against a today of 102, and no fixture is needed because the conditions come
 * in as a value.
 */
#include "frontoffice/stay/resdetpaginas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using P = PaginaResDet;

CondicionesPaginas Estancia(uint16_t llegada, uint16_t salida, uint16_t hoy)
{
    // Whatever is not set below keeps the struct's own default; rows such as "roominglist off" and
    // "internet only with the mark" rely on those options starting switched off.
    CondicionesPaginas c;
    c.llegada = llegada;
    c.salida = salida;
    c.hoy = hoy;
    // With the house's own agency kObsContrato is not due; the "contract notes" row clears this
    // flag to get it.
    c.agenciaPropia = true;
    return c;
}

// at() checks the index, so a page beyond the end of the result throws and fails the test instead
// of reading outside it.
bool Debida(const CondicionesPaginas& c, P p) { return PaginasDebidas(c).at(static_cast<std::size_t>(p)); }

TEST(ResDetPaginas, ConditionsTable)
{
    struct Caso {
        const char* nombre;
        CondicionesPaginas c;
        P pagina;
        bool debida;
    };
    // Takes the conditions by value, so a row changes its own copy and enCurso, futura and diaUso
    // stay as they are for the other rows.
    auto con = [](CondicionesPaginas c, auto cambio) {
        cambio(c);
        return c;
    };
    const CondicionesPaginas enCurso = Estancia(100, 105, 102);
    const CondicionesPaginas futura = Estancia(110, 115, 102);
    // Arrival and departure on the same day leave no night, so neither rooms nor roominglist is
    // due, even with its option on.
    const CondicionesPaginas diaUso = Estancia(102, 102, 102);
    // Where a page needs two conditions, rows try them apart and together: for futura a prepago of
    // 5000 alone gives no invoices, facturasPrepagos alone gives none, both give the page.
    const std::vector<Caso> casos = {
        {"stay in progress gets rooms", enCurso, P::kHabitaciones, true},
        {"day use gets no rooms", diaUso, P::kHabitaciones, false},
        {"day use under pre-assignment gets no rooms", con(Estancia(105, 105, 102), [](auto& c) { c.preAsignacion = true; }),
         P::kHabitaciones, false},
        {"future arrival without pre-assignment", futura, P::kHabitaciones, false},
        {"future arrival with pre-assignment", con(futura, [](auto& c) { c.preAsignacion = true; }), P::kHabitaciones, true},
        {"past stay", Estancia(90, 95, 102), P::kHabitaciones, false},
        {"roominglist off", enCurso, P::kRoominglist, false},
        {"roominglist in progress", con(enCurso, [](auto& c) { c.roominglist = true; }), P::kRoominglist, true},
        {"roominglist day use", con(diaUso, [](auto& c) { c.roominglist = true; }), P::kRoominglist, false},
        {"roominglist past needs historic rack", con(Estancia(90, 95, 102), [](auto& c) { c.roominglist = true; }),
         P::kRoominglist, false},
        {"roominglist past with historic rack",
         con(Estancia(90, 95, 102), [](auto& c) { c.roominglist = c.rackHistorico = true; }), P::kRoominglist, true},
        {"roominglist future with pre-assignment", con(futura, [](auto& c) { c.roominglist = c.preAsignacion = true; }),
         P::kRoominglist, true},
        {"invoices from the arrival on", enCurso, P::kFacturas, true},
        {"no invoices before the arrival", futura, P::kFacturas, false},
        {"prepayment invoices need the option", con(futura, [](auto& c) { c.prepago = 5000; }), P::kFacturas, false},
        {"prepayment invoices", con(futura, [](auto& c) { c.prepago = 5000, c.facturasPrepagos = true; }), P::kFacturas, true},
        {"prepayment option without prepayment", con(futura, [](auto& c) { c.facturasPrepagos = true; }), P::kFacturas, false},
        {"internet only with the mark", enCurso, P::kInternet, false},
        {"internet mark", con(enCurso, [](auto& c) { c.internet = true; }), P::kInternet, true},
        {"guests detail only with multiple occupancy", enCurso, P::kDetalleClientes, false},
        {"guests detail", con(enCurso, [](auto& c) { c.ocupacionMultiple = true; }), P::kDetalleClientes, true},
        {"contract notes only for an outside agency", enCurso, P::kObsContrato, false},
        {"contract notes", con(enCurso, [](auto& c) { c.agenciaPropia = false; }), P::kObsContrato, true},
        {"notes memo with the option", con(enCurso, [](auto& c) { c.memo = true; }), P::kObservaciones, true},
        {"log", con(enCurso, [](auto& c) { c.log = true; }), P::kLog, true},
        {"card always", diaUso, P::kTarjeta, true},
        {"extras always", diaUso, P::kExtras, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Debida(c.c, c.pagina), c.debida);
    }
}

TEST(ResDetPaginas, TextsAreCaptionBarHint)
{
    // The caption stands before the bar and the hint after it; a text without a bar, such as
    // "Roominglist", has no hint. The optional texts are indexed by the page's enumerator, so the
    // two orders must change together.
    EXPECT_EQ(std::string(kTextosPaginasFijas[0]), "Cliente|Datos del cliente");
    EXPECT_EQ(std::string(kTextosPaginasOpcionales[static_cast<int>(P::kPaqDesc)]), "Paq / Desc|Paquetes y descuentos");
    EXPECT_EQ(std::string(kTextosPaginasOpcionales[static_cast<int>(P::kRoominglist)]), "Roominglist");
}

}  // namespace
