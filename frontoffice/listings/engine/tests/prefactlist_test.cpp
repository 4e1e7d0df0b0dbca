// The invoicing forecast on a group leaving today: which booking each departing room is forecast
// for, the name kept on the rack, the two passes of a separate restaurant each net of its own
// issuer's invoices, "Saldos pendientes" and the silent check, and no write during a forecast.
#include "frontoffice/listings/engine/prefactlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/redodidtion/previsionfactura.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "frontoffice/testkit/countingengine.h"

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::MatchesRegex;

namespace {

constexpr int32_t kCodigoRestaurante = 20;

class TPreFactListTest : public FacturaTest {
protected:
    const uint16_t hoy = llegada;  // the business date: the group's departure

    // The group "Grupo Sol" from two days ago in room 101, leaving today from rooms 101 and 102;
    // "Ana Llega" arrives in 101 tonight; room 102's guest "Pérez Gil" has left; "Luis Sigue"
    // sleeps in 103 tonight and leaves in two days.
    void SetUp() override
    {
        FacturaTest::SetUp();
        ASSERT_EQ(SetIniEntry(inikey::name, "Hotel Sol"), 0);
        grupo = ReservaSinPrecios("Grupo Sol", hoy - 2, hoy, 101);
        llega = ReservaSinPrecios("Ana Llega", hoy, hoy + 2, 101);
        sigue = ReservaSinPrecios("Luis Sigue", hoy - 1, hoy + 2, 103);
        EnRack(101, grupo, llega, hoy, "Grupo Sol");
        EnRack(102, grupo, 0, hoy, "Pérez Gil");
        EnRack(103, sigue, sigue, hoy + 2, "Luis Sigue");
        CE_RECORD ce{};
        ce.Numero = kCodigoRestaurante;
        ASSERT_TRUE(ce.Descripcion.SetText("Comedor"));
        ce.Restaurante = 1;
        StoreTableRecord("CEXTRA", ce);
        SyncCatalog().WaitForNotices();
    }

    void EnRack(int32_t room, int32_t anoche, int32_t hoyLoc, uint16_t salida, const char* nombre)
    {
        HR_RECORD e = Rack(room);
        e.HR_LOCSALIDA = anoche;
        e.HR_LOCALIZADOR = hoyLoc;
        e.HR_SALIDA = salida;
        e.HR_NOMBRE.SetTextCut(nombre);
        StoreTableRecord("HABRACK", e);
    }
    void Factura(int32_t numero, char serie, int32_t habitacion, int64_t neto)
    {
        FA_RECORD f = Invoice(numero, serie, hoy, static_cast<int32_t>(neto), grupo);
        f.Habitacion = static_cast<int16_t>(habitacion);
        ASSERT_NE(Add(f), 0);
    }
    // The listing run here onto a page recorder: every printed line.
    static std::vector<std::string> Impreso(TListThread& listing)
    {
        TPageRecorder recorder(200);
        listing.PrintList().SetOutputMaker(recorder.Maker());
        listing.Run();
        std::vector<std::string> lines;
        for (const auto& page : recorder.Pages()) lines.insert(lines.end(), page.begin(), page.end());
        return lines;
    }
    // The lines of the rooms (they start with the room number).
    static std::vector<std::string> Habitaciones(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.find_first_not_of(' ') != std::string::npos && l.compare(l.find_first_not_of(' '), 2, "10") == 0)
                out.push_back(l);
        return out;
    }
    static std::unique_ptr<TPreFactList> PorFecha(uint16_t fecha)
    {
        auto l = std::make_unique<TPreFactList>();
        l->Fecha = fecha;
        l->SetListing(kListadoPrevisionFacturacion);
        return l;
    }

    int32_t grupo = 0, llega = 0, sigue = 0;
};

}  // namespace

