#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/childprocess.h"
#include "libraries/testkit/sharedserver.h"
#include "libraries/testkit/tempdatafolder.h"

namespace {

class TRedodidSaveTest : public RedodidTest {
protected:
    const uint16_t a = Day(20, 12, 2026);

    // A booking of agency kAgencia on its allotment, two nights from `a`, saved: its locator.
    int32_t SavedAllotmentBooking()
    {
        TRedodid r;
        NewBooking(r, a, a + 2, kAgencia);
        EG_RECORD h = r.GetEgRecord();
        h.Cupo = 1;
        r.SetEgRecord(h);
        EXPECT_TRUE(r.Save());
        return r.GetLocalizador();
    }
    // Every stored byte the save touches, to compare before and after.
    std::vector<std::vector<uint8_t>> Snapshot()
    {
        std::vector<std::vector<uint8_t>> s;
        auto put = [&](const auto& v) {
            for (const auto& rec : v) {
                const auto* p = reinterpret_cast<const uint8_t*>(&rec);
                s.emplace_back(p, p + sizeof rec);
            }
            s.emplace_back();  // file separator
        };
        put(Stored<EG_RECORD>("EGRE"));
        put(StoredDays());
        put(Stored<FE_RECORD>("FEFE"));
        put(Stored<CQ_RECORD>("CQAGFE"));
        put(std::vector<DT_RECORD>{TableRecord<DT_RECORD>("DETDIA", 1)});
        return s;
    }
    // The stored header of loc at the second workstation, found, to be changed there.
    TDbIndex& HeaderElsewhere(int32_t loc)
    {
        TDbIndex& eg = SecondWorkstation().DbCatalog().Index("EGRE");
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = loc;
        EXPECT_TRUE(eg.Find());
        return eg;
    }
    // r, loaded before the other workstation's change, moves its stay and saves: refused with
    // nothing stored; the messages shown.
    std::vector<std::string> StaleSave(TRedodid& r)
    {
        const auto before = Snapshot();
        ClearMessages();
        r.SetFechas(a + 1, a + 3);
        EXPECT_FALSE(r.Save());
        EXPECT_EQ(r.LastResult(), kRedodidCambiada);
        EXPECT_TRUE(r.HeaderChanged());
        EXPECT_EQ(Snapshot(), before);
        return Messages();
    }
};

}  // namespace

TEST_F(TRedodidSaveTest, ANewBookingTakesTheNextLocatorAndStoresItsDaysTotalsAndBookedFigures)
{
    ASSERT_NE(Add(Booking(41, Day(1, 11, 2026))), 0);
    TRedodid r;
    NewBooking(r, a, a + 2);
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(r.GetLocalizador(), 42);
    EXPECT_EQ(+r.GetLoadedEgRecord().Localizador, 42);
    EXPECT_EQ(+r.GetEgRecord().Creacion, Day(14, 12, 2026));
    const auto days = StoredDays();
    ASSERT_EQ(days.size(), 3u);
    for (const ED_RECORD& d : days) {
        EXPECT_EQ(+d.Localizador, 42);
        EXPECT_EQ(+d.PersonasReservadas, 2);
        EXPECT_EQ(+d.Conceptos[0].CantidadReservada, +d.Conceptos[0].Cantidad);
        EXPECT_EQ(+d.Conceptos[0].PrecioReservado, +d.Conceptos[0].Precio);
    }
    EXPECT_EQ(+days[0].TipoDia, 1);
    EXPECT_EQ(+days[2].TipoDia, 3);
    EXPECT_EQ(+days[2].Conceptos[0].Codigo, 51);  // the departure day keeps no room type
    EXPECT_EQ(Total(a, 1), 1);
    EXPECT_EQ(Total(a + 1, 51), 2);
    EXPECT_EQ(Total(a + 2, 1), 0);

    // Saving again without changes writes no day.
    const auto before = StoredDays();
    ASSERT_TRUE(r.Save());
    const auto after = StoredDays();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(ED_RECORD)), 0);
}

