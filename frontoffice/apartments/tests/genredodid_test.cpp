// The owners' bookings of a period on the embedded database: the booking of a kept period, links
// let to the hotel, occupied apartments, repeated runs, an apartment taken at the second
// workstation meanwhile and a write failing in turn.
#include "frontoffice/apartments/genredodid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

using ::testing::ElementsAre;

// Room type 1 (3 persons) in rooms 101 to 104, type 2 (5 persons) in room 201; owners 7 to 11;
// the hotel's own agency 6; the clock's day 10 January 2026.
class GenRedodidTest : public FrontOfficeTest {
protected:
    GenRedodidTest() : FrontOfficeTest(Opener::Kit, Store::Embedded) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        StartHelpers();
        SetToday(Day(10, 1, 2026));
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 6;
        RdTabla("GENDAT", gd);
        for (int32_t tipo : {1, 2}) {
            HT_RECORD ht{};
            ht.Numero = tipo;
            ht.Capacidad = static_cast<int16_t>(2 * tipo + 1);
            RdTabla("HATIPO", ht);
        }
        for (int32_t hab : {101, 102, 103, 104, 201}) {
            HD_RECORD hd{};
            hd.Numero = hab;
            hd.Tipo = hab / 100;
            RdTabla("HABDEF", hd);
            HR_RECORD hr{};
            hr.HR_NUMERO = hab;
            hr.HR_TIPO = hab / 100;
            RdTabla("HABRACK", hr);
        }
        CL_RECORD largo = Client(7, "Fernández de Córdoba", "María Inmaculada Concepción", "X12345678901234");
        largo.Nacionalidad = -3;
        ASSERT_NE(Add(largo), 0);
        for (int32_t n : {8, 9, 10, 11}) ASSERT_NE(Add(Client(n)), 0);
    }

    template <typename R> static void RdTabla(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    static void RdEnlace(int32_t propietario, int32_t apartamento, int32_t periodo, uint8_t alquilable = 0)
    {
        MP_RECORD mp = OwnerLink(propietario, apartamento, periodo);
        mp.Alquilable = alquilable;
        ASSERT_NE(Add(mp), 0);
    }
    // A guest's booking in the apartment from llegada to salida.
    static int32_t RdHuesped(int32_t apartamento, uint16_t llegada, uint16_t salida)
    {
        TRedodid r;
        r.LoadEgRecord(Booking(0, llegada, salida, "Huésped"));
        for (uint32_t d = llegada; d <= salida; ++d) {
            ED_RECORD e{};
            e.Fecha = static_cast<uint16_t>(d);
            e.Personas = 2;
            EXPECT_TRUE(r.PutEdRecord(e.Fecha, e));
        }
        EXPECT_TRUE(r.SaveAndAssign({apartamento}, kHabAsignar)) << r.LastResult();
        return r.GetLocalizador();
    }
    // The stored owners' bookings (flag bit 2).
    static std::vector<EG_RECORD> RdPropias()
    {
        std::vector<EG_RECORD> out;
        for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
            if (eg.Marcas & 4) out.push_back(eg);
        return out;
    }
    // The booking on the apartment's night, or 0.
    static int32_t RdNoche(int32_t apartamento, uint16_t dia)
    {
        for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
            if (hc.Habitacion == apartamento && hc.Anyo == FirstDayOfYear(dia)) return hc.Localizador[dia - hc.Anyo];
        return 0;
    }
};

TEST_F(GenRedodidTest, AKeptPeriodGetsTheOwnersBookingOnTheApartment)
{
    RdEnlace(7, 101, 3);
    RdEnlace(8, 201, 3);
    TGenRedodid g(3, 0);
    ASSERT_EQ(g.Generar(), 0);
    EXPECT_EQ(g.Creadas(), 2);
    EXPECT_THAT(Messages(), testing::IsEmpty());
    const auto propias = RdPropias();
    ASSERT_EQ(propias.size(), 2u);
    const EG_RECORD eg = propias[0].Cliente == 7 ? propias[0] : propias[1];
    EXPECT_EQ(+eg.Agencia, 6);
    EXPECT_EQ(+eg.Nacionalidad, -3);
    EXPECT_EQ(eg.Nombre.Text(), "Fernández de Córdoba, María Inmacul");  // cut to 35
    EXPECT_EQ(eg.Documento.Text(), "X12345678901234");
    EXPECT_EQ(+eg.Llegada, Day(1, 2, 2026));
    EXPECT_EQ(+eg.Salida, Day(14, 2, 2026));
    EXPECT_EQ(eg.TipoTarifa, 'P');
    EXPECT_EQ(eg.FormaPago, 'O');
    EXPECT_EQ(eg.Titular, 'C');
    EXPECT_EQ(+eg.Marcas, 4u);
    EXPECT_EQ(+eg.Cliente, 7);

    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(eg.Localizador), 0);
    for (uint32_t d = Day(1, 2, 2026); d <= Day(14, 2, 2026); ++d) {
        const ED_RECORD e = r.GetEdRecord(static_cast<uint16_t>(d));
        EXPECT_EQ(+e.Habitacion, 101) << d;
        if (d < Day(14, 2, 2026)) {
            EXPECT_EQ(+e.Personas, 3) << d;
            EXPECT_EQ(HabitacionesDia(e), 1) << d;
            EXPECT_EQ(RdNoche(101, static_cast<uint16_t>(d)), +eg.Localizador) << d;
        }
    }
    EXPECT_EQ(RdNoche(101, Day(31, 1, 2026)), 0);
    EXPECT_EQ(RdNoche(101, Day(14, 2, 2026)), 0);
}

