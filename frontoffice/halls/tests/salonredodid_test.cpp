#include "frontoffice/halls/salonredodid.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>
#include <tuple>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/redodidtion/redodid.h"
#include "hallstest.h"
#include "libraries/recordstore/resultcodes.h"

using salones::TSalonRedodid;
using testing::Contains;

namespace {

class TSalonRedodidTest : public HallsTest {
protected:
    explicit TSalonRedodidTest(Store store = Store::Embedded) : HallsTest(store) {}

    const uint16_t hoy = Day(14, 12, 2026);

    // A new booking of `noches` days from `llegada`, each day holding Azul in the morning.
    static void Nueva(TSalonRedodid& r, uint16_t llegada, int noches, std::initializer_list<HallUse> usos = {{kAzul, 1, 40000}})
    {
        EG_RECORD eg = SalonHeader(0, llegada, noches);
        r.PutEgRecord(eg);
        std::vector<SR_RECORD> dias;
        for (int i = 0; i < noches; ++i) dias.push_back(Dia(0, static_cast<uint16_t>(llegada + i), usos, 20 + i));
        r.SetDias(dias);
    }
    // The booking as a new object loads it.
    static void ExpectReloadEquals(const TSalonRedodid& r)
    {
        TSalonRedodid otra;
        ASSERT_EQ(otra.LoadByLocalizador(r.GetLocalizador()), 0);
        EXPECT_TRUE(SameBytes(otra.GetEgRecord(), r.GetEgRecord()));
        std::vector<SR_RECORD> dias;
        for (int i = 0; i < otra.GetDiaCount(); ++i) dias.push_back(otra.GetDia(i));
        std::vector<SR_RECORD> working;
        for (int i = 0; i < r.GetDiaCount(); ++i) working.push_back(r.GetDia(i));
        EXPECT_TRUE(SameBytes(dias, working));
    }
    // A save refused for what another workstation changed: `code`, told, the stored charges kept.
    void ExpectRefusedKeepingCharges(const std::function<int()>& save, int code)
    {
        const auto stored = All<SX_RECORD>("SXREFE");
        ClearMessages();
        EXPECT_EQ(save(), code);
        EXPECT_TRUE(SameBytes(All<SX_RECORD>("SXREFE"), stored));
        EXPECT_THAT(Messages(), Contains(testing::HasSubstr("modificado en otro puesto")));
    }
    // The stored days of a booking: their dates.
    static std::vector<uint16_t> FechasGuardadas(int32_t localizador)
    {
        std::vector<uint16_t> f;
        for (const SR_RECORD& d : All<SR_RECORD>("SRREFE"))
            if (d.Localizador == localizador) f.push_back(uint16_t{d.Fecha});
        return f;
    }
};

}  // namespace

TEST_F(TSalonRedodidTest, SavesHeaderAndDaysByAMergeOfDates)
{
    TSalonRedodid r;
    Nueva(r, hoy, 3);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    EXPECT_EQ(r.GetLocalizador(), 1);  // the first booking ever
    EXPECT_EQ(+r.GetEgRecord().Creacion, hoy);
    EXPECT_EQ(FechasGuardadas(1), (std::vector<uint16_t>{hoy, uint16_t(hoy + 1), uint16_t(hoy + 2)}));
    ExpectReloadEquals(r);

    // The last day removed: its stored record deleted; the others rewritten.
    std::vector<SR_RECORD> dias = {r.GetDia(0), r.GetDia(1)};
    dias[1].Personas = 99;
    r.SetDias(dias);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    EXPECT_EQ(FechasGuardadas(1), (std::vector<uint16_t>{hoy, uint16_t(hoy + 1)}));
    ExpectReloadEquals(r);

    // Moved to later dates, overlapping by one day: the old days go, the new ones come.
    EG_RECORD eg = r.GetEgRecord();
    eg.Llegada = hoy + 1;
    eg.Salida = hoy + 4;
    r.PutEgRecord(eg);
    r.SetDias({Dia(1, hoy + 1, {{kVerde, 2}}), Dia(1, hoy + 2, {{kVerde, 2}}), Dia(1, hoy + 3, {{kVerde, 2}})});
    ASSERT_EQ(r.SaveAndKeep(), 0);
    EXPECT_EQ(FechasGuardadas(1), (std::vector<uint16_t>{uint16_t(hoy + 1), uint16_t(hoy + 2), uint16_t(hoy + 3)}));
    EXPECT_EQ(All<SR_RECORD>("SRREFE").size(), 3u);
    ExpectReloadEquals(r);
    EXPECT_EQ(r.GetPersonas(hoy + 2), 10);
    EXPECT_EQ(r.GetPersonas(hoy), 0);  // before the arrival
}

