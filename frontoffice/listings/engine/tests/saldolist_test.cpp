// The balance listings on stored bookings: the bookings each mode takes on its dates, their
// production and invoicing, the room lines of mode 0, the tolerance of mode 1, mode 3's period and
// invoice split, and the bookings left out (no-show, a header gone).
#include "frontoffice/listings/engine/saldolist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/tests/produccionfixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Bookings at 60,00 a night (room type 1, accounting line 1) around 10-10-2026.
class SaldoListTest : public ProduccionTest {
protected:
    const uint16_t d_ = Day(10, 10, 2026);

    void Estancia(int32_t loc, uint16_t llegada, uint16_t salida, int16_t agencia = 0, int16_t descuento = 0, bool noShow = false)
    {
        Reserva(
            loc, llegada, salida,
            [](int, ED_RECORD& e) {
                Slots(e, 2, {{1, 1, 6000, 0, 0}});
            },
            [&](EG_RECORD& h) {
                h.Agencia = agencia;
                h.Descuento = descuento;
                SetNoShow(h, noShow);
            });
    }
    // An invoice of the booking: its bases (class 0) and its accounting line 1 with that amount.
    static void Factura(int32_t numero, int32_t loc, uint16_t fecha, int32_t base, int16_t agencia = 0)
    {
        FA_RECORD fa = Invoice(numero, 'C', fecha, base, loc);
        fa.Agencia = agencia;
        fa.Base[0] = base;
        fa.Tipos[0] = FaTipo{1, base};
        ASSERT_NE(Add(fa), 0);
    }
    // The listing's CSV rows as "Localizador|Ag|Producido|Facturado|Saldo" (or the columns named).
    std::vector<std::string> Filas(TSaldoList& l, std::vector<std::string> columnas = {})
    {
        if (columnas.empty()) columnas = {"Localizador", "Ag", "Producido", "Facturado", "Saldo"};
        std::vector<std::string> out;
        const std::string file = RunToFile(l);
        for (const auto& row : ListingCsvRows(file)) {
            std::string s;
            for (const std::string& c : columnas) s += "|" + (row.count(c) ? row.at(c) : "?");
            out.push_back(s.substr(1));
        }
        return out;
    }
};

}  // namespace

// Modes 0 and 2 on a date: the bookings that arrive or stay over it with their production up to
// it, not those leaving that day; mode 0 adds a line per room of the extras (rooms ascending)
// that leaves the totals as they were.
TEST_F(SaldoListTest, PendingAtADateTakesArrivalsAndStaysWithRoomLinesOnlyInModeZero)
{
    Estancia(11, d_, d_ + 2);                     // kind 1 on D: one night up to D
    Estancia(12, d_ - 2, d_ + 3);                 // kind 2: three nights
    Estancia(13, d_ - 2, d_);                     // kind 3: not listed
    Estancia(14, d_, d_);                         // kind 4: not listed
    Extra(12, d_ - 1, kExtraSinClase, 400, 105);  // VAT included without class: as it is
    Extra(12, d_, kExtraSinClase, 250, 103);
    Extra(12, d_, kExtraSinClase, 0, 104);       // annulled: no room line
    Extra(12, d_ + 1, kExtraSinClase, 99, 102);  // after D
    struct Caso {
        int32_t modo, listado;
        std::vector<std::string> filas;
    };
    for (const Caso& c : {Caso{0,
                               23,
                               {"11|0|60,00|0,00|60,00", "12|0|186,50|0,00|186,50", "|103|2,50|0,00|2,50", "|105|4,00|0,00|4,00",
                                "||246,50|0,00|246,50"}},
                          Caso{2, 23, {"11|0|60,00|0,00|60,00", "12|0|186,50|0,00|186,50", "||246,50|0,00|246,50"}}}) {
        SCOPED_TRACE(c.modo);
        TSaldoList l;
        l.Modo = c.modo;
        l.Fecha = d_;
        int64_t resultado = -1;
        l.Resultado = &resultado;
        l.SetListing(c.listado);
        EXPECT_EQ(Filas(l), c.filas);
        EXPECT_TRUE(l.Completed());
        EXPECT_EQ(resultado, 24650);
        EXPECT_EQ(l.HastaFecha, d_);
    }
}

