// Two desks on one PostgreSQL database: the shared tables (room types, the rack, the options of the
// general data) a desk holds in memory stay those the database holds when its notices were cut
// off or a save of its finds the record changed. Skipped without a PostgreSQL server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbserver.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace {

class SharedTablesTest : public FrontOfficeTest {
protected:
    SharedTablesTest() : FrontOfficeTest(Opener::Kit, Store::Postgres) {}

    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        HT_RECORD tipo{};
        tipo.Numero = 1;
        tipo.Descripcion.SetTextCut("DOBLE");
        Store("HATIPO", tipo);
        HR_RECORD rack{};
        rack.HR_NUMERO = 101;
        rack.HR_TIPO = 1;
        Store("HABRACK", rack);
        GD_RECORD gd{};
        gd.Numero = 1;
        Store("GENDAT", gd);
        (void)SecondWorkstation();  // opened after the desk: the desk's notice connection is the oldest
    }
    void TearDown() override
    {
        if (SharedDatabase() && !IsSkipped()) LetConnectionsIn();
        FrontOfficeTest::TearDown();
    }

    template <typename R> void Store(const char* table, R rec)
    {
        rec.Estado = ' ';
        TSyncTable& t = SyncCatalog().Table(table);
        t.Rec<R>() = rec;
        ASSERT_EQ(t.Add(), 0) << table;
    }
    // The other desk changes the record of `key` as it holds it.
    template <typename R> void OtherDeskChanges(const char* table, int32_t key, const std::function<void(R&)>& change)
    {
        TSyncTable& t = SecondWorkstation().SyncCatalog().Table(table);
        ASSERT_TRUE(t.Find(key)) << table;
        change(t.Rec<R>());
        ASSERT_EQ(t.Update(), 0) << table;
    }
    template <typename R> R DeskHolds(const char* table, int32_t key)
    {
        TSyncTable t;
        SyncCatalog().Table(table).Clone(t);
        EXPECT_TRUE(t.Find(key)) << table;
        return t.Rec<R>();
    }

    void Sql(const std::string& sql) { ASSERT_EQ(SharedDatabase()->Exec(sql, true), "") << sql; }
    // The desk's notice connection goes, and no connection can be made until LetConnectionsIn.
    void CutDeskNotices()
    {
        const std::string& name = SharedDatabase()->Name();
        Sql("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS false");
        const std::string listeners =
            "FROM pg_stat_activity WHERE datname = '" + name + "' AND query = 'LISTEN praveldomo_tables'";
        Sql("SELECT pg_terminate_backend(pid) " + listeners + " AND backend_start = (SELECT min(backend_start) " + listeners +
            ")");
    }
    void LetConnectionsIn() { Sql("ALTER DATABASE \"" + SharedDatabase()->Name() + "\" ALLOW_CONNECTIONS true"); }

    static bool WaitUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
};

