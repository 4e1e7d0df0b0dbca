// The booking detail on a PostgreSQL database whose server goes away in the middle of a save: the
// window says it is retrying while the save waits, shows the engine's own text when the server is
// back, and shows and holds the booking as stored, saying that it may not have been stored.
// Skipped without a PostgreSQL server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/messagetexts.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"
#include "frontoffice/stay/diapanel.h"
#include "frontoffice/stay/resdetform.h"
#include "frontoffice/testkit/userinput.h"
#include "libraries/recordstore/pgscratch.h"
#include "libraries/settings/codepage.h"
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

    const uint16_t hoy_ = Day(14, 12, 2026);
    // A stored booking of two persons for two nights from hoy_; its locator (0 when not stored).
    int32_t StoredBooking()
    {
        TRedodid guardada;
        NewBooking(guardada, hoy_, hoy_ + 2);
        return guardada.Save() ? guardada.GetLocalizador() : 0;
    }
    // The stored booking in the detail window, its persons changed from 2 to 1 (not saved yet):
    // typed in the shown window, or set in code in a death test's child, which shows no window.
    bool EditInTheWindow(int32_t localizador, bool shown = true)
    {
        redodid_ = std::make_unique<TRedodid>();
        if (redodid_->LoadByLocalizador(localizador) != 0) return false;
        form_ = CreateUnique<TResDetForm>(nullptr);
        form_->SetRedodid(redodid_.get());
        if (!shown) {
            form_->Notebook->SetPageIndex(TResDetForm::kDetalle);
            form_->Detalle->Estancia().SetPersonas(1);
            form_->DatosChange(form_->Detalle);
            return true;
        }
        form_->Show();
        testhelp::ProcessEvents();
        if (!testhelp::ClickTab(*form_->Notebook, TResDetForm::kDetalle)) return false;
        TypeField(*form_->Detalle->Estancia().PersonasEdit(), "1");
        return form_->ExitBar->Editing();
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
    const int32_t loc = StoredBooking();
    ASSERT_NE(loc, 0);
    const std::vector<ED_RECORD> antes = StoredDays();

    ASSERT_TRUE(EditInTheWindow(loc));
    TResDetForm& f = *form_;
    ClearMessages();
    Application->MessageLog.clear();
    BeforeNthWrite(1, [this] { CutTheServerUntilTheNoticeIsUp(); });
    testhelp::Click(*f.ExitBar->AcceptButton());
    BeforeNthWrite(0, {});

    EXPECT_EQ(noticeSeen_, kReintentandoServidor);  // up while the save waited
    EXPECT_EQ(WaitNoticeText(), "");                // and gone with the wait
    EXPECT_THAT(Messages(),
                ::testing::Contains(::testing::AllOf(
                    ::testing::HasSubstr("se perdió la conexión con el servidor; no se ha grabado nada, repita la operación"),
                    ::testing::HasSubstr("Error 9020"))));
    std::vector<std::string> cajas;
    for (const TMessageBoxInfo& box : Application->MessageLog) cajas.push_back(box.Text);
    EXPECT_THAT(cajas, ::testing::Contains(kGrabacionIncierta));  // and said so
    EXPECT_FALSE(f.ExitBar->Editing());
    EXPECT_EQ(f.Detalle->Estancia().Personas(), 2);       // what is stored, shown
    EXPECT_EQ(+redodid_->GetEdRecord(hoy_).Personas, 2);  // and held
    const EG_RECORD held = redodid_->GetEgRecord();
    EXPECT_EQ(std::memcmp(&held, &redodid_->GetLoadedEgRecord(), sizeof held), 0);
    const std::vector<ED_RECORD> despues = StoredDays();
    ASSERT_EQ(despues.size(), antes.size());
    for (size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(+despues[i].Personas, +antes[i].Personas);
}

// The program could not be left while the server was away: the notice refused every close and the
// wait for the server never ended. Its "Salir" ends the program there and then, with the exit code
// of a program that ended as usual and a line in the debug log; the save's write group went with the
// connection, so nothing of it is stored. The save runs in a child process of its own, which ends.
TEST_F(ResDetLostServerTest, SalirOnTheWaitNoticeEndsTheProgramWithNothingOfTheSaveStored)
{
    GTEST_FLAG_SET(death_test_style, "fast");  // the child goes on from here, on this database
    const int32_t loc = StoredBooking();
    ASSERT_NE(loc, 0);
    const std::vector<ED_RECORD> antes = StoredDays();
    EG_RECORD cabecera{};
    {
        TRedodid guardada;
        ASSERT_EQ(guardada.LoadByLocalizador(loc), 0);
        cabecera = guardada.GetEgRecord();
    }
    const std::string name = SharedDatabase()->Name();
    CloseDatabase();  // no connection, nor its threads, goes into the child

    EXPECT_EXIT(
        {
            ReopenDatabase();
            if (!EditInTheWindow(loc, false)) std::_Exit(2);
            TResDetForm& f = *form_;
            BeforeNthWrite(3, [this, name] {  // two of the save's writes are in its group by now
                Sql("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS false");
                Sql("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name + "'");
                std::thread([] {
                    while (WaitNoticeText().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    testhelp::ClickWaitNoticeButton();  // the receptionist gives up on the server
                }).detach();
            });
            testhelp::Click(*f.ExitBar->AcceptButton());
            std::_Exit(3);  // the save came back: "Salir" did not end the program
        },
        ::testing::ExitedWithCode(0), "");

    Sql("ALTER DATABASE \"" + name + "\" ALLOW_CONNECTIONS true");
    ReopenDatabase();
    const std::vector<ED_RECORD> despues = StoredDays();
    ASSERT_EQ(despues.size(), antes.size());
    for (size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(std::memcmp(&despues[i], &antes[i], sizeof antes[i]), 0) << i;
    TRedodid leida;
    ASSERT_EQ(leida.LoadByLocalizador(loc), 0);
    const EG_RECORD despuesCabecera = leida.GetEgRecord();
    EXPECT_EQ(std::memcmp(&despuesCabecera, &cabecera, sizeof cabecera), 0);
    std::ifstream log(DebugFile("DEBUG.FIL"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(Utf8ToCp850("Salida del programa pedida mientras se esperaba al servidor de base de datos")),
              std::string::npos)
        << text;
}

}  // namespace