TEST_F(TSalonRedodidTest, ABookingWithoutStoredDaysGetsItsDaysAdded)
{
    ASSERT_NE(Add(SalonHeader(7, hoy, 2)), 0);
    TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(7), 0);
    EXPECT_EQ(r.GetDiaCount(), 0);
    r.SetDias({Dia(0, hoy, {{kAzul, 1}}), Dia(0, hoy + 1, {{kAzul, 1}})});
    ASSERT_EQ(r.SaveAndKeep(), 0);
    EXPECT_EQ(FechasGuardadas(7), (std::vector<uint16_t>{hoy, uint16_t(hoy + 1)}));
    ExpectReloadEquals(r);
    TSalonRedodid missing;
    EXPECT_EQ(missing.LoadByLocalizador(8), recordstore::kNotFound);
}

TEST_F(TSalonRedodidTest, ANewBookingTakesTheHighestLocatorOfAllBookingsPlusOne)
{
    ASSERT_NE(Add(Booking(41, hoy)), 0);  // a room booking
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    EXPECT_EQ(r.GetLocalizador(), 42);
    TRedodid room;  // and the room bookings go on from it
    EG_RECORD eg = Booking(0, hoy + 5);
    room.SetEgRecord(eg);
    ASSERT_TRUE(room.Save());
    EXPECT_EQ(room.GetLocalizador(), 43);
}

// Pins: the save examined no result, so a failed write left half a booking (days that block halls).
TEST_F(TSalonRedodidTest, ASaveFailingAtAnyWriteLeavesTheDatabaseAsItWas)
{
    TSalonRedodid r;
    Nueva(r, hoy, 3);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    // One day later: the first day goes, two are rewritten, one comes, the header is renamed.
    EG_RECORD eg = r.GetEgRecord();
    ASSERT_TRUE(eg.Nombre.SetText("Congreso"));
    eg.Llegada = hoy + 1;
    eg.Salida = hoy + 4;
    r.PutEgRecord(eg);
    std::vector<SR_RECORD> dias = {r.GetDia(1), r.GetDia(2), Dia(0, hoy + 3, {{kVerde, 4}})};
    dias[0].Personas = 77;
    r.SetDias(dias);

    const auto headers = All<EG_RECORD>("EGRE");
    const auto stored = All<SR_RECORD>("SRREFE");
    int rc = -1;
    for (int n = 1; n < 20 && rc != 0; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        rc = r.SaveAndKeep();
        const bool reached = WritesSinceFailNthWrite() >= n;
        FailNthWrite(0);
        if (!reached) break;
        EXPECT_NE(rc, 0);
        EXPECT_TRUE(SameBytes(All<EG_RECORD>("EGRE"), headers));
        EXPECT_TRUE(SameBytes(All<SR_RECORD>("SRREFE"), stored));
        // The object as before the call: the same save can run again.
        EXPECT_TRUE(SameBytes(r.GetEgRecord(), eg));
        EXPECT_TRUE(SameBytes(r.GetDia(2), dias[2]));
        EXPECT_EQ(r.GetLoadedDias().size(), 3u);
    }
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(FechasGuardadas(1), (std::vector<uint16_t>{uint16_t(hoy + 1), uint16_t(hoy + 2), uint16_t(hoy + 3)}));
    EXPECT_EQ(All<SR_RECORD>("SRREFE").size(), 3u);  // no day written twice
    ExpectReloadEquals(r);
}

TEST_F(TSalonRedodidTest, ANewBookingWhoseSaveFailedIsSavedLaterOnce)
{
    TSalonRedodid r;
    Nueva(r, hoy, 2);
    FailNthWrite(2);  // the first day's add
    EXPECT_NE(r.SaveAndKeep(), 0);
    FailNthWrite(0);
    EXPECT_EQ(r.GetLocalizador(), 0);
    EXPECT_TRUE(All<EG_RECORD>("EGRE").empty());
    EXPECT_TRUE(All<SR_RECORD>("SRREFE").empty());
    EXPECT_THAT(Messages(), Contains("Error 9020 añadiendo registro SALONRES"));

    ASSERT_EQ(r.SaveAndKeep(), 0);
    EXPECT_EQ(r.GetLocalizador(), 1);
    EXPECT_EQ(FechasGuardadas(1), (std::vector<uint16_t>{hoy, uint16_t(hoy + 1)}));
    EXPECT_EQ(All<SR_RECORD>("SRREFE").size(), 2u);
}

