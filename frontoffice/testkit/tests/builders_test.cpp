/*
 * Stores records made by the kit's builders and reads them back through the catalogue's indexes. A
 * lookup clears the index's cursor, puts the key fields into its record buffer and calls Find,
 * after which the same buffer holds the stored record. Add returns the record number, or 0 when
 * the record was not stored.
 */
#include "frontoffice/testkit/builders.h"

#include <gtest/gtest.h>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

class BuildersTest : public FrontOfficeTest {};

TEST_F(BuildersTest, DayCountsFromTheFirstOfJanuary1980)
{
    EXPECT_EQ(Day(1, 1, 1980), 1);
    // January's 31 days, February's 29 and the first of March make 31 + 29 + 1 = 61.
    EXPECT_EQ(Day(1, 3, 1980), 61);  // 1980 was a leap year
    EXPECT_THROW(Day(29, 2, 2026), std::invalid_argument);
}

TEST_F(BuildersTest, ABookingIsFoundByItsLocatorWithTheFieldsItWasBuiltWith)
{
    // Set before the booking is built, since its Creacion is expected to be this day.
    SetToday(Day(14, 12, 2026));
    const int32_t recno = Add(Booking(1001, Day(20, 12, 2026)));
    ASSERT_NE(recno, 0);
    auto& egre = DbCatalog().Index("EGRE");
    egre.Clear();
    egre.Rec<EG_RECORD>().Localizador = 1001;
    ASSERT_TRUE(egre.Find());
    const EG_RECORD& eg = egre.Rec<EG_RECORD>();
    EXPECT_EQ(egre.RecNo, recno);
    EXPECT_EQ(eg.Nombre.Text(), "Núñez Peña");
    EXPECT_EQ(+eg.Llegada, Day(20, 12, 2026));
    EXPECT_EQ(+eg.Salida, Day(21, 12, 2026));  // one night
    EXPECT_EQ(+eg.Creacion, Day(14, 12, 2026));
    EXPECT_EQ(eg.TipoTarifa, 'P');
}

TEST_F(BuildersTest, ClientsAgenciesAndInvoicesAreFoundThroughTheirKeys)
{
    ASSERT_NE(Add(Client(7, "García", "Ana", "X1234567L")), 0);
    ASSERT_NE(Add(Agency(3, "Viajes Ibéricos")), 0);
    ASSERT_NE(Add(Invoice(2600001, 'C', Day(31, 12, 2026), 12345, 1001)), 0);

    auto& cldni = DbCatalog().Index("CLDNI");
    cldni.Clear();
    ASSERT_TRUE(cldni.Rec<CL_RECORD>().Documento.SetText("X1234567L"));
    ASSERT_TRUE(cldni.Find());
    EXPECT_EQ(+cldni.Rec<CL_RECORD>().Numero, 7);
    EXPECT_EQ(cldni.Rec<CL_RECORD>().Apellido1.Text(), "García");

    auto& agnombre = DbCatalog().Index("AGNOMBRE");
    agnombre.Clear();
    ASSERT_TRUE(agnombre.Rec<AG_RECORD>().Nombre.SetText("Viajes Ibéricos"));
    ASSERT_TRUE(agnombre.Find());
    EXPECT_EQ(+agnombre.Rec<AG_RECORD>().Numero, 3);

    auto& fanumero = DbCatalog().Index("FANUMERO");
    fanumero.Clear();
    // Both Numero and Serie are filled in before Find; Clear has emptied the buffer, so a field
    // left out would be searched for as blank.
    fanumero.Rec<FA_RECORD>().Numero = 2600001;
    fanumero.Rec<FA_RECORD>().Serie = 'C';
    ASSERT_TRUE(fanumero.Find());
    const FA_RECORD& fa = fanumero.Rec<FA_RECORD>();
    EXPECT_EQ(+fa.Localizador, 1001);
    EXPECT_EQ(+fa.Total, 12345);
    // Nothing is paid yet: the whole total is pending and the flag ConPendiente is 1.
    EXPECT_EQ(+fa.Pendiente, 12345);
    EXPECT_EQ(+fa.ConPendiente, 1);
}

TEST_F(BuildersTest, AddFailsWithTheCursorsMessageWhenTheKeyIsTaken)
{
    ASSERT_NE(Add(Booking(5, Day(1, 6, 2026))), 0);
    // The day differs but the locator is 5 again, and that alone makes the key a duplicate.
    EXPECT_EQ(Add(Booking(5, Day(2, 6, 2026))), 0);  // EGRE is unique
    // Exactly one message: the first Add reported nothing and the refused one reported once.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("añadiendo registro ENGRUPO"), std::string::npos) << Messages()[0];
}

}  // namespace