TEST_F(GenRedodidTest, ThePeriodsDaysFollowTheYear)
{
    struct Caso {
        uint16_t hoy;
        int32_t periodo, offset;
        uint16_t llegada, salida;
    } casos[] = {
        {Day(10, 1, 2026), 4, 0, Day(15, 2, 2026), Day(28, 2, 2026)},
        {Day(10, 1, 2026), 3, 1, Day(1, 2, 2027), Day(14, 2, 2027)},
        {Day(10, 1, 2029), 4, -1, Day(15, 2, 2028), Day(29, 2, 2028)},
        {Day(10, 1, 2026), 24, 0, Day(15, 12, 2026), Day(31, 12, 2026)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.periodo);
        SetToday(c.hoy);
        RdEnlace(9, 102, c.periodo);
        TGenRedodid g(c.periodo, c.offset);
        ASSERT_EQ(g.Generar(), 0);
        EXPECT_EQ(+g.PrimerDia(), c.llegada);
        EXPECT_EQ(+g.UltimoDia(), c.salida);
        bool vista = false;
        for (const EG_RECORD& eg : RdPropias())
            if (eg.Llegada == c.llegada) {
                vista = true;
                EXPECT_EQ(+eg.Salida, c.salida);
            }
        EXPECT_TRUE(vista);
        EXPECT_NE(RdNoche(102, static_cast<uint16_t>(c.salida - 1)), 0);
        EXPECT_EQ(RdNoche(102, c.salida), 0);
        TDbIndex& ix = DbCatalog().Index("MPHDPE");
        ix.Clear();
        ix.Rec<MP_RECORD>().Apartamento = 102;
        ix.Rec<MP_RECORD>().Periodo = c.periodo;
        ASSERT_TRUE(ix.Find());
        ASSERT_TRUE(ix.Delete());
    }
}

// Flag 1 lets the hotel rent it; a guest on the last night keeps the owner out, one arriving on the
// last day does not; a second run writes nothing new.
TEST_F(GenRedodidTest, LetLinksAndOccupiedApartmentsGetNothingAndASecondRunAddsNothing)
{
    RdEnlace(7, 101, 3, 1);
    RdEnlace(8, 102, 3);
    RdEnlace(9, 103, 3);
    RdEnlace(10, 104, 3);
    RdEnlace(11, 201, 3);
    RdHuesped(102, Day(13, 2, 2026), Day(16, 2, 2026));  // the night before the last day
    RdHuesped(103, Day(20, 1, 2026), Day(2, 2, 2026));   // the first night
    RdHuesped(104, Day(14, 2, 2026), Day(16, 2, 2026));  // arrives on the last day
    TGenRedodid g(3, 0);
    ASSERT_EQ(g.Generar(), 0);
    EXPECT_EQ(g.Creadas(), 2);
    std::vector<int32_t> clientes;
    for (const EG_RECORD& eg : RdPropias()) clientes.push_back(int32_t{eg.Cliente});
    EXPECT_THAT(clientes, testing::UnorderedElementsAre(10, 11));
    const size_t todas = StoredInKeyOrder<EG_RECORD>("EGRE").size();
    const auto ocupacion = StoredInKeyOrder<HC_RECORD>("HCNUFE");

    TGenRedodid otra(3, 0);
    ASSERT_EQ(otra.Generar(), 0);
    EXPECT_EQ(otra.Creadas(), 0);
    EXPECT_EQ(StoredInKeyOrder<EG_RECORD>("EGRE").size(), todas);
    EXPECT_EQ(StoredInKeyOrder<HC_RECORD>("HCNUFE").size(), ocupacion.size());
    EXPECT_THAT(Messages(), testing::IsEmpty());
}