TEST_F(TSalonRedodidTest, AHeaderChangedAtAnotherWorkstationRefusesTheSave)
{
    TSalonRedodid r;
    Nueva(r, hoy, 2);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    TSalonRedodid otra;  // the other workstation's copy, saved first
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        ASSERT_EQ(otra.LoadByLocalizador(1), 0);
        EG_RECORD eg = otra.GetEgRecord();
        ASSERT_TRUE(eg.Nombre.SetText("Otro puesto"));
        otra.PutEgRecord(eg);
        ASSERT_EQ(otra.SaveAndKeep(), 0);
    }).join();
    const auto headers = All<EG_RECORD>("EGRE");
    const auto stored = All<SR_RECORD>("SRREFE");
    SR_RECORD dia = r.GetDia(0);
    dia.Personas = 3;
    r.PutDia(0, dia);
    ClearMessages();
    EXPECT_EQ(r.SaveAndKeep(), kRedodidCambiada);
    EXPECT_TRUE(SameBytes(All<EG_RECORD>("EGRE"), headers));
    EXPECT_TRUE(SameBytes(All<SR_RECORD>("SRREFE"), stored));
    EXPECT_THAT(Messages(), Contains(testing::HasSubstr("Los datos han sido modificado en otro puesto")));
}

namespace {

// Two workstations giving at once their bookings the morning of one day in a hall.
struct Carrera {
    const char* name;
    int32_t nuestro, suyo;  // the halls each one takes
};

void PrintTo(const Carrera& c, std::ostream* os) { *os << c.name; }

class TSalonCarreraTest : public TSalonRedodidTest,
                          public testing::WithParamInterface<std::tuple<Carrera, FrontOfficeTest::Store>> {
protected:
    TSalonCarreraTest() : TSalonRedodidTest(std::get<1>(GetParam())) {}
};

}  // namespace

// Pins: the day occupancy is a snapshot, so two workstations could both sell one hall session
// (on PostgreSQL the two groups do not wait for each other: only the SALONRES lock keeps it whole).
TEST_P(TSalonCarreraTest, OnlyOneOfTwoWorkstationsGetsTheSession)
{
    const Carrera c = std::get<0>(GetParam());
    Hall(kAzul, "Salón Azul", {kRojo});  // now both ways, so either save blocks the other
    // Both bookings stored first without halls: the race is between two header locks.
    auto conHalls = [&](TSalonRedodid& r, int32_t salon) {
        SR_RECORD dia = r.GetDia(0);
        dia.Salones[0] = SrSalon{salon, 1, {}, 0};
        r.PutDia(0, dia);
    };
    std::atomic<int> ready = 0;
    int suyoRc = -1;
    std::thread other([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TSalonRedodid s;
        Nueva(s, hoy, 1, {});
        ASSERT_EQ(s.SaveAndKeep(), 0);
        conHalls(s, c.suyo);
        ++ready;
        while (ready < 2) std::this_thread::yield();
        suyoRc = s.SaveAndKeep();
    });
    TSalonRedodid n;
    Nueva(n, hoy, 1, {});
    ASSERT_EQ(n.SaveAndKeep(), 0);
    conHalls(n, c.nuestro);
    ++ready;
    while (ready < 2) std::this_thread::yield();
    const int nuestroRc = n.SaveAndKeep();
    other.join();

    EXPECT_TRUE((nuestroRc == 0) != (suyoRc == 0)) << nuestroRc << " " << suyoRc;
    EXPECT_EQ(nuestroRc == 0 ? suyoRc : nuestroRc, salones::kSalonOcupado);
    int conSalon = 0, ganador = 0;
    for (const SR_RECORD& d : All<SR_RECORD>("SRREFE"))
        if (d.Salones[0].Salon != 0) ++conSalon, ganador = d.Salones[0].Salon;
    EXPECT_EQ(conSalon, 1);  // the refused one wrote nothing
    EXPECT_EQ(ganador, nuestroRc == 0 ? c.nuestro : c.suyo);
}

INSTANTIATE_TEST_SUITE_P(Salones, TSalonCarreraTest,
                         testing::Combine(testing::Values(Carrera{"TheSameHall", HallsTest::kAzul, HallsTest::kAzul},
                                                          Carrera{"HallsSharingASpace", HallsTest::kAzul, HallsTest::kRojo}),
                                          testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    FrontOfficeTest::StoreName(std::get<1>(info.param));
                         });

