// The booking detail on a PostgreSQL database whose server goes away in the middle of a save: the
// window says it is retrying while the save waits, shows the engine's own text when the server is
// back, and shows and holds the booking as stored, saying that it may not have been stored.
// Skipped without a PostgreSQL server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "frontoffice/stay/diapanel.h"
#include "frontoffice/stay/resdetform.h"
#include "libraries/recordstore/pgscratch.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

class ResDetLostServerTest : public RedodidTest {
protected:
    ResDetLostServerTest() : RedodidTest(Store::Postgres) {}

    void TearDown() override
    {
        form_.reset();
        redodid_.reset();
        if (server_.joinable()) server_.join();
        RedodidTest::TearDown();
    }
    void Sql(const std::string& sql) { ASSERT_EQ(SharedDatabase()->Exec(sql, true), "") << sql; }
    // Every connection to the database goes, and none is let in again until the save is seen
    // waiting with its notice up.
    void CutTheServerUntilTheNoticeIsUp()
    {
        const std::string name = SharedDatabase()->Name();
        Sql("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS false");
        Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'");
        server_ = std::thread([this, name] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (WaitNoticeText().empty() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            noticeSeen_ = WaitNoticeText();
            (void)SharedDatabase()->Exec("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS true", true);
        });
    }

    std::unique_ptr<TRedodid> redodid_;
    std::unique_ptr<TResDetForm> form_;
    std::thread server_;
    std::string noticeSeen_;
};

// A save cut off by a lost server said only "Error 9020 actualizando registro …", froze the window
// while it waited, and left the window showing (and the booking holding) the unsaved edits.
TEST_F(ResDetLostServerTest, ASaveCutOffByALostServerSaysSoWhileItWaitsThenShowsWhatIsStored)
{
    const uint16_t hoy = Day(14, 12, 2026);
    TRedodid guardada;
    NewBooking(guardada, hoy, hoy + 2);
    ASSERT_TRUE(guardada.Save());
    const int32_t loc = guardada.GetLocalizador();
    const std::vector<ED_RECORD> antes = StoredDays();

    redodid_ = std::make_unique<TRedodid>();
    ASSERT_EQ(redodid_->LoadByLocalizador(loc), 0);
    form_ = CreateUnique<TResDetForm>(nullptr);
    form_->SetRedodid(redodid_.get());
    TResDetForm& f = *form_;
    f.Notebook->SetPageIndex(TResDetForm::kDetalle);
    f.Detalle->Estancia().SetPersonas(1);
    f.DatosChange(f.Detalle);
    ClearMessages();
    Application->MessageLog.clear();
    BeforeNthWrite(1, [this] { CutTheServerUntilTheNoticeIsUp(); });
    testhelp::Click(*f.ExitBar->AcceptButton());
    BeforeNthWrite(0, {});

    EXPECT_EQ(noticeSeen_, kReintentandoServidor);  // up while the save waited
    EXPECT_EQ(WaitNoticeText(), "");                // and gone with the wait
    EXPECT_THAT(Messages(),
                ::testing::Contains(::testing::AllOf(
                    ::testing::HasSubstr("se perdió la conexión con el servidor y no se sabe si la operación se hizo; repítala"),
                    ::testing::HasSubstr("Error 9020"))));
    std::vector<std::string> cajas;
    for (const TMessageBoxInfo& box : Application->MessageLog) cajas.push_back(box.Text);
    EXPECT_THAT(cajas, ::testing::Contains(kGrabacionIncierta));  // and said so
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_EQ(f.Detalle->Estancia().Personas(), 2);      // what is stored, shown
    EXPECT_EQ(+redodid_->GetEdRecord(hoy).Personas, 2);  // and held
    const EG_RECORD held = redodid_->GetEgRecord();
    EXPECT_EQ(std::memcmp(&held, &redodid_->GetLoadedEgRecord(), sizeof held), 0);
    const std::vector<ED_RECORD> despues = StoredDays();
    ASSERT_EQ(despues.size(), antes.size());
    for (size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(+despues[i].Personas, +antes[i].Personas);
}

}  // namespace