// A desk whose notices were cut off while another desk renamed a room type, blocked a room and
// switched an option held the old records until it was started again.
TEST_F(SharedTablesTest, AfterANoticeGapTheDeskHoldsWhatTheOtherDeskChangedMeanwhile)
{
    CutDeskNotices();
    OtherDeskChanges<HT_RECORD>("HATIPO", 1, [](HT_RECORD& r) { r.Descripcion.SetTextCut("DOBLE SUPERIOR"); });
    OtherDeskChanges<HR_RECORD>("HABRACK", 101, [](HR_RECORD& r) { r.HR_ESTADO = 1; });
    OtherDeskChanges<GD_RECORD>("GENDAT", 1, [](GD_RECORD& r) { SetOpcion(r, 69, true); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(DeskHolds<HT_RECORD>("HATIPO", 1).Descripcion.Text(), "DOBLE");  // the gap: nothing came

    LetConnectionsIn();
    EXPECT_TRUE(WaitUntil([&] {
        return DeskHolds<HT_RECORD>("HATIPO", 1).Descripcion.Text() == "DOBLE SUPERIOR" &&
               DeskHolds<HR_RECORD>("HABRACK", 101).HR_ESTADO == 1 && GetOpcion(69);
    }));
    // And the notices after the gap arrive as before.
    OtherDeskChanges<HT_RECORD>("HATIPO", 1, [](HT_RECORD& r) { r.Descripcion.SetTextCut("DOBLE VISTAS"); });
    EXPECT_TRUE(WaitUntil([&] { return DeskHolds<HT_RECORD>("HATIPO", 1).Descripcion.Text() == "DOBLE VISTAS"; }));
}

// A save refused as stale brought the stored record into the save's buffer only: the desk's copy
// stayed old, so every later save from it was refused again.
TEST_F(SharedTablesTest, ASaveRefusedAsStaleRefreshesTheDesksCopy)
{
    CutDeskNotices();  // the rename below never reaches the desk as a notice
    OtherDeskChanges<HT_RECORD>("HATIPO", 1, [](HT_RECORD& r) { r.Descripcion.SetTextCut("DOBLE SUPERIOR"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(DeskHolds<HT_RECORD>("HATIPO", 1).Descripcion.Text(), "DOBLE");
    ClearMessages();

    TSyncTable mine;
    SyncCatalog().Table("HATIPO").Clone(mine);
    ASSERT_TRUE(mine.Find(1));
    mine.Rec<HT_RECORD>().Descripcion.SetTextCut("DOBLE GRANDE");
    EXPECT_EQ(mine.Update(), recordstore::kChanged);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].substr(0, 44), "Los datos han sido modificado en otro puesto");
    EXPECT_EQ(DeskHolds<HT_RECORD>("HATIPO", 1).Descripcion.Text(), "DOBLE SUPERIOR");  // notices still cut

    LetConnectionsIn();
    ASSERT_TRUE(WaitUntil([&] {  // the desk listens again (its own notice then comes back at once)
        for (const std::string& line : LogLines())
            if (line.find("Avisos de tablas: conexión recuperada") != std::string::npos) return true;
        return false;
    }));
    ASSERT_TRUE(mine.Find(1));
    mine.Rec<HT_RECORD>().Descripcion.SetTextCut("DOBLE GRANDE");
    EXPECT_EQ(mine.Update(), 0);  // over the record as stored
    EXPECT_TRUE(WaitUntil([&] {
        TSyncTable theirs;
        SecondWorkstation().SyncCatalog().Table("HATIPO").Clone(theirs);
        return theirs.Find(1) && theirs.Rec<HT_RECORD>().Descripcion.Text() == "DOBLE GRANDE";
    }));
}

// A record the other desk deleted meanwhile: the refused save takes it out of the desk's copy.
TEST_F(SharedTablesTest, ASaveOfARecordDeletedMeanwhileTakesItOutOfTheDesksCopy)
{
    CutDeskNotices();
    {
        TSyncTable& t = SecondWorkstation().SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(t.Find(101));
        ASSERT_EQ(t.Delete(), 0);
    }
    TSyncTable mine;
    SyncCatalog().Table("HABRACK").Clone(mine);
    ASSERT_TRUE(mine.Find(101));
    mine.Rec<HR_RECORD>().HR_LIMPIA = 1;
    EXPECT_EQ(mine.Update(), recordstore::kNotFound);
    TSyncTable after;
    SyncCatalog().Table("HABRACK").Clone(after);
    EXPECT_FALSE(after.Find(101));
}

// A table save cut off by a lost server said nothing: the edits stayed and the window went on as
// if nothing had happened. It is said with the engine's text once the server answers again.
TEST_F(SharedTablesTest, ATableSaveCutOffByALostServerIsSaidWithTheEnginesText)
{
    const std::string name = SharedDatabase()->Name();
    Sql("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS false");
    Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'");
    std::thread server([this] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        LetConnectionsIn();
    });
    ClearMessages();
    TSyncTable mine;
    SyncCatalog().Table("HATIPO").Clone(mine);
    ASSERT_TRUE(mine.Find(1));
    mine.Rec<HT_RECORD>().Descripcion.SetTextCut("DOBLE TERRAZA");
    EXPECT_EQ(mine.Update(), recordstore::kWriteFailed);
    server.join();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("se perdió la conexión con el servidor y no se sabe si la operación se hizo; repítala\n"
                                 "Error 9020 actualizando registro HATIPO"),
              std::string::npos)
        << Messages()[0];
}

// A desk's save of a record the other desk's open write group had written waited as long as that
// group stayed open, the window frozen without a word. It now ends after its bounded wait saying, in
// one message, that another workstation holds the record; the table reported it itself, so its
// caller adds nothing.
TEST_F(SharedTablesTest, ASaveOfARecordTheOtherDesksOpenGroupHoldsEndsSayingSo)
{
    SetDbBusyWait(300);
    ReopenDatabase();  // the desk's connection takes the bounded wait
    EG_RECORD booking{};
    booking.Estado = ' ';
    booking.Localizador = 7;
    TDbIndex& eg = DbCatalog().Index("EGRE");
    eg.Rec<EG_RECORD>() = booking;
    ASSERT_TRUE(eg.Add());
    const int32_t recno = eg.RecNo;
    booking = eg.Rec<EG_RECORD>();

    std::promise<void> held, done;
    std::shared_future<void> finish = done.get_future().share();
    std::thread other([&] {
        TWorkerConnection connection(SecondWorkstationPtr());
        recordstore::WriteGroup group(DbEngine());
        TSyncTable& t = SyncCatalog().Table("HATIPO");
        EXPECT_TRUE(t.Find(1));
        t.Rec<HT_RECORD>().Descripcion.SetTextCut("DOBLE SUPERIOR");
        EXPECT_EQ(t.Update(), 0);
        TDbIndex& theirs = DbCatalog().Index("EGRE");
        theirs.Rec<EG_RECORD>() = booking;
        theirs.RecNo = recno;
        theirs.Rec<EG_RECORD>().Agencia = 3;
        EXPECT_TRUE(theirs.Update());
        held.set_value();
        finish.wait();
        EXPECT_EQ(group.Commit(), 0);
    });
    held.get_future().wait();
    ClearMessages();

    const auto start = std::chrono::steady_clock::now();
    TSyncTable mine;
    SyncCatalog().Table("HATIPO").Clone(mine);
    ASSERT_TRUE(mine.Find(1));
    mine.Rec<HT_RECORD>().Descripcion.SetTextCut("DOBLE TERRAZA");
    EXPECT_EQ(mine.Update(), recordstore::kBusy);
    EXPECT_TRUE(mine.FailureReported());
    eg.Rec<EG_RECORD>() = booking;
    eg.RecNo = recno;
    eg.Rec<EG_RECORD>().Agencia = 2;
    EXPECT_FALSE(eg.Update());
    EXPECT_EQ(eg.Result, recordstore::kBusy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // a hang guard, not a speed
    done.set_value();
    other.join();
    SetDbBusyWait(5000);

    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Escritura en la tabla HATIPO: otro puesto tiene bloqueado el registro; se esperó 300 ms, "
                        "inténtelo de nuevo\nError 9030 actualizando registro HATIPO");
    EXPECT_EQ(shown[1], "Actualización del fichero ENGRUPO: otro puesto tiene bloqueado el registro; se esperó 300 ms, "
                        "inténtelo de nuevo\nError 9030 actualizando registro ENGRUPO");
}

}  // namespace