TEST_F(TSalonRedodidTest, ASessionTakenOrBlockedIsRefusedNamingHallSessionAndDate)
{
    AddTo("SALONRES", Dia(90, hoy + 1, {{kRojo, 4}}));  // Rojo at night blocks Azul
    AddTo("SALONRES", Dia(91, hoy + 1, {{kVerde, 2}}));
    struct Caso {
        const char* name;
        HallUse uso;
        int rc;
        const char* message;
    } const casos[] = {
        {"held", {kVerde, 2}, salones::kSalonOcupado, "Salón ocupado: Salón Verde, Tarde, 15-12-26"},
        {"blocked by a hall sharing its space", {kAzul, 5}, salones::kSalonOcupado, "Salón ocupado: Salón Azul, Noche, 15-12-26"},
        {"not shared the other way", {kRojo, 1}, 0, nullptr},
        {"another session", {kVerde, 1}, 0, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        TSalonRedodid r;
        Nueva(r, hoy, 2, {c.uso});
        EXPECT_EQ(r.SaveAndKeep(), c.rc);
        if (c.message) {
            EXPECT_THAT(Messages(), testing::ElementsAre(c.message));
            EXPECT_EQ(r.SalonOcupado().fecha, hoy + 1);
            EXPECT_EQ(r.GetLocalizador(), 0);
        }
    }
    // A booking already holding a session is not refused for what it holds.
    AddTo("SALONRES", Dia(92, hoy + 1, {{kRojo, 1}}));  // a double sale of old
    TSalonRedodid r;
    ASSERT_NE(Add(SalonHeader(92, hoy + 1)), 0);
    ASSERT_EQ(r.LoadByLocalizador(92), 0);
    r.SetPersonas(44, hoy + 1);
    EXPECT_EQ(r.SaveAndKeep(), 0);
}

TEST_F(TSalonRedodidTest, AnularKeepsEmptyDaysAndRemovesTheHallExtras)
{
    TSalonRedodid r;
    Nueva(r, hoy, 2);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    AddTo("SALEXTRA", SalExtra(1, hoy, kAzul, 1));
    AddTo("SALEXTRA", SalExtra(1, hoy + 1, kAzul, 1));
    AddTo("SALEXTRA", SalExtra(2, hoy, kVerde, 2));  // another booking's
    ASSERT_EQ(r.Anular(), 0);
    const auto dias = All<SR_RECORD>("SRREFE");
    ASSERT_EQ(dias.size(), 2u);
    for (const SR_RECORD& d : dias) {
        EXPECT_EQ(+d.Localizador, 1);
        EXPECT_EQ(+d.Personas, 0);
        for (const SrSalon& e : d.Salones) EXPECT_EQ(+e.Salon, 0);
    }
    EXPECT_EQ(+dias[1].Fecha, hoy + 1);
    const auto extras = All<SX_RECORD>("SXREFE");
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(+extras[0].Localizador, 2);
    EXPECT_EQ(All<EG_RECORD>("EGRE").size(), 1u);
    ExpectReloadEquals(r);
    // What Anular wrote is the as-loaded copy: the next save is not refused as stale.
    r.SetPersonas(12, hoy);
    EXPECT_EQ(r.SaveAndKeep(), 0);
    EXPECT_EQ(All<SR_RECORD>("SRREFE").size(), 2u);
}

TEST_F(TSalonRedodidTest, EliminarDeletesTheBookingUnlessAnExtraIsCharged)
{
    struct Caso {
        const char* name;
        int32_t importe;
        int rc;
    } const casos[] = {
        {"an extra of amount 0 goes with the booking", 0, 0},
        {"a charged extra refuses", 500, salones::kRedodidConExtras},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        TSalonRedodid r;
        Nueva(r, hoy, 2);
        ASSERT_EQ(r.SaveAndKeep(), 0);
        const int32_t loc = r.GetLocalizador();
        AddTo("SALEXTRA", SalExtra(loc, hoy, kAzul, 1));
        AddTo("EXTRAS", Extra(loc, hoy, c.importe));
        const auto headers = All<EG_RECORD>("EGRE");
        const auto dias = All<SR_RECORD>("SRREFE");
        ClearMessages();
        EXPECT_EQ(r.Eliminar(), c.rc);
        TSalonRedodid again;
        if (c.rc == 0) {
            EXPECT_EQ(again.LoadByLocalizador(loc), recordstore::kNotFound);
            EXPECT_TRUE(FechasGuardadas(loc).empty());
            EXPECT_TRUE(All<SX_RECORD>("SXREFE").empty());
            EXPECT_TRUE(All<FX_RECORD>("FXREFE").empty());
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_THAT(Messages(), testing::ElementsAre("Redodid tiene extras, no se puede borrar"));
            EXPECT_TRUE(SameBytes(All<EG_RECORD>("EGRE"), headers));
            EXPECT_TRUE(SameBytes(All<SR_RECORD>("SRREFE"), dias));
            EXPECT_EQ(All<SX_RECORD>("SXREFE").size(), 1u);
            EXPECT_EQ(All<FX_RECORD>("FXREFE").size(), 1u);
            EXPECT_EQ(r.GetLocalizador(), loc);
        }
    }
}

// Pins: the extras were looked at before the deletion only, so an extra charged meanwhile at another
// workstation was deleted with the booking.
TEST_F(TSalonRedodidTest, AnExtraChargedMeanwhileElsewhereStopsTheDeletion)
{
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    std::atomic<bool> locked = false;
    std::thread other([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TDbIndex& eg = SecondWorkstation().DbCatalog().Index("EGRE");
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = 1;
        ASSERT_TRUE(eg.FindLockRec());
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // Eliminar waits for the lock
        AddTo("EXTRAS", Extra(1, hoy, 1200), SecondWorkstation().DbCatalog());
        (void)SecondWorkstation().DbCatalog().File("ENGRUPO").UnlockRecord(eg.RecNo);
    });
    while (!locked) std::this_thread::yield();
    ClearMessages();
    EXPECT_EQ(r.Eliminar(), salones::kRedodidConExtras);
    other.join();
    EXPECT_THAT(Messages(), testing::ElementsAre("Redodid tiene extras, no se puede borrar"));
    EXPECT_EQ(All<EG_RECORD>("EGRE").size(), 1u);
    EXPECT_EQ(FechasGuardadas(1).size(), 1u);
    EXPECT_EQ(All<FX_RECORD>("FXREFE").size(), 1u);
}

TEST_F(TSalonRedodidTest, LoadingFindsTheNormalInvoiceAndThePrepaymentCreditNote)
{
    ASSERT_NE(Add(SalonHeader(3, hoy)), 0);
    auto factura = [&](int32_t numero, int16_t agencia, int32_t total, uint8_t prepago, uint8_t parcial = 0) {
        FA_RECORD f = Invoice(numero, 'C', static_cast<uint16_t>(hoy + numero % 10), total, 3);
        f.Agencia = agencia;
        f.EsPrepago = prepago;
        f.Parcial = parcial;
        ASSERT_NE(Add(f), 0);
    };
    factura(2600001, kAgenciaPropia, 5000, 0);  // a cash invoice of the hotel's own agency
    factura(2600002, 8, 5000, 0, 1);            // partial
    factura(2600003, 8, 9000, 0);               // the normal invoice
    factura(2600004, 8, 7000, 0);               // a later one: the first is kept
    factura(2600005, 8, 3000, 1);               // prepayment
    factura(2600006, 8, 0, 1);                  // its credit note, of total 0
    TSalonRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(3), 0);
    EXPECT_TRUE(r.TieneFacturas());
    ASSERT_TRUE(r.TieneFacturaNormal());
    EXPECT_EQ(+r.factura.Numero, 2600003);
    EXPECT_EQ(r.FechaFactura(), hoy + 3);
    ASSERT_TRUE(r.TienePrepago());
    EXPECT_EQ(+r.prepago.Numero, 2600005);
    ASSERT_TRUE(r.TieneAbonoPrepago());
    EXPECT_EQ(+r.abonoPrepago.Numero, 2600006);
    EXPECT_EQ(r.FechaAbonoPrepago(), hoy + 6);

    TSalonRedodid propia;  // only the hotel's own agency's invoice: no normal invoice
    ASSERT_NE(Add(SalonHeader(4, hoy)), 0);
    FA_RECORD f = Invoice(2600010, 'C', hoy, 100, 4);
    f.Agencia = kAgenciaPropia;
    ASSERT_NE(Add(f), 0);
    ASSERT_EQ(propia.LoadByLocalizador(4), 0);
    EXPECT_TRUE(propia.TieneFacturas());
    EXPECT_FALSE(propia.TieneFacturaNormal());
}

