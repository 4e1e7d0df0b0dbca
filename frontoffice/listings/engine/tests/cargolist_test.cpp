// The charges listings by extra account (VAT taken off included prices, the invoice cell, the
// totals lines, one day or a period) and the room production of the live rack.
#include "frontoffice/listings/engine/cargolist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// VAT class 4 at 16 %. Accounts: 5 "Minibar" and 6 "Bar" with VAT included, of class 4 and 0;
// 7 "Teléfono" without VAT. Charges of 10-12-2026: 1160 each on 5 (invoiced, 2600003 C) and 6
// (not invoiced), +500 and -500 on 7; of 11-12-2026: 232 on 5.
class CargoListTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        TSyncTable& tiva = SyncCatalog().Table("TIVA");
        ASSERT_TRUE(tiva.Find(1));
        // The percentages are indexed from 0, so class 4 is element 3. Find has to come first, as
        // Update writes back the row it placed in the buffer.
        tiva.Rec<TV_RECORD>().Porcentaje[3] = 16;
        ASSERT_EQ(tiva.Update(), 0);
        CargoCuenta(5, "Minibar", 1, 4);
        // VAT is marked as included but the class is 0, so there is no rate to take off and the
        // charge stays at 11,60.
        CargoCuenta(6, "Bar", 1, 0);
        CargoCuenta(7, "Teléfono", 0, 4);
        Cargo(5, Day(10, 12, 2026), 1160, 2600003);
        Cargo(6, Day(10, 12, 2026), 1160, 0);
        Cargo(7, Day(10, 12, 2026), 500, 0);
        Cargo(7, Day(10, 12, 2026), -500, 0);
        Cargo(5, Day(11, 12, 2026), 232, 0);
    }
    void CargoCuenta(int32_t numero, const char* nombre, uint8_t incluido, int16_t clase)
    {
        CE_RECORD ce{};
        ce.Numero = numero;
        (void)ce.Descripcion.SetText(nombre);
        ce.IvaIncluido = incluido;
        ce.ClaseIva = clase;
        StoreTableRecord("CEXTRA", ce);
    }
    // The record is written straight through the index, without a booking behind it. Clear comes
    // first so that no field of the previous charge is carried over in the shared buffer.
    static void Cargo(int32_t cuenta, uint16_t fecha, int32_t importe, int32_t factura)
    {
        TDbIndex& ix = DbCatalog().Index("FXACFE");
        ix.Clear();
        FX_RECORD& fx = ix.Rec<FX_RECORD>();
        fx.Estado = ' ';
        // Ties the locator to the account, so the expected rows can be told apart: account 5 shows
        // 705.
        fx.FX_LOCALIZADOR = 700 + cuenta;
        fx.FX_FECHA = fecha;
        fx.FX_CUENTA = cuenta;
        ASSERT_TRUE(fx.FX_CONCEPTO.SetText("Cargo " + std::to_string(cuenta)));
        fx.FX_HABITACION = 101;
        fx.FX_IMPORTE = importe;
        fx.FX_CANTIDAD = 1;
        // With a quantity of 1 the price equals the amount, so a difference between the two cells
        // in the listing can come only from the VAT.
        fx.FX_PRECIO = importe;
        fx.FX_FACTURA = factura;
        // An invoiced charge shows number and series joined, as in 2600003C; with invoice 0 the
        // cell is empty.
        fx.FX_SERIE = factura != 0 ? 'C' : ' ';
        ASSERT_TRUE(ix.Add());
    }
};

TEST_F(CargoListTest, ChargesAreListedNetOfIncludedVatWithTheirInvoiceAndTotals)
{
    TCargoList l;
    l.SetListing(10);
    // Equal bounds make it a single day, which leaves out the 2,32 charged on the 11th and drops
    // the date column.
    l.FDesde = l.FHasta = Day(10, 12, 2026);
    const std::string file = RunToFile(l);
    // For account 5, 11,60 with 16 % included gives 11,60 / 1,16 = 10,00 as the amount, while the
    // price cell keeps the gross 11,60. The total adds up the net amounts. The charges of account
    // 7, 5,00 and -5,00, cancel out, and no total line follows them.
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(file)),
                ElementsAre("Hab.|Localizador|Concepto|Cantidad|Precio|Importe|Factura", "101|705|Cargo 5|1|11,60|10,00|2600003C",
                            "||TOTAL Minibar|1||10,00|", "101|706|Cargo 6|1|11,60|11,60|", "||TOTAL Bar|1||11,60|",
                            "101|707|Cargo 7|1|5,00|5,00|", "101|707|Cargo 7|1|-5,00|-5,00|"));
}

