// The cash collection forecast: the cash bookings leaving each day valued up to it, less their
// prepayment and ordinary invoices; days without records, other payment marks, headers that
// cannot be read, and the columns of listing 80 while the listing runs as 59.
#include "frontoffice/listings/engine/previsioncontado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/listdef.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;

namespace {

// Room type 1 at 10000 a night (group 4) and breakfast (group 3). Cash bookings: P1 14-12 to
// 16-12 with a prepayment of 5000, an ordinary invoice of 3000 and a prepayment invoice of 5000;
// P3 uses a room on 15-12 with two breakfasts at 500; P4 14-12 to 17-12 with a prepayment of
// 50000. P2 (14-12 to 16-12) is billed on credit; a departure record of 16-12 has no header.
class PrevisionContadoTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        AddTipoHabitacion(1, 2);
        for (int32_t hab : {101, 102, 103, 104}) AddHabitacion(hab, 1);
        for (int32_t clave : {1, 2, 3}) {
            CO_RECORD co{};
            co.Numero = clave;
            co.Plazas[0] = CoPlaza{1, 4, {}};
            co.Plazas[1] = CoPlaza{51, 3, {}};
            StoreTableRecord("CONTA", co);
        }
        const ConceptSlot habitacion{1, 1, 10000, 0, 0}, desayunos{51, 2, 500, 0, 0};
        const int32_t p1 = PrevReserva(Day(14, 12, 2026), Day(16, 12, 2026), 'O', 5000, habitacion);
        PrevReserva(Day(14, 12, 2026), Day(16, 12, 2026), 'R', 0, habitacion);
        PrevReserva(Day(15, 12, 2026), Day(15, 12, 2026), 'O', 0, desayunos);
        PrevReserva(Day(14, 12, 2026), Day(17, 12, 2026), 'O', 50000, habitacion);
        PrevFactura(2600011, p1, 3000, 0);
        PrevFactura(2600012, p1, 5000, 1);
        TDbIndex& ix = DbCatalog().Index("EDFETI");
        ix.Clear();
        ED_RECORD& ed = ix.Rec<ED_RECORD>();
        ed.Estado = ' ';
        ed.Localizador = 888888;
        ed.Fecha = Day(16, 12, 2026);
        ed.TipoDia = 3;
        ASSERT_TRUE(ix.Add());
    }
    int32_t PrevReserva(uint16_t llegada, uint16_t salida, char formaPago, int32_t prepago, const ConceptSlot& slot)
    {
        EG_RECORD h = Booking(0, llegada, salida);
        h.FormaPago = formaPago;
        h.Prepago = prepago;
        ED_RECORD d{};
        d.Personas = 2;
        d.Conceptos[0] = slot;
        std::vector<ED_RECORD> dias;
        for (uint32_t f = llegada; f <= salida; ++f) {
            d.Fecha = static_cast<uint16_t>(f);
            dias.push_back(d);
        }
        const int32_t loc = SaveBooking(h, dias);
        EXPECT_NE(loc, 0);
        return loc;
    }
    static void PrevFactura(int32_t numero, int32_t localizador, int32_t neto, uint8_t prepago)
    {
        TDbIndex& ix = DbCatalog().Index("FARE");
        ix.Clear();
        FA_RECORD& fa = ix.Rec<FA_RECORD>();
        fa.Estado = ' ';
        fa.Numero = numero;
        fa.Serie = 'C';
        fa.Localizador = localizador;
        fa.Neto = neto;
        fa.EsPrepago = prepago;
        fa.Fecha = Day(14, 12, 2026);
        ASSERT_TRUE(ix.Add());
    }
};

TEST_F(PrevisionContadoTest, CashBookingsCountOnTheirDepartureDayLessPrepaymentAndInvoices)
{
    TPrevisionContadoList l;
    l.SetListing(59);
    l.FDesde = Day(13, 12, 2026);
    l.FHasta = Day(18, 12, 2026);
    ListingBar bar;
    l.SetProgressBar(&bar);
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))),
                ElementsAre("Fecha|Producción|Prepago|Prev. cobro", "14-12-2026|0,00|0,00|0,00", "15-12-2026|10,00|0,00|10,00",
                            "16-12-2026|200,00|50,00|120,00", "17-12-2026|300,00|500,00|-200,00", "|510,00|550,00|-70,00"));
    EXPECT_EQ(l.ListingNumber(), 59);
    EXPECT_EQ(bar.Steps.front(), "max 6");
}

// Listing 80's saved choice gives the columns; a period without records still has its totals.
TEST_F(PrevisionContadoTest, TheColumnsAreListing80sChoiceAndTheTotalsAlwaysGoOut)
{
    TSyncTable& t = SyncCatalog().Table("LISTDEF");
    LF_RECORD rec{};
    rec.Numero = kListadoPrevisionContado;
    const std::array<int32_t, 25> ids{41, 111};
    std::memcpy(&rec.Columnas, ids.data(), sizeof ids);
    StoreTableRecord("LISTDEF", rec);
    ASSERT_TRUE(t.Find(kListadoPrevisionContado));
    TPrevisionContadoList l;
    l.SetListing(59);
    l.FDesde = Day(1, 1, 2027);
    l.FHasta = Day(31, 1, 2027);
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))), ElementsAre("Fecha|Prev. cobro", "|0,00"));
}

}  // namespace