TEST_F(TSalonRedodidTest, NotesRoundTripThroughTheHeadersMemoAndNothingElseIsWritten)
{
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    const EG_RECORD before = All<EG_RECORD>("EGRE")[0];
    EG_RECORD edited = r.GetEgRecord();
    ASSERT_TRUE(edited.Nombre.SetText("Sin guardar"));
    r.PutEgRecord(edited);
    r.SetMemo("Montaje en U\r\nProyector y pantalla");
    ASSERT_EQ(r.SaveMemo(), 0);
    EG_RECORD after = All<EG_RECORD>("EGRE")[0];
    EXPECT_NE(+after.Memo, 0);
    EXPECT_EQ(after.Nombre.Text(), before.Nombre.Text());  // the unsaved name is not written
    after.Memo = before.Memo;
    after.Sello = before.Sello;
    EXPECT_TRUE(SameBytes(after, before));
    EXPECT_TRUE(SameBytes(r.GetLoadedEgRecord(), All<EG_RECORD>("EGRE")[0]));

    auto reloaded = [] {
        TSalonRedodid o;
        EXPECT_EQ(o.LoadByLocalizador(1), 0);
        EXPECT_EQ(o.LoadMemo(), 0);
        return o.GetMemo();
    };
    EXPECT_EQ(reloaded(), "Montaje en U\r\nProyector y pantalla");
    r.SetMemo("Cambiado");
    ASSERT_EQ(r.SaveMemo(), 0);
    EXPECT_EQ(reloaded(), "Cambiado");
    r.SetMemo("");
    ASSERT_EQ(r.SaveMemo(), 0);
    EXPECT_EQ(+All<EG_RECORD>("EGRE")[0].Memo, 0);
    EXPECT_EQ(reloaded(), "");
    ASSERT_EQ(r.SaveAndKeep(), 0);  // the header saved by the notes is the as-loaded one

    FailNthWrite(1);
    r.SetMemo("Perdido");
    EXPECT_NE(r.SaveMemo(), 0);
    FailNthWrite(0);
    EXPECT_EQ(+All<EG_RECORD>("EGRE")[0].Memo, 0);
}

