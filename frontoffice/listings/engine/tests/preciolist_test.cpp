// The price period list: the agency block, the blank line after the remarks, vouchers, seasons
// sharing one line, and a period linked to another agency's prices.
#include "frontoffice/listings/engine/preciolist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::Contains;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

namespace {

// Checks two listings against a small database filled by each test. The price period tests build a
// period in memory, store it and its segment prices, then run the listing and look at the printed
// lines and the third heading. The room price tests save bookings and compare the cells written to
// a file, or call the discount calculation directly. Period and details must be stored before the
// listing runs, and a detail must be built from the same period record, whose type, number and end
// date it copies.
class PreciosListTest : public ListingTest {
protected:
    static PrRecord PrecioPeriodo(int16_t agencia, int16_t vinculada = 0, uint8_t iva = 0)
    {
        PrRecord pr{};
        pr.Estado = ' ';
        pr.Tipo = 'A';
        pr.Numero = agencia;
        pr.Desde = Day(1, 1, 2027);
        pr.Hasta = Day(31, 3, 2027);
        pr.AgenciaVinculada = vinculada;
        pr.IvaIncluido = iva;
        return pr;
    }
    // Stores the period as it stands, so a test sets remarks, dates and flags before this call.
    // The whole record is assigned, which is why no Clear is needed first.
    static void AddPrecioPeriodo(const PrRecord& pr)
    {
        TDbIndex& ix = DbCatalog().Index("PRAGFE");
        ix.Rec<PrRecord>() = pr;
        ASSERT_TRUE(ix.Add());
    }
    // The segment's slots as {concept, season, price}.
    static void AddPrecioDetalle(const PrRecord& pr, char segmento, std::vector<PdEntrada> slots)
    {
        TDbIndex& ix = DbCatalog().Index("PDAGFE");
        // Only some fields are set below, so anything left in the index's record by an earlier use
        // has to go first.
        ix.Clear();
        PdRecord& pd = ix.Rec<PdRecord>();
        pd.Estado = ' ';
        pd.Tipo = pr.Tipo;
        pd.Numero = pr.Numero;
        // The detail carries the period's end date, not its start; changing Hasta on the period
        // after this call would leave the two disagreeing.
        pd.Hasta = pr.Hasta;
        pd.Segmento = segmento;
        pd.Entradas = static_cast<int16_t>(slots.size());
        for (size_t i = 0; i < slots.size(); ++i) pd.Precios[i] = slots[i];
        ASSERT_TRUE(ix.Add());
    }
    std::vector<std::string> PrecioLineas(const PrRecord& pr)
    {
        TPreciosList l;
        l.Periodo = pr;
        auto lines = RunPrinted(l);
        // The heading is read after the run and kept in the fixture because the listing is local
        // to this method; a second call overwrites it.
        titulo3_ = l.PrintList().GetHeader(3);
        return lines;
    }
    // The lines after the agency block's "C.I.F." line.
    static std::vector<std::string> TrasCif(const std::vector<std::string>& lines)
    {
        // rfind with position 0 matches only at the start of a line, so a "C.I.F." further along
        // does not count; the first match wins.
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("C.I.F.", 0) == 0) return {lines.begin() + static_cast<long>(i) + 1, lines.end()};
        // Without such a line the result is empty, so callers assert the size before indexing.
        return {};
    }
    std::string titulo3_;
};

}  // namespace

TEST_F(PreciosListTest, AgencyBlockRemarksAndSeasonsOnOneLine)
{
    AddAgencia(6, "Viajes Sur", "B66");
    PrRecord pr = PrecioPeriodo(6, 0, 1);
    AddPrecioPeriodo(pr);
    // Concept 1 has prices in seasons 1 and 3, 50,00 and 70,00, while the 10 of concept 56 is
    // expected as "10%" and not as an amount.
    AddPrecioDetalle(pr, 'G', {{1, 1, 5000}, {1, 3, 7000}, {56, 2, 10}});
    const std::vector<std::string> lines = PrecioLineas(pr);
    EXPECT_THAT(lines, Contains(MatchesRegex("Agencia +6 Viajes Sur *")));
    EXPECT_THAT(lines, Contains(MatchesRegex("Precios desde 01-01-27 hasta 31-03-27.*")));
    const std::vector<std::string> tras = TrasCif(lines);
    ASSERT_GE(tras.size(), 4u) << testing::PrintToString(lines);
    EXPECT_EQ(tras[0], "");  // after the block
    EXPECT_EQ(tras[1], "");  // no remarks: one blank line
    EXPECT_EQ(tras[2], "Precios con I.V.A. incluidos");
    std::string concepto1;
    // If no line holds "50,00" the string stays empty and the check for "70,00" fails.
    for (const std::string& s : lines)
        if (s.find("50,00") != std::string::npos) concepto1 = s;
    EXPECT_THAT(concepto1, HasSubstr("70,00"));  // seasons 1 and 3 share the line
    EXPECT_THAT(lines, Contains(HasSubstr("10%")));
    EXPECT_EQ(titulo3_, "Precios por persona");
}

