// Listing 55: the unconfirmed bookings whose release falls due, agency by agency.
#include "frontoffice/listings/releaselist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/liststart.h"
#include "frontoffice/listings/tests/liststarttest.h"
#include "frontoffice/testkit/builders.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Business date 14-12-2026; releases up to 16-12-2026.
class ReleaseListTest : public ListingTest {
protected:
    // An unconfirmed booking of the agency, or a confirmed one, with its days of 5 persons in 2 doubles,
    // a room of type 20 and a board concept, or without days.
    void AddRelease(int16_t agencia, std::string_view nombre, uint16_t llegada, uint16_t liberacion, uint16_t confirmada = 0,
                    bool conDias = true)
    {
        EG_RECORD h = Booking(0, llegada, static_cast<uint16_t>(llegada + 2), nombre);
        h.Agencia = agencia;
        h.Liberacion = liberacion;
        h.Confirmacion = confirmada;
        ConceptSlot doble{}, individual{}, media{};
        doble.Codigo = 1;
        doble.Cantidad = 2;
        individual.Codigo = 20;
        individual.Cantidad = 1;
        media.Codigo = 51;
        media.Cantidad = 5;
        if (!conDias) {  // the header alone
            h.Localizador = 900;
            ASSERT_NE(Add(h), 0);
            return;
        }
        ASSERT_NE(SaveBookingDays(h, 5, {doble, individual, media}), 0) << nombre;
    }
    // The printed lines but the page head, blanks and rules.
    static std::vector<std::string> Lineas(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (!l.empty() && l.find("-----") == std::string::npos && l.find("Hotel Sol") == std::string::npos) out.push_back(l);
        return out;
    }
};

}  // namespace

// Each agency's lines under its section title in release order: a passed release arriving later,
// the chosen day itself, today's arrival; a confirmed booking, yesterday's arrival and a later
// release are left out, and an agency without lines shows nothing.
TEST_F(ReleaseListTest, TheUnconfirmedBookingsDueForReleaseStandUnderTheirAgency)
{
    AddAgencia(10, "Viajes Sol", "", 0, "Madrid", "910000000");
    AddAgencia(11, "Sin Lineas");
    AddAgencia(12, "Norte");
    AddRelease(10, "Limite", Day(18, 12, 2026), Day(16, 12, 2026));
    AddRelease(10, "Pasado", Day(20, 12, 2026), Day(10, 12, 2026));
    AddRelease(10, "Confirmada", Day(20, 12, 2026), Day(12, 12, 2026), 1);
    AddRelease(10, "Ayer", Day(13, 12, 2026), Day(12, 12, 2026));
    AddRelease(10, "Tarde", Day(20, 12, 2026), Day(17, 12, 2026));
    AddRelease(10, "Hoy", Day(14, 12, 2026), Day(14, 12, 2026));
    AddRelease(11, "Otra", Day(20, 12, 2026), Day(12, 12, 2026), 3);
    AddRelease(12, "Sin dias", Day(21, 12, 2026), Day(15, 12, 2026), 0, false);
    TReleaseList l;
    l.Hasta = Day(16, 12, 2026);
    const std::vector<std::string> lines = Lineas(RunPrinted(l));
    const auto titulos = HasSubstr("Localizador Nombre");
    EXPECT_THAT(lines,
                ElementsAre("Releases con vencimiento desde 14-12-26 hasta 16-12-26", "Agencia 10 Viajes Sol Madrid 910000000",
                            titulos, HasSubstr("Pasado                         20-12-2026 22-12-2026 10-12-2026    5    3"),
                            HasSubstr("Hoy                            14-12-2026 16-12-2026 14-12-2026    5    3"),
                            HasSubstr("Limite                         18-12-2026 20-12-2026 16-12-2026    5    3"),
                            "Agencia 12 Norte", titulos,
                            AllOf(HasSubstr("Sin dias"), EndsWith("21-12-2026 23-12-2026 15-12-2026"))));
}

// Nothing due: nothing printed.
TEST_F(ReleaseListTest, NothingDuePrintsNothing)
{
    AddAgencia(10, "Viajes Sol");
    AddRelease(10, "Tarde", Day(20, 12, 2026), Day(17, 12, 2026));
    TReleaseList l;
    l.Hasta = Day(16, 12, 2026);
    EXPECT_THAT(RunPrinted(l), IsEmpty());
}

TEST(StartDiarios, TheReleaseListingTakesItsLastDay)
{
    RegisterListStarts();
    auto l = StartedAs<TReleaseList>(StartValuesOf(kListadoRelease, {{3, 17520}}));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Hasta, 17520);
}