TEST_F(TSalonRedodidTest, ADaysHallExtrasAreWrittenOverWhatWasReadOrNotAtAll)
{
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    SX_RECORD leido{};
    ASSERT_EQ(r.LeerSalExtra(hoy, kAzul, 1, leido), recordstore::kNotFound);
    EXPECT_EQ(+leido.Localizador, 1);
    // Nothing to write and none stored: no write at all.
    SX_RECORD vacio = leido;
    ASSERT_EQ(r.GuardarSalExtra(vacio, leido), 0);
    EXPECT_TRUE(All<SX_RECORD>("SXREFE").empty());

    // Each write of add, update and delete failing in turn: reported, nothing stored.
    SX_RECORD uno = SalExtra(1, hoy, kAzul, 1);
    SX_RECORD dos = uno;
    dos.Items[0].Cantidad = 5;
    SX_RECORD ninguno = uno;
    ninguno.Items[0] = SxItem{};
    for (SX_RECORD* paso : {&uno, &dos, &ninguno}) {
        const auto stored = All<SX_RECORD>("SXREFE");
        SX_RECORD escrito = *paso;
        ClearMessages();
        FailNthWrite(1);
        EXPECT_NE(r.GuardarSalExtra(escrito, leido), 0);
        FailNthWrite(0);
        EXPECT_FALSE(Messages().empty());
        EXPECT_TRUE(SameBytes(All<SX_RECORD>("SXREFE"), stored));
        EXPECT_TRUE(SameBytes(escrito, *paso));
        ASSERT_EQ(r.GuardarSalExtra(escrito, leido), 0);
        leido = escrito;
    }
    EXPECT_TRUE(All<SX_RECORD>("SXREFE").empty());

    // What another workstation did since the read is never written over.
    struct Caso {
        const char* name;
        bool antes, despues;  // stored when read, stored now (with another stamp)
    } casos[] = {{"added meanwhile", false, true}, {"changed meanwhile", true, true}, {"deleted meanwhile", true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        for (const SX_RECORD& x : All<SX_RECORD>("SXREFE")) {
            OwnCursor sx("SXREFE");
            sx->Rec<SX_RECORD>() = x;
            ASSERT_TRUE(sx->Find() && sx->Delete());
        }
        SX_RECORD base = SalExtra(1, hoy, kAzul, 1);
        if (c.antes) { ASSERT_EQ(r.GuardarSalExtra(base, SX_RECORD{}), 0); }
        ASSERT_EQ(r.LeerSalExtra(hoy, kAzul, 1, leido), c.antes ? 0 : recordstore::kNotFound);
        SX_RECORD otro = c.antes ? leido : SalExtra(1, hoy, kAzul, 1);
        otro.Items[0].Cantidad = 9;
        if (!c.despues) otro.Items[0] = SxItem{};
        ASSERT_EQ(r.GuardarSalExtra(otro, c.antes ? leido : SX_RECORD{}), 0);
        SX_RECORD nuestro = SalExtra(1, hoy, kAzul, 1);
        nuestro.Items[0].Cantidad = 4;
        ExpectRefusedKeepingCharges([&] { return r.GuardarSalExtra(nuestro, leido); }, recordstore::kChanged);
    }
}

// The day's charges and the booking in one group: a header saved meanwhile at another workstation
// refuses both, and a write failing at any point stores neither.
TEST_F(TSalonRedodidTest, ChargesSavedWithTheBookingAreStoredTogetherOrNotAtAll)
{
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    SX_RECORD leido{};
    ASSERT_EQ(r.LeerSalExtra(hoy, kAzul, 1, leido), recordstore::kNotFound);
    const auto headers = All<EG_RECORD>("EGRE");
    SR_RECORD dia = r.GetDia(0);
    dia.Personas = 7;
    r.PutDia(0, dia);
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        SX_RECORD escrito = SalExtra(1, hoy, kAzul, 1);
        FailNthWrite(n);
        const int rc = r.SaveAndKeepConSalExtra(escrito, leido);
        FailNthWrite(0);
        if (rc == 0) break;
        EXPECT_TRUE(All<SX_RECORD>("SXREFE").empty());
        EXPECT_TRUE(SameBytes(All<EG_RECORD>("EGRE"), headers));
        EXPECT_EQ(+r.GetDia(0).Personas, 7);  // the working copy kept for the next try
        ASSERT_LT(n, 20);
    }
    EXPECT_EQ(All<SX_RECORD>("SXREFE").size(), 1u);
    EXPECT_EQ(+All<SR_RECORD>("SRREFE")[0].Personas, 7);

    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TSalonRedodid otra;
        ASSERT_EQ(otra.LoadByLocalizador(1), 0);
        EG_RECORD eg = otra.GetEgRecord();
        ASSERT_TRUE(eg.Nombre.SetText("Otro puesto"));
        otra.PutEgRecord(eg);
        ASSERT_EQ(otra.SaveAndKeep(), 0);
    }).join();
    ASSERT_EQ(r.LeerSalExtra(hoy, kAzul, 1, leido), 0);
    SX_RECORD mas = leido;
    mas.Items[0].Cantidad = 9;
    ExpectRefusedKeepingCharges([&] { return r.SaveAndKeepConSalExtra(mas, leido); }, kRedodidCambiada);
}