TEST_F(TPreFactListTest, ByDateEachRoomIsForecastForLastNightsBookingTodayAndTonightsOtherwise)
{
    Extra(grupo, hoy - 1, 1160, 'C', 102);
    Extra(llega, hoy, 5000, 'C', 101);  // not the group's: never in today's forecast
    EngineCounts().Reset();
    auto l = PorFecha(0);  // the business date
    const std::vector<std::string> lines = Impreso(*l);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty()) << "a forecast writes nothing";
    EXPECT_THAT(lines, testing::Contains("P R E V I S I O N   F A C T U R A C I O N   P O R   H A B I T A C I O N 14-12-26"));
    // Every departing room prints, also with nothing left; the guest who left keeps his name.
    EXPECT_THAT(Habitaciones(lines),
                ElementsAre(MatchesRegex(" *101 Grupo Sol .* 0,00 .*"), AllOf(HasSubstr("102 Pérez Gil"), HasSubstr("11,60"))));
    EXPECT_EQ(l->Pendiente, 1);

    auto otroDia = PorFecha(hoy + 2);
    EXPECT_THAT(Habitaciones(Impreso(*otroDia)), ElementsAre(HasSubstr("103 Luis Sigue")));
    EXPECT_EQ(otroDia->Pendiente, 0);
}

TEST_F(TPreFactListTest, WithASeparateRestaurantEachPassTakesOffOnlyItsOwnIssuersInvoices)
{
    SetOption(42, true);  // "Restaurante separado"
    Extra(grupo, hoy - 1, 1160, 'C', 102);
    Extra(grupo, hoy - 1, 3000, 'C', 102, kCodigoRestaurante);
    TPrevisionHabitacion hotel, restaurante;
    ASSERT_TRUE(PrevisionHabitacion(grupo, 102, false, hotel));
    ASSERT_TRUE(PrevisionHabitacion(grupo, 102, true, restaurante));
    ASSERT_NE(hotel.Importe, 0);
    ASSERT_NE(restaurante.Importe, 0);
    ASSERT_NE(hotel.Importe, restaurante.Importe);

    // Both parts invoiced in full: nothing left on either line.
    Factura(2600001, 'C', 102, hotel.Importe);
    Factura(2600002, 'S', 102, restaurante.Importe);
    auto l = PorFecha(0);
    const std::vector<std::string> lines = Habitaciones(Impreso(*l));
    ASSERT_EQ(lines.size(), 4u);  // two lines per room, hotel first
    EXPECT_THAT(lines[2], MatchesRegex(".*102 Pérez Gil.* 0,00 .*"));
    EXPECT_THAT(lines[3], MatchesRegex(".*102 Pérez Gil.* 0,00 .*"));
    EXPECT_EQ(l->Pendiente, 0);

    auto silencioso = std::make_unique<TPreFactList>();
    silencioso->Localizador = grupo;
    silencioso->SetNoOutput(true);
    EXPECT_THAT(Impreso(*silencioso), IsEmpty());
    EXPECT_EQ(silencioso->Pendiente, 0) << "the group may check out";
}

TEST_F(TPreFactListTest, SaldosPendientesPrintsOnlyTheGroupsRoomsWithARemainderAndTheSilentRunOnlySetsPendiente)
{
    Extra(grupo, hoy - 1, 1160, 'C', 102);
    auto l = std::make_unique<TPreFactList>();
    l->Localizador = grupo;
    l->SetListing(kListadoPrevisionFacturacion);
    const std::vector<std::string> lines = Impreso(*l);
    EXPECT_THAT(lines,
                testing::Contains(MatchesRegex("P R E V I S I O N   F A C T U R A C I O N   P O R   H A B I T A C I O N *")));
    EXPECT_THAT(lines, testing::Contains("Grupo Grupo Sol"));
    EXPECT_THAT(Habitaciones(lines), ElementsAre(HasSubstr("102 Pérez Gil")));

    EngineCounts().Reset();
    auto silencioso = std::make_unique<TPreFactList>();
    silencioso->Localizador = grupo;
    silencioso->SetNoOutput(true);
    EXPECT_THAT(Impreso(*silencioso), IsEmpty());
    EXPECT_EQ(silencioso->Pendiente, 1);
    EXPECT_THAT(EngineCounts().Writes(), IsEmpty());

    auto otro = std::make_unique<TPreFactList>();
    otro->Localizador = grupo + 1000;  // a booking that cannot be read: no room
    otro->SetNoOutput(true);
    Impreso(*otro);
    EXPECT_EQ(otro->Pendiente, 0);
}