// A read that fails in the listing (the days' walk, a header, the booking's load, its extras) is
// not "nothing there": the listing stops, not completed, no total handed back, and the operator is
// told once.
TEST_F(SaldoListTest, AFailedReadStopsTheListingSayingSo)
{
    Estancia(11, d_, d_ + 2);
    Estancia(12, d_ - 2, d_ + 3);
    Extra(12, d_, kExtraSinClase, 250, 103);
    for (const auto& [file, nth] : std::vector<std::pair<const char*, int>>{
             {"ENDIA", 1}, {"ENDIA", 3}, {"ENGRUPO", 1}, {"ENGRUPO", 2}, {"EXTRAS", 1}, {"EXTRAS", 2}}) {
        SCOPED_TRACE(std::string(file) + " " + std::to_string(nth));
        ClearMessages();
        TSaldoList l;
        l.Modo = 0;
        l.Fecha = d_;
        int64_t resultado = -1;
        l.Resultado = &resultado;
        l.SetListing(23);
        FailNthRead(nth, file);
        (void)Filas(l);
        FailNthRead(0);
        EXPECT_FALSE(l.Completed());
        EXPECT_EQ(resultado, -1);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_THAT(Messages()[0], testing::HasSubstr("(error 9020); el listado no se ha completado"));
    }
}

// Mode 1: bookings leaving in the period, listed when their balance is above the tolerance (the
// invoices by their accounting lines); D is the sum of the listed balances.
TEST_F(SaldoListTest, DifferencesListOnlyBalancesAboveTheTolerance)
{
    Estancia(21, d_, d_ + 1);      // leaves in the period: 60,00 produced
    Estancia(22, d_, d_ + 2);      // 120,00
    Estancia(23, d_ - 1, d_ + 9);  // leaves after the period
    Factura(2600001, 21, d_, 6000 - 10);
    Factura(2600002, 22, d_, 12000 - 11);
    TSaldoList l;
    l.Modo = TSaldoList::kDiferencias;
    l.DesdeFecha = d_;
    l.HastaFecha = d_ + 3;
    l.Tolerancia = 10;
    int64_t resultado = -1;
    l.Resultado = &resultado;
    l.SetListing(24);
    EXPECT_THAT(Filas(l), ElementsAre("22|0|120,00|119,89|0,11", "||120,00|119,89|0,11"));
    EXPECT_EQ(resultado, 11);
}

// Mode 1 also takes a booking by its hall booking on its departure day, and a booking leaving in
// the period with room days and a hall booking that day only once.
TEST_F(SaldoListTest, DifferencesTakeHallBookingsOnTheDepartureDayOnce)
{
    const auto salon = [](int32_t loc, uint16_t fecha) {
        OwnCursor sr("SRREFE");
        sr->Clear();
        SR_RECORD& s = sr->Rec<SR_RECORD>();
        s.Estado = ' ';
        s.Localizador = loc;
        s.Fecha = fecha;
        s.Personas = 20;
        ASSERT_TRUE(sr->Add());
    };
    ASSERT_NE(Add(Booking(81, d_, d_ + 1)), 0);  // halls only: nothing produced
    salon(81, d_ + 1);
    Factura(2600001, 81, d_, 500);
    ASSERT_NE(Add(Booking(82, d_, d_ + 2)), 0);
    salon(82, d_ + 1);  // not its departure
    Factura(2600002, 82, d_, 700);
    Estancia(83, d_, d_ + 1);
    salon(83, d_ + 1);
    TSaldoList l;
    l.Modo = TSaldoList::kDiferencias;
    l.DesdeFecha = d_;
    l.HastaFecha = d_ + 3;
    l.Tolerancia = 10;
    l.SetListing(24);
    EXPECT_THAT(Filas(l), ElementsAre("83|0|60,00|0,00|60,00", "81|0|0,00|5,00|-5,00", "||60,00|5,00|55,00"));
}