// A failed save's message comes once its locks have ended: another workstation can take them
// while the operator reads it.
TEST_F(TSalonRedodidTest, AFailedSavesMessageComesOnceItsLocksHaveEnded)
{
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    int32_t recno = 0;
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = 1;
        ASSERT_TRUE(eg->Find());
        recno = eg->RecNo;
    }
    // Whether the second workstation gets SALEXTRA's lock within two seconds; it takes it once the
    // lock has ended, at the latest, and lets go.
    std::atomic<bool> got{false};
    std::thread taker;
    int shown = 0;
    bool headerFree = false, salExtraFree = false;
    TThreadDbReporter watch([&](DbReportKind kind, const std::string& text) {
        if (kind == DbReportKind::Message && shown++ == 0) {
            headerFree = !SecondWorkstation().DbCatalog().File("ENGRUPO").IsRecLocked(recno);
            taker = std::thread([&] {
                TWorkerConnection conn(SecondWorkstationPtr());
                if (DbCatalog().File("SALEXTRA").LockFile()) {
                    got = true;
                    (void)DbCatalog().File("SALEXTRA").UnlockFile();
                }
            });
            for (int i = 0; i < 200 && !got; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            salExtraFree = got;
        }
        watch.ReportPast(kind, text);
    });
    SR_RECORD dia = r.GetDia(0);
    dia.Personas = 3;
    r.PutDia(0, dia);
    SX_RECORD escrito = SalExtra(1, hoy, kAzul, 1);
    FailNthWrite(1);
    EXPECT_NE(r.SaveAndKeepConSalExtra(escrito, SX_RECORD{}), 0);
    FailNthWrite(0);
    if (taker.joinable()) taker.join();
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(headerFree);
    EXPECT_TRUE(salExtraFree);
}