// The apartment taken at the second workstation between the free test and the save is skipped,
// nothing written for it; the run goes on with the next link.
TEST_F(GenRedodidTest, AnApartmentTakenAtTheSecondWorkstationMeanwhileIsSkipped)
{
    RdEnlace(7, 101, 3);
    RdEnlace(8, 102, 3);
    int32_t otro = 0;
    TGenRedodid g(3, 0);
    g.OnLibre = [&](int32_t apartamento) {
        if (apartamento != 101) return;
        std::thread t([&] {
            TWorkerConnection conexion(SecondWorkstationPtr());
            otro = RdHuesped(101, Day(5, 2, 2026), Day(7, 2, 2026));
        });
        t.join();
    };
    ASSERT_EQ(g.Generar(), 0);
    EXPECT_EQ(g.Creadas(), 1);
    ASSERT_NE(otro, 0);
    const auto propias = RdPropias();
    ASSERT_EQ(propias.size(), 1u);
    EXPECT_EQ(+propias[0].Cliente, 8);
    EXPECT_EQ(StoredInKeyOrder<EG_RECORD>("EGRE").size(), 2u);
    EXPECT_EQ(RdNoche(101, Day(1, 2, 2026)), 0);
    EXPECT_EQ(RdNoche(101, Day(5, 2, 2026)), otro);
    EXPECT_EQ(RdNoche(102, Day(1, 2, 2026)), +propias[0].Localizador);
    EXPECT_THAT(Messages(), testing::IsEmpty());
}

// Every write of a booking failing in turn: the run stops with one message, the bookings of the
// earlier links stay, the failed one left nothing and the later links were not reached.
TEST_F(GenRedodidTest, AFailingWriteStopsTheRunKeepingTheEarlierBookings)
{
    RdEnlace(7, 101, 3);
    RdEnlace(8, 102, 3);
    RdEnlace(9, 103, 3);
    bool conAnterior = false;
    int fallos = 0;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthWrite(n);
        TGenRedodid g(3, 0);
        const int rc = g.Generar();
        FailNthWrite(0);
        if (rc == 0) break;
        ++fallos;
        const auto propias = RdPropias();
        const int32_t fallido = 101 + static_cast<int32_t>(propias.size());
        ASSERT_LE(fallido, 103);
        EXPECT_THAT(Messages(),
                    ElementsAre("No se ha podido crear la redodid del propietario " + std::to_string(fallido - 94) +
                                " en el apartamento " + std::to_string(fallido) + " (error " + std::to_string(rc) + ")"));
        for (size_t i = 0; i < propias.size(); ++i)
            EXPECT_EQ(RdNoche(101 + static_cast<int32_t>(i), Day(1, 2, 2026)), +propias[i].Localizador);
        for (int32_t hab = fallido; hab <= 103; ++hab)
            for (uint32_t d = Day(1, 2, 2026); d < Day(14, 2, 2026); ++d) EXPECT_EQ(RdNoche(hab, static_cast<uint16_t>(d)), 0);
        EXPECT_EQ(StoredInKeyOrder<EG_RECORD>("EGRE").size(), propias.size());
        if (!propias.empty()) conAnterior = true;
    }
    EXPECT_GT(fallos, 2);
    EXPECT_TRUE(conAnterior);
    EXPECT_EQ(RdPropias().size(), 3u);
}

// An apartment of a room type the booking cannot hold (above 10) does not stop the run: it is
// skipped, named at the end, and the owners after it get their bookings.
TEST_F(GenRedodidTest, AnApartmentOfARoomTypeTheBookingCannotHoldIsSkippedAndNamed)
{
    HT_RECORD ht{};
    ht.Numero = 11;
    ht.Capacidad = 2;
    RdTabla("HATIPO", ht);
    HD_RECORD hd{};
    hd.Numero = 99;
    hd.Tipo = 11;
    RdTabla("HABDEF", hd);
    RdEnlace(9, 99, 3);  // walked first
    RdEnlace(10, 104, 3);
    RdEnlace(11, 201, 3);
    TGenRedodid g(3, 0);
    ASSERT_EQ(g.Generar(), 0);
    EXPECT_EQ(g.Creadas(), 2);
    EXPECT_THAT(g.Omitidos(), ElementsAre(99));
    std::vector<int32_t> clientes;
    for (const EG_RECORD& eg : RdPropias()) clientes.push_back(int32_t{eg.Cliente});
    EXPECT_THAT(clientes, testing::UnorderedElementsAre(10, 11));
    EXPECT_THAT(Messages(),
                ElementsAre("No se ha creado la redodid del apartamento 99: su tipo de habitación no se puede reservar"));
}

// The sweep: every read and write of a run failing in turn ends done as undisturbed, or failed with
// the bookings made before the failure kept and a repeat that completes the run.
TEST_F(GenRedodidTest, EveryReadAndWriteFailingInTurnFailsTheRunOrLeavesItsWholeResult)
{
    RdEnlace(7, 101, 3);
    RdEnlace(8, 102, 3, 1);  // let: nothing for it
    RdEnlace(9, 103, 3);
    FaultSweepCounts counts;
    SweepFaults({.run = [] { return TGenRedodid(3, 0).Generar() == 0; }, .unfinished = [] { return true; }}, &counts);
    EXPECT_GT(counts.writes, 4);
}

}  // namespace