// Mode 3: a booking of days 10 to 20 over the period 15 to 25 is listed once with the production
// of days 15 to 20 (after the arrivals of day 15); its invoices split into the period, another period, and to another holder.
TEST_F(SaldoListTest, ProductionOfABookingInsideThePeriodWithItsInvoicesSplit)
{
    const uint16_t d10 = Day(10, 10, 2026), d15 = Day(15, 10, 2026), d20 = Day(20, 10, 2026);
    AddAgencia(7, "Viajes Sol");
    Estancia(31, d10, d20, 7, 15);           // 15 % off: 51,00 a night
    Factura(2600001, 31, d15 + 1, 1000, 7);  // in the period
    Factura(2600002, 31, d10, 2000, 7);      // another period
    Factura(2600003, 31, d15, 400, 9);       // to another holder
    Estancia(32, d15, d15 + 2, 0);
    Reserva(33, d15 + 3, d15 + 4, [](int, ED_RECORD& e) { Slots(e, 2, {{1, 1, 0, 0, 0}}); });  // nothing produced
    Factura(2600004, 33, d15 + 3, 700, 9);                                                     // only "Fact. directo": no line
    TSaldoList l;
    l.Modo = TSaldoList::kProduccion;
    l.DesdeFecha = d15;
    l.HastaFecha = Day(25, 10, 2026);
    int64_t resultado = -1;
    l.Resultado = &resultado;
    l.SetListing(53);
    EXPECT_THAT(
        Filas(l, {"Localizador", "Agencia", "Producido", "Desc", "Fact. en periodo", "Fact. otro periodo", "Fact. directo"}),
        ElementsAre("32||120,00|0%|0,00|0,00|0,00", "31|Viajes Sol|255,00|15%|10,00|20,00|4,00", "||375,00||10,00|20,00|11,00"));
    EXPECT_EQ(resultado, 37500);
}

// Left out: a no-show while "No show" is on (also its room lines), another agency, no discount
// with "Sólo redodids con desc.", and a room day whose header is gone (not the header before it).
TEST_F(SaldoListTest, NoShowsFilteredBookingsAndMissingHeadersPrintNothing)
{
    SetOpciones({69});
    Estancia(41, d_, d_ + 2, 0, 0, true);
    Extra(41, d_, kExtraSinClase, 500, 103);
    Estancia(42, d_ - 1, d_ + 2, 5, 10);  // 10 % off: 54,00 a night
    Estancia(43, d_ - 1, d_ + 2, 6);
    OwnCursor eg("EGRE");
    eg->Clear();
    eg->Rec<EG_RECORD>().Localizador = 43;
    ASSERT_TRUE(eg->Find());
    ASSERT_TRUE(eg->Delete());
    struct Caso {
        int32_t agencia;
        uint8_t soloDescuento;
        std::vector<std::string> filas;
    };
    for (const Caso& c : {Caso{0, 0, {"42|5|108,00|0,00|108,00", "||108,00|0,00|108,00"}}, Caso{6, 0, {}},
                          Caso{5, 1, {"42|5|108,00|0,00|108,00", "||108,00|0,00|108,00"}}}) {
        SCOPED_TRACE(c.agencia);
        TSaldoList l;
        l.Modo = TSaldoList::kPendiente;
        l.Fecha = d_;
        l.Agencia = c.agencia;
        l.SoloDescuento = c.soloDescuento;
        int64_t resultado = -1;
        l.Resultado = &resultado;
        l.SetListing(23);
        EXPECT_EQ(Filas(l), c.filas);
        EXPECT_EQ(resultado, c.filas.empty() ? -1 : 10800);  // no total: left as it was
    }
}