namespace {

class TSalExtraCarreraTest : public TSalonRedodidTest, public testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TSalExtraCarreraTest() : TSalonRedodidTest(GetParam()) {}
};

}  // namespace

// Two workstations charging at once the same hall session, which had no charges when both read
// it: one record is added, the other save is refused as changed meanwhile.
TEST_P(TSalExtraCarreraTest, OnlyOneOfTwoWorkstationsAddsTheSessionsCharges)
{
    if (IsSkipped()) return;
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    std::atomic<int> ready = 0;
    int suyoRc = -1;
    std::thread other([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TSalonRedodid s;
        ASSERT_EQ(s.LoadByLocalizador(r.GetLocalizador()), 0);
        SX_RECORD leido{};
        ASSERT_EQ(s.LeerSalExtra(hoy, kAzul, 1, leido), recordstore::kNotFound);
        SX_RECORD suyo = SalExtra(leido.Localizador, hoy, kAzul, 1);
        suyo.Items[0].Cantidad = 5;
        ++ready;
        while (ready < 2) std::this_thread::yield();
        suyoRc = s.GuardarSalExtra(suyo, leido);
    });
    SX_RECORD leido{};
    ASSERT_EQ(r.LeerSalExtra(hoy, kAzul, 1, leido), recordstore::kNotFound);
    SX_RECORD nuestro = SalExtra(r.GetLocalizador(), hoy, kAzul, 1);
    ++ready;
    while (ready < 2) std::this_thread::yield();
    const int nuestroRc = r.GuardarSalExtra(nuestro, leido);
    other.join();

    EXPECT_TRUE((nuestroRc == 0) != (suyoRc == 0)) << nuestroRc << " " << suyoRc;
    EXPECT_EQ(nuestroRc == 0 ? suyoRc : nuestroRc, recordstore::kChanged);
    const auto stored = All<SX_RECORD>("SXREFE");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(+stored[0].Items[0].Cantidad, nuestroRc == 0 ? 2 : 5);
}

INSTANTIATE_TEST_SUITE_P(Salones, TSalExtraCarreraTest,
                         testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

namespace {

class TSalonFacturadaTest : public TSalonRedodidTest, public testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TSalonFacturadaTest() : TSalonRedodidTest(GetParam()) {}
};

}  // namespace

// The window keeps an invoiced hall booking's agency, decided on the invoices of the load: a copy
// loaded before another workstation invoiced it changed the agency and left the invoice under the
// old one. The save finds the invoice in its group and keeps the agency.
TEST_P(TSalonFacturadaTest, AnAgencyChangeOnACopyLoadedBeforeAnotherWorkstationInvoicedIsRefused)
{
    TSalonRedodid r;
    Nueva(r, hoy, 1);
    EG_RECORD eg = r.GetEgRecord();
    eg.Agencia = 7;
    r.PutEgRecord(eg);
    ASSERT_EQ(r.SaveAndKeep(), 0);
    const int32_t loc = r.GetLocalizador();
    TSalonRedodid copia;
    ASSERT_EQ(copia.LoadByLocalizador(loc), 0);
    ASSERT_FALSE(copia.TieneFacturas());
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        FA_RECORD f = Invoice(2600001, 'C', hoy, 40000, loc);
        f.Agencia = 7;
        ASSERT_NE(Add(f), 0);  // through this thread's connection
    }).join();

    eg = copia.GetEgRecord();
    eg.Agencia = 8;
    copia.PutEgRecord(eg);
    ClearMessages();
    EXPECT_EQ(copia.SaveAndKeep(), kRedodidFacturada);
    EXPECT_THAT(Messages(), Contains(testing::HasSubstr("no se puede cambiar la agencia")));
    EXPECT_EQ(+All<EG_RECORD>("EGRE")[0].Agencia, 7);
    EXPECT_EQ(+All<FA_RECORD>("FARE")[0].Agencia, 7);

    TSalonRedodid otra;  // without an invoice the agency changes
    Nueva(otra, hoy + 5, 1, {});
    ASSERT_EQ(otra.SaveAndKeep(), 0);
    TSalonRedodid suya;
    ASSERT_EQ(suya.LoadByLocalizador(otra.GetLocalizador()), 0);
    eg = suya.GetEgRecord();
    eg.Agencia = 8;
    suya.PutEgRecord(eg);
    EXPECT_EQ(suya.SaveAndKeep(), 0);
}

INSTANTIATE_TEST_SUITE_P(Salones, TSalonFacturadaTest,
                         testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
