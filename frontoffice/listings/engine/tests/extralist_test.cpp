// The extras of a stay: base, VAT and total of each charge with VAT included or not, the room's
// title without its column, and which totals lines follow the separator.
#include "frontoffice/listings/engine/extralist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

namespace {

class TExtraListTest : public ListingTest {
protected:
    // VAT class 1 at 7 %; code 7 priced without VAT, code 8 with VAT included. Booking 500: room
    // 101 "Cena" of 107 (cents) with VAT included, not invoiced; room 102 "Vino" of 107 without VAT,
    // invoiced on 2600001 C.
    void SetUp() override
    {
        ListingTest::SetUp();
        SetIvaClase1(7);
        for (const auto& [codigo, incluido] : {std::pair{7, false}, std::pair{8, true}}) {
            CE_RECORD ce{};
            ce.Numero = codigo;
            ce.IvaIncluido = incluido;
            ce.ClaseIva = 1;
            StoreTableRecord("CEXTRA", ce);
        }
        ExtraDeEstancia(101, 8, "Cena", 0);
        ExtraDeEstancia(102, 7, "Vino", 2600001);
    }
    static void ExtraDeEstancia(int32_t habitacion, int32_t codigo, const char* texto, int32_t factura)
    {
        TDbIndex& ix = DbCatalog().Index("FXREFE");
        ix.Clear();
        FX_RECORD& fx = ix.Rec<FX_RECORD>();
        fx.Estado = ' ';
        fx.FX_LOCALIZADOR = 500;
        fx.FX_FECHA = Day(12, 12, 2026);
        fx.FX_CUENTA = codigo;
        ASSERT_TRUE(fx.FX_CONCEPTO.SetText(texto));
        fx.FX_HABITACION = habitacion;
        fx.FX_IMPORTE = 107;  // in cents, as the amounts are kept
        fx.FX_CANTIDAD = 1;
        fx.FX_PRECIO = 107;
        fx.FX_FACTURA = factura;
        fx.FX_SERIE = factura != 0 ? 'C' : ' ';
        ASSERT_TRUE(ix.Add());
    }
    std::vector<std::string> Extras(int32_t habitacion)
    {
        TExtraList l;
        l.Habitacion = habitacion;
        l.Localizador = 500;
        l.Nombre = "Núñez Peña";
        std::vector<std::string> lines = RunPrinted(l);
        EXPECT_TRUE(l.Preview());
        return lines;
    }
    static std::vector<std::string> Totales(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.find("Total extras") != std::string::npos) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(TExtraListTest, EachChargeShowsItsBaseVatAndTotalAndBothTotalsFollow)
{
    const std::vector<std::string> lines = Extras(0);
    EXPECT_THAT(lines, Contains("Extras Núñez Peña"));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("Hab."), HasSubstr("Concepto"), HasSubstr("I.V.A."))));
    EXPECT_THAT(lines, Contains(MatchesRegex("12-12-2026 +101 Cena +1 +1,07 +1,00 +0,07 +1,07 *")));
    EXPECT_THAT(lines, Contains(MatchesRegex("12-12-2026 +102 Vino +1 +1,07 +1,07 +0,07 +1,14 +2600001C *")));
    EXPECT_THAT(Totales(lines), ElementsAre(MatchesRegex(" +Total extras +2,07 +0,14 +2,21 *"),
                                            MatchesRegex(" +Total extras pendientes +1,00 +0,07 +1,07 *")));
}

TEST_F(TExtraListTest, ARoomHasItsTitleWithoutTheRoomColumnAndOnlyTheTotalsThatApply)
{
    // Nothing of room 101 is invoiced: both totals show the same values.
    const std::vector<std::string> pendiente = Extras(101);
    EXPECT_THAT(pendiente, Contains("Extras habitacion 101 Núñez Peña"));
    EXPECT_THAT(pendiente, Contains(AllOf(HasSubstr("Concepto"), Not(HasSubstr("Hab.")))));
    EXPECT_THAT(pendiente, Not(Contains(HasSubstr("Vino"))));
    EXPECT_THAT(Totales(pendiente), ElementsAre(MatchesRegex(" +Total extras +1,00 +0,07 +1,07 *"),
                                                MatchesRegex(" +Total extras pendientes +1,00 +0,07 +1,07 *")));
    // Everything of room 102 is: only "Total extras", right after the separator.
    const std::vector<std::string> facturado = Extras(102);
    ASSERT_GE(facturado.size(), 2u);
    EXPECT_THAT(facturado.back(), MatchesRegex(" +Total extras +1,07 +0,07 +1,14 *"));
    EXPECT_THAT(facturado[facturado.size() - 2], testing::StartsWith("-----"));
    EXPECT_THAT(Totales(facturado), testing::SizeIs(1));
}