TEST_F(TRedodidSaveTest, MovingAStayOneDayRewritesExactlyItsDaysTotalsAndAllotment)
{
    const int32_t loc = SavedAllotmentBooking();
    ASSERT_EQ(Reserved(kAgencia, a), 1);
    ASSERT_EQ(Reserved(kAgencia, a + 1), 1);
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    r.SetFechas(a + 1, a + 3);
    ASSERT_TRUE(r.Save());

    const auto days = StoredDays();
    ASSERT_EQ(days.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(+days[i].Fecha, a + 1 + i);
    struct Night {
        int offset, rooms, breakfast, allotted;
    };
    const Night nights[] = {{0, 0, 0, 0}, {1, 1, 2, 1}, {2, 1, 2, 1}, {3, 0, 2, 0}};
    for (const Night& n : nights) {
        SCOPED_TRACE(n.offset);
        EXPECT_EQ(Total(a + n.offset, 1), +n.rooms);
        EXPECT_EQ(Total(a + n.offset, 51), +n.breakfast);
        EXPECT_EQ(Reserved(kAgencia, a + n.offset), +n.allotted);
    }
}

TEST_F(TRedodidSaveTest, AStaleHeaderFailsTheSaveWritesNothingAndReloadsTheObject)
{
    const int32_t loc = SavedAllotmentBooking();
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    {  // another workstation renames the booking meanwhile
        TDbIndex& eg = HeaderElsewhere(loc);
        ASSERT_TRUE(eg.Rec<EG_RECORD>().Nombre.SetText("Otro Nombre"));
        ASSERT_TRUE(eg.Update());
    }
    // The operator is told, with the time of the other change.
    EXPECT_THAT(StaleSave(r), testing::ElementsAre(testing::MatchesRegex("Los datos han sido modificado en otro puesto\n"
                                                                         "[0-9]{2}:[0-9]{2}:[0-9]{2}")));
    EXPECT_EQ(r.GetEgRecord().Nombre.Text(), "Otro Nombre");
    EXPECT_EQ(+r.GetEgRecord().Llegada, a);
    EXPECT_EQ(+r.GetEdRecord(a).Fecha, a);
    // Redone on the reloaded object, the save goes through.
    r.SetFechas(a + 1, a + 3);
    EXPECT_TRUE(r.Save());
}

// A booking deleted at another workstation is not written back: nothing stored, the operator told.
TEST_F(TRedodidSaveTest, ABookingDeletedElsewhereIsNotWrittenBack)
{
    const int32_t loc = SavedAllotmentBooking();
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    ASSERT_TRUE(HeaderElsewhere(loc).Delete());
    EXPECT_THAT(StaleSave(r), testing::ElementsAre("La redodid ha sido borrada en otro puesto"));
    EXPECT_EQ(r.GetLocalizador(), 0);
}

TEST_F(TRedodidSaveTest, ASaveKilledAtAnyWriteLeavesDatabaseAndObjectAsBefore)
{
    SetBusinessDate(a);  // the day totals of the business date (DETDIA) are among the writes
    const int32_t loc = SavedAllotmentBooking();
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    r.SetFechas(a + 1, a + 3);
    ED_RECORD d = r.GetEdRecord(a + 2);
    d.Personas = 3;
    d.Conceptos[1].Cantidad = 3;  // breakfast
    ASSERT_TRUE(r.PutEdRecord(0, d));
    const EG_RECORD header = r.GetEgRecord();
    const auto before = Snapshot();
    bool saved = false;
    for (int n = 1; n < 80 && !saved; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthWrite(n);
        saved = r.Save();
        FailNthWrite(0);
        if (saved) break;
        EXPECT_NE(r.LastResult(), 0);
        EXPECT_FALSE(Messages().empty());  // the commit's failure too
        EXPECT_EQ(Snapshot(), before);
        const EG_RECORD now = r.GetEgRecord();
        EXPECT_EQ(std::memcmp(&now, &header, sizeof header), 0);
        EXPECT_EQ(+r.GetEdRecord(a + 2).Personas, 3);
        EXPECT_EQ(+r.GetLoadedEgRecord().Llegada, a);
    }
    ASSERT_TRUE(saved);
    EXPECT_NE(Snapshot().end()[-2], before.end()[-2]);  // DETDIA written
    EXPECT_EQ(Total(a, 1), 0);
    EXPECT_EQ(Reserved(kAgencia, a + 2), 1);
    EXPECT_EQ(Total(a + 2, 51), 3);
}

TEST_F(TRedodidSaveTest, TwoWorkstationsSavingOnOneAllotmentCountEveryRoom)
{
    bool otherSaved = false;
    std::thread other([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TRedodid r;
        NewBooking(r, a, a + 2, kAgencia);
        EG_RECORD h = r.GetEgRecord();
        h.Cupo = 1;
        r.SetEgRecord(h);
        otherSaved = r.Save();
    });
    TRedodid r;
    NewBooking(r, a, a + 2, kAgencia);
    EG_RECORD h = r.GetEgRecord();
    h.Cupo = 1;
    r.SetEgRecord(h);
    const bool saved = r.Save();
    other.join();
    ASSERT_TRUE(saved);
    ASSERT_TRUE(otherSaved);
    EXPECT_EQ(Stored<EG_RECORD>("EGRE").size(), 2u);
    EXPECT_EQ(Reserved(kAgencia, a), 2);
    EXPECT_EQ(Reserved(kAgencia, a + 1), 2);
    EXPECT_EQ(Total(a, 1), 2);
}

TEST_F(TRedodidSaveTest, CancellingKeepsTheBookedFiguresAndZeroesTheQuantities)
{
    const int32_t loc = SavedAllotmentBooking();
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    ASSERT_TRUE(r.Anular());
    for (const ED_RECORD& d : StoredDays()) {
        SCOPED_TRACE(+d.Fecha);
        EXPECT_EQ(+d.PersonasReservadas, 2);
        for (const ConceptSlot& s : d.Conceptos) {
            if (s.Codigo == 0) continue;
            EXPECT_EQ(+s.Cantidad, 0);
            EXPECT_EQ(+s.Precio, 0);
            EXPECT_NE(+s.CantidadReservada, 0);
            EXPECT_NE(+s.PrecioReservado, 0);
        }
        EXPECT_EQ(Total(d.Fecha, 1), 0);
        EXPECT_EQ(Total(d.Fecha, 51), 0);
        EXPECT_EQ(Reserved(kAgencia, d.Fecha), 0);
    }
}

TEST_F(TRedodidSaveTest, DeletingKeepsAnInvoicedBookingUnlessItsInvoicesGoWithItIntoTheHistory)
{
    const int32_t loc = SavedAllotmentBooking();
    ASSERT_NE(Add(Invoice(2600001, 'C', a, 24000, loc)), 0);
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    ASSERT_TRUE(r.Facturas().tieneFacturas);
    const auto before = Snapshot();
    EXPECT_FALSE(r.Eliminar());
    EXPECT_EQ(Snapshot(), before);

    ASSERT_TRUE(r.EliminarConFacturas());
    EXPECT_TRUE(Stored<EG_RECORD>("EGRE").empty());
    EXPECT_TRUE(StoredDays().empty());
    EXPECT_TRUE(Stored<FA_RECORD>("FARE").empty());
    EXPECT_EQ(Total(a, 1), 0);
    EXPECT_EQ(Reserved(kAgencia, a), 0);
    std::vector<FH_RECORD> history;
    ASSERT_EQ(ReadInvoiceHistory(2600001, 'C', history), 0);
    EXPECT_EQ(history.size(), 1u);
}

TEST_F(TRedodidSaveTest, AStaleDayFailsTheSaveAndLeavesTheObjectToSaveAgain)
{
    const int32_t loc = SavedAllotmentBooking();
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    {  // another workstation rewrites the second day meanwhile, not the header
        TDbIndex& ed = SecondWorkstation().DbCatalog().Index("EDREFE");
        ed.Clear();
        ed.Rec<ED_RECORD>().Localizador = loc;
        ed.Rec<ED_RECORD>().Fecha = a + 1;
        ASSERT_TRUE(ed.Find());
        ed.Rec<ED_RECORD>().Personas2 = 1;
        ASSERT_TRUE(ed.Update());
    }
    const auto before = Snapshot();
    ED_RECORD d = r.GetEdRecord(a + 1);
    d.Conceptos[1].Cantidad = 1;
    ASSERT_TRUE(r.PutEdRecord(0, d));
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(r.LastResult(), kRedodidCambiada);
    EXPECT_FALSE(r.HeaderChanged());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(+r.GetEdRecord(a + 1).Conceptos[1].Cantidad, 1);  // the change is still there to redo
    EXPECT_EQ(+r.GetLoadedEgRecord().Localizador, loc);
}

TEST_F(TRedodidSaveTest, TheClientGetsAGuestLinkThatFollowsTheStayAndTheCreationIsLogged)
{
    SetOption(101, true);  // "Logging"
    LO_RECORD lo{};
    lo.Numero = 1;
    lo.Interruptores[0] = 1;  // switch 1: bookings created
    StoreTableRecord("LOGOP", lo);
    SetOperadorIdentificado(5);
    ASSERT_NE(Add(Client(33)), 0);
    TRedodid r;
    NewBooking(r, a, a + 2);
    ASSERT_EQ(r.SetCliente(33), 0);
    ASSERT_TRUE(r.Save());
    auto links = Stored<EL_RECORD>("ELREFE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Cliente, 33);
    EXPECT_EQ(+links[0].Desde, a);
    EXPECT_EQ(+links[0].Hasta, a + 2);
    ASSERT_EQ(DbCatalog().File("LOG").UsedRecs(), 1);
    const auto log = Stored<LG_RECORD>("LGREFE");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(+log[0].Operacion, kLogCreacion);
    EXPECT_EQ(+log[0].Localizador, r.GetLocalizador());
    EXPECT_EQ(+log[0].Operador, 5);

    r.SetFechas(a + 1, a + 4);
    ASSERT_TRUE(r.Save());
    links = Stored<EL_RECORD>("ELREFE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Desde, a + 1);
    EXPECT_EQ(+links[0].Hasta, a + 4);
    EXPECT_EQ(DbCatalog().File("LOG").UsedRecs(), 1);  // a change is not a creation
    ClearOperador();
}

// Pins the rewrite of a guest link found by its key alone: a second link starting the same day
// was overwritten (or the save failed on its stamp) instead of the link itself.
TEST_F(TRedodidSaveTest, ANewClientRewritesItsOwnLinkAmongLinksStartingTheSameDay)
{
    for (int32_t c : {33, 44, 55}) ASSERT_NE(Add(Client(c)), 0);
    TRedodid r;
    NewBooking(r, a, a + 2);
    ASSERT_TRUE(r.Save());
    EL_RECORD guest{};
    guest.Estado = ' ';
    guest.Cliente = 44;
    guest.Localizador = r.GetLocalizador();
    guest.Desde = a;
    guest.Hasta = a + 2;
    AddThrough("ELREFE", guest);
    ASSERT_EQ(r.SetCliente(33), 0);
    ASSERT_TRUE(r.Save());  // the client's link comes after the guest's, with the same key
    ASSERT_EQ(r.SetCliente(55), 0);
    ASSERT_TRUE(r.Save()) << r.LastResult();
    std::vector<int32_t> clientes;
    for (const EL_RECORD& l : Stored<EL_RECORD>("ELREFE")) clientes.push_back(+l.Cliente);
    std::sort(clientes.begin(), clientes.end());
    EXPECT_EQ(clientes, (std::vector<int32_t>{44, 55}));
}

TEST_F(TRedodidSaveTest, ANewAllotmentBookingGetsTheReleaseDateThatApplies)
{
    CG_RECORD cg{};
    cg.Agencia = kAgencia;
    cg.Desde = Day(1, 12, 2026);
    cg.Hasta = Day(31, 12, 2026);
    cg.Entradas[2].Dias = 3;  // individual bookings past the allotment
    cg.Entradas[3].Dias = 7;  // individual bookings within it
    ASSERT_TRUE([&] {
        TDbIndex& ix = DbCatalog().Index("CGAGFE");
        ix.Rec<CG_RECORD>() = cg;
        return ix.Add();
    }());
    CD_RECORD cd{};
    cd.Agencia = kAgencia;
    cd.FinAnyo = Day(31, 12, 2026);
    cd.Niveles34[a - Day(1, 1, 2026)].Cupo2 = 2;  // two rooms allotted
    TDbIndex& cdix = DbCatalog().Index("CDAGFE");
    cdix.Rec<CD_RECORD>() = cd;
    ASSERT_TRUE(cdix.Add());
    struct Case {
        const char* name;
        uint8_t cupo;
        int16_t rooms;
        uint16_t release;
    };
    const Case cases[] = {
        {"without the allotment flag no release date", 0, 1, 0},
        {"within the allotment", 1, 2, static_cast<uint16_t>(a - 7)},
        {"past the allotment", 1, 3, static_cast<uint16_t>(a - 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        NewBooking(r, a, a + 1, kAgencia, c.rooms);
        EG_RECORD h = r.GetEgRecord();
        h.Cupo = c.cupo;
        r.SetEgRecord(h);
        ASSERT_TRUE(r.Save());
        EXPECT_EQ(+r.GetEgRecord().Liberacion, c.release);
    }
}

TEST_F(TRedodidSaveTest, ANoShowKeepsItsDaysOutOfTheTotalsAndFreesItsRoom)
{
    const uint16_t hoy = Day(14, 12, 2026);
    TRedodid r;
    NewBooking(r, hoy, hoy + 2);
    ASSERT_TRUE(r.Save());
    ASSERT_TRUE(r.HabAssign(101, kHabAsignar, 0));
    ASSERT_EQ(Total(hoy, 1), 1);
    ASSERT_EQ(+Rack(101).HR_LOCALIZADOR, r.GetLocalizador());

    EG_RECORD h = r.GetEgRecord();
    SetNoShow(h, true);
    r.SetEgRecord(h);
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(StoredDays().size(), 3u);
    EXPECT_EQ(Total(hoy, 1), 0);
    EXPECT_EQ(Total(hoy + 1, 51), 0);
    EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, 0);

    // Clearing the mark counts the days again.
    h = r.GetEgRecord();
    SetNoShow(h, false);
    r.SetEgRecord(h);
    ASSERT_TRUE(r.Save());
    EXPECT_EQ(Total(hoy, 1), 1);
    EXPECT_EQ(Total(hoy + 1, 51), 2);
}

namespace {

// One open room of type 1 in kAgencia's allotment on the nights a and a + 1, and the options
// that forbid going past it.
class TRedodidCupoTest : public TRedodidSaveTest {
protected:
    void SetUp() override
    {
        TRedodidSaveTest::SetUp();
        SetOption(54, true);  // "Usar cupos"
        SetOption(88, true);  // "No permitir sobrepasar cupo"
        for (uint16_t noche : {a, static_cast<uint16_t>(a + 1)}) {
            CQ_RECORD rec = AllotmentNight(kAgencia, noche, Day(31, 12, 2026));
            rec.Niveles[0].Cupo[0] = 1;
            ASSERT_NE(Add(rec), 0);
        }
    }
    static bool SaveAllotmentBooking(TRedodid& r, uint16_t llegada, uint16_t salida)
    {
        NewBooking(r, llegada, salida, kAgencia);
        EG_RECORD h = r.GetEgRecord();
        h.Cupo = 1;
        r.SetEgRecord(h);
        return r.Save();
    }
};

}  // namespace

TEST_F(TRedodidCupoTest, ABookingPastTheFreeAllotmentIsRefusedWhole)
{
    TRedodid first;
    ASSERT_TRUE(SaveAllotmentBooking(first, a, a + 2));
    ClearMessages();
    TRedodid second;
    EXPECT_FALSE(SaveAllotmentBooking(second, a + 1, a + 3));  // its first night is the full one
    EXPECT_EQ(second.LastResult(), kNoHayCupo);
    EXPECT_THAT(Messages(), testing::Contains("No hay cupo"));
    EXPECT_EQ(Stored<EG_RECORD>("EGRE").size(), 1u);
    EXPECT_EQ(Reserved(kAgencia, a + 1), 1);
    EXPECT_EQ(Reserved(kAgencia, a + 2), 0);  // nothing of the refused night after it either

    // The full allotment does not stop a change that adds no room to it.
    EXPECT_TRUE(first.Save());
    EXPECT_EQ(Reserved(kAgencia, a), 1);

    // Without the option the allotment may be overbooked.
    SetOption(88, false);
    EXPECT_TRUE(second.Save());
    EXPECT_EQ(Reserved(kAgencia, a + 1), 2);
}

// Pins the race: two workstations taking the last allotment room at once both succeeded.
TEST_F(TRedodidCupoTest, TwoWorkstationsCannotBothTakeTheLastRoom)
{
    bool otherSaved = false;
    std::thread other([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TRedodid r;
        otherSaved = SaveAllotmentBooking(r, a, a + 1);
    });
    TRedodid r;
    const bool saved = SaveAllotmentBooking(r, a, a + 1);
    other.join();
    EXPECT_NE(saved, otherSaved);
    EXPECT_EQ(Stored<EG_RECORD>("EGRE").size(), 1u);
    EXPECT_EQ(Reserved(kAgencia, a), 1);
}

namespace {

// The one records of a key on the days a..a+2 of agency kAgencia's bookings, as stored.
struct KeyRecords {
    int fecha[3] = {};     // FECHA records per date
    int cupo[3] = {};      // CUPODET records of the agency per night
    int rooms[3] = {};     // rooms (code 1) in the day totals per date
    int reserved[3] = {};  // reserved allotment rooms per night
    int bookings = 0;      // stored bookings arriving on a
};

KeyRecords ReadKeyRecords(uint16_t a, int16_t agencia)
{
    KeyRecords k;
    OwnCursor fe("FEFE");
    fe->Clear();
    fe->Rec<FE_RECORD>().Fecha = a;
    for (bool ok = fe->Search(); ok && fe->Rec<FE_RECORD>().Fecha <= a + 2; ok = fe->Next()) {
        const int i = fe->Rec<FE_RECORD>().Fecha - a;
        ++k.fecha[i];
        for (const FeConcepto& c : fe->Rec<FE_RECORD>().Conceptos)
            if (c.Codigo == 1) k.rooms[i] += c.Cantidad;
    }
    OwnCursor cq("CQAGFE");
    cq->Clear();
    cq->Rec<CQ_RECORD>().Agencia = agencia;
    cq->Rec<CQ_RECORD>().Noche = a;
    for (bool ok = cq->Search(); ok && cq->Rec<CQ_RECORD>().Agencia == agencia && cq->Rec<CQ_RECORD>().Noche <= a + 2;
         ok = cq->Next()) {
        const int i = cq->Rec<CQ_RECORD>().Noche - a;
        ++k.cupo[i];
        for (const CqNivel& l : cq->Rec<CQ_RECORD>().Niveles) k.reserved[i] += l.Reservadas[0];
    }
    OwnCursor eg("EGRE");
    eg->Clear();
    for (bool ok = eg->First(); ok; ok = eg->Next())
        if (eg->Rec<EG_RECORD>().Llegada == a) ++k.bookings;
    return k;
}

void ExpectOneRecordPerKey(const KeyRecords& k, int bookings)
{
    EXPECT_EQ(k.bookings, bookings);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(k.fecha[i], 1);
        EXPECT_EQ(k.cupo[i], i < 2 ? 1 : 0);  // the departure day has no room
        EXPECT_EQ(k.rooms[i], i < 2 ? k.bookings : 0);
        EXPECT_EQ(k.reserved[i], i < 2 ? k.bookings : 0);
    }
}

// An allotment booking of agency kAgencia saved on two nights from `llegada`: its locator.
int32_t ParkedBooking(uint16_t llegada)
{
    TRedodid r;
    RedodidTest::NewBooking(r, llegada, llegada + 2, 7);
    EG_RECORD h = r.GetEgRecord();
    h.Cupo = 1;
    r.SetEgRecord(h);
    return r.Save() ? r.GetLocalizador() : 0;
}

// Moves each booking onto a..a+2: how many saves failed.
int MoveOnto(const std::vector<int32_t>& locs, uint16_t a)
{
    int failed = 0;
    for (int32_t loc : locs) {
        TRedodid r;
        const bool moved = r.LoadByLocalizador(loc) == 0 && (r.SetFechas(a, a + 2), r.Save());
        failed += moved ? 0 : 1;
    }
    return failed;
}

class TRedodidKeysTest : public RedodidTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TRedodidKeysTest() : RedodidTest(GetParam()) {}
};

}  // namespace

// The save locked only the day totals that existed and added a missing one with no lock: two
// workstations moving bookings onto the same empty dates each added a FECHA (and a CUPODET) record.
TEST_P(TRedodidKeysTest, TwoWorkstationsMovingOntoTheSameEmptyDatesLeaveOneRecordPerKey)
{
    const uint16_t a = Day(11, 1, 2027);
    // Parked on either side, so that neither move meets a day totals record the other one uses.
    std::vector<int32_t> ours, theirs;
    for (int i = 0; i < 3; ++i) ours.push_back(ParkedBooking(a - 10));
    std::thread([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        for (int i = 0; i < 3; ++i) theirs.push_back(ParkedBooking(a + 10));
    }).join();
    std::atomic<int> ready = 0;
    int theirFailures = 0;
    std::thread other([&] {
        TWorkerConnection conn(SecondWorkstationPtr());
        ++ready;
        while (ready < 2) std::this_thread::yield();
        theirFailures = MoveOnto(theirs, a);
    });
    ++ready;
    while (ready < 2) std::this_thread::yield();
    const int ourFailures = MoveOnto(ours, a);
    other.join();
    EXPECT_EQ(ourFailures + theirFailures, 0);
    ExpectOneRecordPerKey(ReadKeyRecords(a, kAgencia), 6);
}

// The second workstation holds the key lock of a day's totals (it is saving that day): a booking
// moved onto the day waits at most the lock bound, then fails with the record store's one message
// and stores nothing; the same move works once the lock is given back.
TEST_P(TRedodidKeysTest, AMoveOntoADayAnotherWorkstationIsSavingEndsAtTheBoundAndStoresNothing)
{
    ShortenLockBound(1500);
    const uint16_t a = Day(11, 1, 2027);
    const int32_t loc = ParkedBooking(a - 10);
    ASSERT_NE(loc, 0);
    std::promise<void> held, done;
    std::thread other([&, fin = done.get_future()] {
        TWorkerConnection conn(SecondWorkstationPtr());
        TKeyLocks locks;
        EXPECT_TRUE(locks.Lock({TKeyLock::Fecha(a + 1)}));
        held.set_value();
        fin.wait();
    });
    held.get_future().wait();
    ClearMessages();
    TRedodid r;
    ASSERT_EQ(r.LoadByLocalizador(loc), 0);
    r.SetFechas(a, a + 2);
    const auto start = std::chrono::steady_clock::now();
    const bool saved = r.Save();
    const auto waited = std::chrono::steady_clock::now() - start;
    done.set_value();
    other.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(r.LastResult(), recordstore::kBusy);
    EXPECT_GE(waited, std::chrono::milliseconds(1400));
    EXPECT_LT(waited, std::chrono::seconds(10));  // its bound, with a generous margin
    ASSERT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
    EXPECT_THAT(
        Messages().front(),
        ::testing::HasSubstr("otro puesto tiene bloqueado el registro de una clave del fichero FECHA; se esperó 1500 ms"));
    TRedodid stored;
    ASSERT_EQ(stored.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+stored.GetEgRecord().Llegada, a - 10);
    EXPECT_EQ(MoveOnto({loc}, a), 0);
}

INSTANTIATE_TEST_SUITE_P(Stores, TRedodidKeysTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

// The same race between two processes, each a workstation with its own connection, twenty times
// over fresh dates; PostgreSQL's groups do not serialise, so only the key locks keep it whole.
TEST(TRedodidSharedDatabaseTest, TwoProcessesMovingOntoTheSameEmptyDatesLeaveOneRecordPerKey)
{
    recordstore::PgScratchDatabase pg;
    SKIP_WITHOUT_SHARED_SERVER(pg.Available(), pg.Why());
    const recordstore::PgOptions o = pg.Options();
    const DbLocation where{o.host, std::to_string(o.port), o.database};
    SetDbReporter([](DbReportKind, const std::string&) {});
    TempDataFolder folder;
    ASSERT_EQ(OpenDatabase(folder.Path(), where), 0);
    ASSERT_EQ(SynchronizeAll(), 0);
    {
        DT_RECORD dt{};
        dt.Estado = ' ';
        dt.Numero = 1;
        dt.Fecha = Day(14, 12, 2026);
        SyncCatalog().Table("DETDIA").Rec<DT_RECORD>() = dt;
        ASSERT_EQ(SyncCatalog().Table("DETDIA").Add(), 0);
    }
    CloseDatabase();  // no thread of ours while the workstations fork

    constexpr int kRuns = 20;
    int runsWithTwins = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        const uint16_t a = static_cast<uint16_t>(Day(1, 2, 2027) + 30 * run);
        TempDataFolder own[2];  // each a workstation in a process of its own, with its own data folder
        std::vector<std::unique_ptr<ChildOnCue>> children;
        for (int n = 0; n < 2; ++n) {
            auto locs = std::make_shared<std::vector<int32_t>>();
            const auto parked = static_cast<uint16_t>(n == 0 ? a - 10 : a + 10);  // apart, as above
            children.push_back(std::make_unique<ChildOnCue>(
                [locs, parked, &where, path = own[n].Path()] {
                    if (OpenDatabase(path, where) != 0 || SynchronizeAll() != 0) return false;
                    StartHelpers();
                    for (int i = 0; i < 3; ++i) locs->push_back(ParkedBooking(parked));
                    return std::count(locs->begin(), locs->end(), 0) == 0;
                },
                [locs, a] {
                    const int failed = MoveOnto(*locs, a);
                    CloseDatabase();
                    return failed;
                }));
        }
        for (const auto& c : children) ASSERT_TRUE(c->Ready());
        for (const auto& c : children) c->Go();
        for (const auto& c : children) EXPECT_EQ(c->Wait(), 0);  // every move saved

        ASSERT_EQ(OpenDatabase(folder.Path(), where), 0);
        ASSERT_EQ(SynchronizeAll(), 0);
        const KeyRecords k = ReadKeyRecords(a, 7);
        if (std::any_of(std::begin(k.fecha), std::end(k.fecha), [](int n) { return n > 1; }) ||
            std::any_of(std::begin(k.cupo), std::end(k.cupo), [](int n) { return n > 1; }))
            ++runsWithTwins;
        ExpectOneRecordPerKey(k, 6);
        CloseDatabase();
    }
    std::cout << runsWithTwins << " de " << kRuns << " pasadas con dos registros de una clave\n";
    EXPECT_EQ(runsWithTwins, 0);
    SetDbReporter({});
}

namespace {

// A booking of agency 7 loaded here; then another workstation invoices it (agency 7), which leaves
// its header as it was; then this copy changes what the invoice decides and saves.
class TRedodidFacturadaEnOtroPuestoTest : public RedodidTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    TRedodidFacturadaEnOtroPuestoTest() : RedodidTest(GetParam()) {}
    const uint16_t a = Day(20, 12, 2026);
    static constexpr int32_t kFactura = 2600001;

    void InvoicedElsewhere(int32_t loc, bool conCobro)
    {
        std::thread([&] {
            TWorkerConnection conn(SecondWorkstationPtr());
            TDbCatalog& cursors = DbCatalog();  // this thread's connection
            FA_RECORD fa = Invoice(kFactura, 'C', a + 2, 24000, loc);
            fa.Agencia = kAgencia;
            ASSERT_NE(Add(fa, cursors), 0);
            if (!conCobro) return;
            TDbIndex& pa = cursors.Index("PAFAFE");
            pa.Clear();
            PA_RECORD& p = pa.Rec<PA_RECORD>();
            p.Estado = ' ';
            p.Factura = kFactura;
            p.Serie = 'C';
            p.Fecha = a + 2;
            p.Importe = 24000;
            ASSERT_TRUE(pa.Add());
        }).join();
    }
    FA_RECORD StoredInvoice()
    {
        const auto fas = Stored<FA_RECORD>("FARE");
        return fas.size() == 1 ? fas.front() : FA_RECORD{};
    }
};

}  // namespace

// The save moved the invoices' agency only when the load had found an invoice, and the window's
// rules had decided on that load: the invoice made elsewhere stayed under the old agency.
TEST_P(TRedodidFacturadaEnOtroPuestoTest, TheSaveMovesTheInvoiceOrIsRefusedByTheInvoiceItFindsInItsGroup)
{
    struct Caso {
        const char* nombre;
        bool cambiaAgencia;  // else the stay moves one day
        bool modAgencia;     // "Mod. agencia en redodid facturada"
        bool fechasFijas;    // "No modificar fechas después de facturar"
        bool conCobro;
        const char* rechazo;  // nullptr: saved
    };
    const Caso casos[] = {
        {"agencia, permitido", true, true, false, false, nullptr},
        {"agencia, opción apagada", true, false, false, false, "no se puede cambiar la agencia"},
        {"agencia, con cobros", true, true, false, true, "Redodid ya facturada y con cobros"},
        {"fechas, fijas", false, true, true, false, "no se pueden cambiar las fechas"},
        {"fechas, libres", false, true, false, false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SetOption(116, c.modAgencia);
        SetOption(108, c.fechasFijas);
        TRedodid r;
        NewBooking(r, a, a + 2, kAgencia);
        ASSERT_TRUE(r.Save());
        const int32_t loc = r.GetLocalizador();
        TRedodid copia;
        ASSERT_EQ(copia.LoadByLocalizador(loc), 0);
        ASSERT_FALSE(copia.Facturas().tieneFacturas);
        for (const FA_RECORD& f : Stored<FA_RECORD>("FARE")) {  // the last case's invoice goes
            OwnCursor fa("FANUMERO");
            fa->Clear();
            fa->Rec<FA_RECORD>() = f;
            ASSERT_TRUE(fa->Find() && fa->Delete());
        }
        InvoicedElsewhere(loc, c.conCobro);

        ClearMessages();
        if (c.cambiaAgencia) {
            (void)copia.SetAgencia(8);  // an agency without a record of its own
        } else {
            copia.SetFechas(a + 1, a + 3);
        }
        const bool saved = copia.Save();
        TRedodid stored;
        ASSERT_EQ(stored.LoadByLocalizador(loc), 0);
        const FA_RECORD fa = StoredInvoice();
        if (c.rechazo == nullptr) {
            EXPECT_TRUE(saved);
            EXPECT_EQ(+fa.Agencia, c.cambiaAgencia ? 8 : kAgencia);
            EXPECT_EQ(+stored.GetEgRecord().Agencia, c.cambiaAgencia ? 8 : kAgencia);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(copia.LastResult(), kRedodidFacturada);
        EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr(c.rechazo)));
        EXPECT_EQ(+fa.Agencia, kAgencia);
        EXPECT_EQ(+stored.GetEgRecord().Agencia, kAgencia);
        EXPECT_EQ(+stored.GetEgRecord().Llegada, a);
    }
    std::vector<FH_RECORD> history;  // the moved invoice's record as it was issued
    ASSERT_EQ(ReadInvoiceHistory(kFactura, 'C', history), 0);
    EXPECT_EQ(history.size(), 1u);
}

// The other workstation is inside its invoice's group (it holds the FACTURAS lock, its invoice not
// yet committed) when this one saves the agency change: on PostgreSQL the save read no invoice and
// committed, and the invoice was then stored under the old agency. The save waits for the lock,
// at most its bound, and stores nothing; once the invoice is stored the same save moves it.
TEST_P(TRedodidFacturadaEnOtroPuestoTest, AnAgencyChangeSavedWhileAnotherWorkstationIsInvoicingWaitsForItsInvoice)
{
    ShortenLockBound(1500);
    SetOption(116, true);
    TRedodid r;
    NewBooking(r, a, a + 2, kAgencia);
    ASSERT_TRUE(r.Save());
    const int32_t loc = r.GetLocalizador();
    TRedodid copia;
    ASSERT_EQ(copia.LoadByLocalizador(loc), 0);
    std::promise<void> held, done;
    std::thread other([&, fin = done.get_future()] {
        TWorkerConnection conn(SecondWorkstationPtr());
        FileLock lock("FACTURAS");
        EXPECT_TRUE(lock.Locked());
        recordstore::WriteGroup group(DbEngine());
        FA_RECORD fa = Invoice(kFactura, 'C', a + 2, 24000, loc);
        fa.Agencia = kAgencia;
        EXPECT_NE(Add(fa), 0);  // in the group, through this thread's connection
        held.set_value();
        fin.wait();
        EXPECT_EQ(group.Commit(), 0);
    });
    held.get_future().wait();
    (void)copia.SetAgencia(8);
    ClearMessages();
    const bool saved = copia.Save();
    done.set_value();
    other.join();
    EXPECT_FALSE(saved);
    EXPECT_EQ(copia.LastResult(), recordstore::kBusy);
    EXPECT_THAT(Messages(), ::testing::Contains(::testing::HasSubstr("FACTURAS")));
    TRedodid stored;
    ASSERT_EQ(stored.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+stored.GetEgRecord().Agencia, kAgencia);

    ASSERT_TRUE(copia.Save());  // the invoice stored meanwhile goes with the booking
    EXPECT_EQ(+StoredInvoice().Agencia, 8);
    ASSERT_EQ(stored.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+stored.GetEgRecord().Agencia, 8);
}

INSTANTIATE_TEST_SUITE_P(Stores, TRedodidFacturadaEnOtroPuestoTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