// The period's title and "Fecha" column, and the accounts walked.
TEST_F(CargoListTest, OneDayDropsTheDateColumnAndPeriodsKeepIt)
{
    struct Caso {
        int32_t listado;
        uint16_t desde, hasta;
        // Account 0 takes in every account. The last case asks for account 5 alone and finds its
        // two charges, one on each day.
        int32_t cuenta;
        std::string titulo;
        bool conFecha;
        size_t cargos;
    };
    for (const Caso& c :
         {Caso{10, Day(10, 12, 2026), Day(10, 12, 2026), 0, "L I S T A D O   D E   C A R G O S   10-12-26", false, 4},
          Caso{37, Day(11, 12, 2026), Day(11, 12, 2026), 0, "L I S T A D O   D E   C A R G O S   11-12-26", false, 1},
          Caso{37, Day(10, 12, 2026), Day(11, 12, 2026), 0, "L I S T A D O   D E   C A R G O S   desde 10-12-26 hasta 11-12-26",
               true, 5},
          Caso{37, Day(10, 12, 2026), Day(11, 12, 2026), 5, "L I S T A D O   D E   C A R G O S   desde 10-12-26 hasta 11-12-26",
               true, 2}}) {
        SCOPED_TRACE(c.titulo + " " + std::to_string(c.cuenta));
        TCargoList l;
        l.SetListing(c.listado);
        l.FDesde = c.desde;
        l.FHasta = c.hasta;
        l.FCuenta = c.cuenta;
        const std::vector<std::string> lines = RunPrinted(l);
        EXPECT_THAT(lines, Contains(HasSubstr(c.titulo)));
        size_t cargos = 0, conFecha = 0;
        for (const std::string& line : lines) {
            // Matches the concept of each charge line; the title is spelled with spaced capitals
            // and the total lines carry the account's name, so neither is counted.
            if (line.find("Cargo ") != std::string::npos) ++cargos;
            // Both words are required so that only the column heading counts. The check below asks
            // for more than 0, not exactly 1, so a heading repeated on further pages does no harm.
            if (line.find("Fecha") != std::string::npos && line.find("Localizador") != std::string::npos) ++conFecha;
        }
        EXPECT_EQ(cargos, c.cargos);
        EXPECT_EQ(conFecha > 0, c.conFecha);
    }
}

// Only the rack's occupied rooms, with the header's agency and stay; the business date titles it.
TEST_F(CargoListTest, RoomProductionListsTheOccupiedRoomsOfTheRack)
{
    // Room 102 gets no locator in the rack, which is why it must be missing from the listing.
    for (int32_t hab : {101, 102, 103}) AddHabitacion(hab, 1);
    EG_RECORD eg = Booking(0, Day(12, 12, 2026), Day(16, 12, 2026), "Perez");
    eg.Agencia = 12;
    const int32_t loc = SaveBooking(eg, {});
    ASSERT_NE(loc, 0);
    TSyncTable& rack = SyncCatalog().Table("HABRACK");
    // Room 101 points to the saved booking and 103 to a locator this test never saves. Room 103 is
    // still listed, with the guests and name held in the rack, but its agency and stay cells are
    // empty.
    for (const auto& [hab, localizador] : {std::pair{101, loc}, std::pair{103, 99999}}) {
        ASSERT_TRUE(rack.Find(hab));
        HR_RECORD& hr = rack.Rec<HR_RECORD>();
        hr.HR_LOCALIZADOR = localizador;
        hr.HR_PERSONAS = 2;
        (void)hr.HR_NOMBRE.SetText(hab == 101 ? "Perez" : "Sin reserva");
        ASSERT_EQ(rack.Update(), 0);
    }
    TProdHab l;
    const std::string file = RunToFile(l);
    // Nothing in the test sets FFecha; after the run it holds the business date.
    EXPECT_EQ(l.FFecha, Day(14, 12, 2026));
    // The untitled column holds the agency number, 12. The cell under "Agencia" is blank, no
    // agency 12 having been added here, and the last three cells are blank in both rows.
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(file)),
                ElementsAre("Hab|Pers|Cliente||Agencia|Llegada|Salida|Reg|Hoy|Acumulada",
                            "101|2|Perez|12||12-12-2026|16-12-2026|||", "103|2|Sin reserva|||||||"));
    // The title is checked on a printed run because the file output starts directly with the
    // column headings.
    TProdHab impreso;
    const std::vector<std::string> lines = RunPrinted(impreso);
    EXPECT_THAT(lines, Contains(HasSubstr("P R O D U C C I O N   P O R   H A B I T A C I O N   14-12-26")));
}

}  // namespace