TEST_F(PreciosListTest, ThreeRemarksLeaveNoBlankLineAndAVoucherAgencyCountsRooms)
{
    AddAgencia(5, "Bonos Norte", "B55", 1);
    PrRecord pr = PrecioPeriodo(5);
    (void)pr.Observaciones[0].SetText("Uno");
    (void)pr.Observaciones[1].SetText("Dos");
    (void)pr.Observaciones[2].SetText("Tres");
    AddPrecioPeriodo(pr);
    // In segment 'P' of this voucher agency the 12 is a number of rooms, so it must print as 12
    // and not as the amount 0,12.
    AddPrecioDetalle(pr, 'P', {{1, 1, 12}});
    const std::vector<std::string> lines = PrecioLineas(pr);
    const std::vector<std::string> tras = TrasCif(lines);
    ASSERT_GE(tras.size(), 6u);
    EXPECT_EQ(tras[1], "Uno");
    EXPECT_EQ(tras[3], "Tres");
    // With all three remarks filled, this line follows "Tres" directly; a blank line between them
    // would shift it to index 5.
    EXPECT_EQ(tras[4], "Agencia de talonario");
    EXPECT_EQ(tras[5], "Precios sin I.V.A.");
    // The room's line, last: the count in the first season's column.
    EXPECT_THAT(lines.back(), MatchesRegex(".* 12 *"));
    EXPECT_THAT(lines.back(), Not(HasSubstr("0,12")));
    EXPECT_EQ(titulo3_, "Precios por habitación");
}

TEST_F(PreciosListTest, ALinkedAgencysPricesVatAndDetailsArePrinted)
{
    AddAgencia(6, "Viajes Sur", "B66");
    AddAgencia(7, "Mayorista Este", "B77");
    const PrRecord propio = PrecioPeriodo(6, 7, 0);
    AddPrecioPeriodo(propio);
    // A decoy: 11,11 belongs to the agency's own period and must not appear once the period is
    // linked to agency 7.
    AddPrecioDetalle(propio, 'G', {{1, 1, 1111}});
    PrRecord ajeno = PrecioPeriodo(7, 0, 1);
    // The linked period ends a month later than the agency's own. The date is changed before both
    // stores so that period and detail agree on it.
    ajeno.Hasta = Day(30, 4, 2027);
    AddPrecioPeriodo(ajeno);
    AddPrecioDetalle(ajeno, 'A', {{51, 1, 2222}});
    const std::vector<std::string> lines = PrecioLineas(propio);
    EXPECT_THAT(lines, Contains("Agencia vinculada con agencia 7 Mayorista Este"));
    // The agency's own period has the VAT flag at 0 and the linked one at 1, so this text can only
    // come from the linked period.
    EXPECT_THAT(lines, Contains("Precios con I.V.A. incluidos"));
    EXPECT_THAT(lines, Contains(HasSubstr("22,22")));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("11,11"))));
    EXPECT_EQ(titulo3_, "Precios de servicios");
}

TEST_F(PreciosListTest, RoomPricesOfADateByTypeAndAmount)
{
    AddTipoHabitacion(2, 2, "Doble");
    AddTipoHabitacion(3, 1, "Individual");
    struct Reserva {
        int32_t loc;
        char tarifa;
        int16_t descuento;
        uint8_t tipo;
        int32_t precio;
    };
    const uint16_t fecha = Day(20, 12, 2026);
    std::vector<std::pair<std::string, std::string>> esperadas;
    // Tariff 'G' multiplies by the two persons, 5000 x 2 = 10000, and 10 % off leaves 9000; tariff
    // 'P' keeps 3333 whatever the persons. The undiscounted booking is saved first, yet its row is
    // expected second, which proves the sort by amount.
    for (const Reserva r : {Reserva{0, 'G', 0, 2, 5000}, Reserva{0, 'G', 10, 2, 5000}, Reserva{0, 'P', 0, 3, 3333}}) {
        EG_RECORD h = Booking(0, fecha, static_cast<uint16_t>(fecha + 1));
        h.TipoTarifa = r.tarifa;
        h.Descuento = r.descuento;
        ConceptSlot slot{};
        slot.Codigo = r.tipo;
        slot.Cantidad = 1;
        slot.Precio = r.precio;
        ASSERT_NE(SaveBookingDays(h, 2, {slot}), 0);
    }
    THabPreciosList l;
    l.Fecha = fecha;
    l.SetListing(kListadoPreciosHabitacion);
    const auto rows = ListingCsvLines(RunToFile(l));
    std::vector<std::vector<std::string>> cifras;
    // Skips the heading row and each row's first cell, so only the price, discount and final
    // amount are compared.
    for (size_t i = 1; i < rows.size(); ++i) cifras.push_back({rows[i].begin() + 1, rows[i].end()});
    // Type 2 per person for 2: 100,00, and 90,00 with 10 %, the lower amount first; type 3 per room.
    EXPECT_EQ(cifras, (std::vector<std::vector<std::string>>{
                          {"100,00", "10%", "90,00"}, {"100,00", "0%", "100,00"}, {"33,33", "0%", "33,33"}}));
    EXPECT_EQ(l.PrintList().GetHeader(2), "Precios por tipo de habitación 20-12-26");
}

TEST_F(PreciosListTest, RoomPriceAmountsRoundHalvesAwayFromZero)
{
    struct Caso {
        int64_t precio;
        int16_t descuento;
        int64_t importe;
    };
    // Half of 1005 is 502,5 and goes to 503, and -1005 mirrors it to -503, where rounding upwards
    // would give -502. The last case, 3000000000, does not fit in 32 bits, so the calculation has
    // to stay in 64.
    for (const Caso c : {Caso{10000, 10, 9000}, Caso{1005, 50, 503}, Caso{-1005, 50, -503}, Caso{3333, 0, 3333},
                         Caso{int64_t{3000000000}, 10, 2700000000}}) {
        EXPECT_EQ(THabPreciosList::ImporteDescontado(c.precio, c.descuento), c.importe) << c.precio;
    }
}
