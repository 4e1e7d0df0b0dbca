// "Detalle clientes": the guests of one booking, printed or written to a file, and the listing
// started by class name as the guests panel starts it.
#include "frontoffice/listings/datosadicionallist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingrun.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The booking "Grupo Norte" 14-12-2026 to 18-12-2026 with three guest links: a Spanish guest
// born before 1980 for the whole stay, a guest of an unknown nationality for two nights, and a
// link whose client 77 is gone.
class DatosAdicionalTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        EG_RECORD h = Booking(0, Day(14, 12, 2026), Day(18, 12, 2026), "Grupo Norte");
        loc_ = SaveBookingDays(h, 2, {});
        ASSERT_NE(loc_, 0);
        CL_RECORD ana = Client(1, "Zamora", "Ana", "11111111H");
        ana.Nacionalidad = static_cast<int16_t>(HomeCountryNumber());
        ana.FechaNacimiento = 65535;  // 30-12-1979
        ASSERT_NE(Add(ana), 0);
        CL_RECORD luis = Client(2, "Mora", "Luis", "X1234567L");
        luis.Nacionalidad = 9999;
        luis.FechaNacimiento = Day(2, 3, 1990);
        ASSERT_NE(Add(luis), 0);
        AddEnlace(1, 101, Day(14, 12, 2026), Day(18, 12, 2026));
        AddEnlace(2, 102, Day(15, 12, 2026), Day(17, 12, 2026));
        AddEnlace(77, 103, Day(14, 12, 2026), Day(16, 12, 2026));
    }
    void AddEnlace(int32_t cliente, int32_t habitacion, uint16_t desde, uint16_t hasta)
    {
        TDbIndex& ix = DbCatalog().Index("ELREFE");
        ix.Clear();
        EL_RECORD& el = ix.Rec<EL_RECORD>();
        el.Estado = ' ';
        el.Cliente = cliente;
        el.Localizador = loc_;
        el.Desde = desde;
        el.Hasta = hasta;
        el.Habitacion = habitacion;
        ASSERT_TRUE(ix.Add());
    }

    int32_t loc_ = 0;
};

}  // namespace

// Each guest under the booking's dates with his own, in the order of the links by arrival; the gone client by his number only, an
// unknown nationality empty, the birth date before 1980 in full.
TEST_F(DatosAdicionalTest, EachGuestPrintsHisOwnStayUnderTheBookingsDates)
{
    TDatosAdicionalList l;
    l.Localizador = loc_;
    const std::vector<std::string> lines = RunPrinted(l);
    ASSERT_EQ(pages_, 1);
    EXPECT_THAT(lines, testing::Contains(HasSubstr("Detalle clientes Grupo Norte desde 14-12-26 hasta 18-12-26")));
    const std::string head =
        "Hab. Nombre                                        Entrada    Salida     N.I.F.          Nacimiento Nacionalidad";
    EXPECT_THAT(lines, testing::Contains(HasSubstr(head)));
    std::vector<std::string> guests;
    for (const std::string& s : lines)
        if (s.find("-2026") != std::string::npos) guests.push_back(s.substr(s.find_first_not_of(' ') - 1));
    EXPECT_THAT(
        guests,
        ElementsAre(" 101 Zamora, Ana                                   14-12-2026 18-12-2026 11111111H       30-12-1979 " +
                        CountryName(HomeCountryNumber()),
                    " 103 77                                            14-12-2026 16-12-2026",
                    " 102 Mora, Luis                                    15-12-2026 17-12-2026 X1234567L       02-03-1990"));
}

// "Fichero": the columns of listing 52 with their titles; a cancelled file choice writes nothing.
TEST_F(DatosAdicionalTest, TheFileHoldsTheColumnsOfListing52)
{
    TDatosAdicionalList l;
    l.Localizador = loc_;
    EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))),
                ElementsAre("Hab.|Nombre|Entrada|Salida|N.I.F.|Nacimiento|Nacionalidad",
                            "101|Zamora, Ana|14-12-2026|18-12-2026|11111111H|30-12-1979|" + CountryName(HomeCountryNumber()),
                            "103|77|14-12-2026|16-12-2026|||", "102|Mora, Luis|15-12-2026|17-12-2026|X1234567L|02-03-1990|"));

    std::filesystem::remove(ListingFilePath(outputFile_));
    const TFileChooser before = SetFileChooser([](const TFileRequest&) { return std::string(); });
    TDatosAdicionalList cancelled;
    cancelled.Localizador = loc_;
    cancelled.SetToFile(true);
    cancelled.Run();
    SetFileChooser(before);
    EXPECT_FALSE(std::filesystem::exists(ListingFilePath(outputFile_)));
}

// A booking without guest links prints nothing at all.
TEST_F(DatosAdicionalTest, ABookingWithoutGuestsPrintsNothing)
{
    const int32_t sola = SaveBookingDays(Booking(0, Day(14, 12, 2026), Day(15, 12, 2026), "Sin huespedes"), 1, {});
    TDatosAdicionalList l;
    l.Localizador = sola;
    EXPECT_THAT(RunPrinted(l), IsEmpty());
    EXPECT_EQ(pages_, 0);
}

// By class name with the guests panel's input, to the preview.
TEST_F(DatosAdicionalTest, StartedByNameAsTheGuestsPanelStartsIt)
{
    RegisterListingClasses();
    std::unique_ptr<TListingRun> run = CreateListing("TDatosAdicionalList");
    ASSERT_NE(run, nullptr);
    run->SetValue("localizador", loc_);
    run->SetPreview(true);
    auto* byName = dynamic_cast<TListThreadRun*>(run.get());
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->Listing().Preview());
    const std::vector<std::string> lines = RunPrinted(byName->Listing());
    EXPECT_THAT(lines, testing::Contains(HasSubstr(" 102 Mora, Luis")));
}
