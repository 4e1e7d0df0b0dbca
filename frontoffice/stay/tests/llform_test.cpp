// The events window: pages of all events or of one extension, the duration column, the booth
// events, "~Cargar" on the stored flag and two workstations charging one event at once.
#include "frontoffice/stay/llform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "detailtest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/helpers/centralita.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::Each;
using ::testing::ElementsAre;

constexpr int32_t kLlamadasLoc = 5001;

// Sets up a booking in room 101 and a booth on extension 900, so that tests can charge events of
// both kinds. The form reads its pages in the background, hence the wait after each step that
// starts a read.
class TLlFormTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        // The stay from 13 to 16 December covers the events of 14 December that the tests charge.
        ASSERT_NE(Add(Booking(kLlamadasLoc, Day(13, 12, 2026), Day(16, 12, 2026))), 0);
        // Ties the rack record of room 101 to the booking; the rest of the stored record is kept.
        HR_RECORD hr = TableRecord<HR_RECORD>("HABRACK", 101);
        hr.HR_LOCALIZADOR = kLlamadasLoc;
        hr.HR_ESTADO = 4;
        StoreTableRecord("HABRACK", hr);
        EH_RECORD booth{};
        booth.Extension = 900;
        booth.Cabina = 1;
        StoreTableRecord("EXTHOTEL", booth);
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture takes down what the window works on.
        form_.reset();
        DetailTest::TearDown();
    }
    static LL_RECORD Event(uint16_t extension, uint16_t fecha, int32_t hora, int32_t importe, uint16_t origen = 0)
    {
        LL_RECORD ll{};
        ll.Estado = ' ';
        ll.Extension = extension;
        ll.Fecha = fecha;
        ll.Hora = hora;
        ll.Importe = importe;
        // The flag marks an event still to be charged, so an event without an amount starts with
        // it cleared.
        ll.NoCargada = importe != 0 ? 1 : 0;
        ll.Origen = origen;
        ll.Duracion = 65;
        (void)ll.Numero.SetText("912345678");
        return ll;
    }
    static void AddEvent(const LL_RECORD& ll) { AddThrough("LLFECHA", ll); }
    // Extension 0 opens the window on all events, any other number on that extension alone.
    // Opening again replaces the previous window, and the first page has been read when this
    // returns.
    TLlForm& Open(int32_t extension)
    {
        form_.reset(Create<TLlForm>(nullptr));
        form_->SetExtension(extension);
        form_->Show();
        testhelp::ProcessEvents();
        WaitRead();
        return *form_;
    }
    void WaitRead()
    {
        (void)testhelp::ProcessEventsUntil([&] { return !form_->Reading(); });
        // The result of the wait is dropped above, so a read that never finishes is reported here.
        ASSERT_FALSE(form_->Reading());
    }
    // Row 0 is the header. Reading stops at the first row whose column 0 is empty, so the blank
    // rows after the last event are left out.
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> v;
        TQPageGrid* g = form_->Grid();
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(g->InnerGrid().GetCell(col, row));
        return v;
    }
    // "~Cargar" on grid row `row`, as the popup menu does.
    void Cargar(int row)
    {
        // The row is clicked first because the command works on the selected event.
        ClickGridRow(*form_->Grid(), row);
        ChooseCommand(*form_->PopupMenu(), TLlForm::kComandoCargar);
        WaitRead();
    }
    static int Extras() { return DbCatalog().File("EXTRAS").UsedRecs(); }
    static LL_RECORD StoredEvent(int32_t recNo) { return ::Stored<LL_RECORD>("LLAMADAS", recNo); }

    std::unique_ptr<TLlForm> form_;
};

TEST_F(TLlFormTest, DurationColumn)
{
    // The text is padded on the left to eight characters, and hours appear from 3600 seconds on.
    // 359999 seconds is 99:59:59, the largest value that fits, so 400000 stops there, and a
    // negative duration reads as zero.
    struct Case {
        int32_t seconds;
        const char* shown;
    } cases[] = {
        {0, "    0:00"},    {5, "    0:05"},     {65, "    1:05"},     {600, "   10:00"},    {3599, "   59:59"},
        {3600, " 1:00:00"}, {36000, "10:00:00"}, {359999, "99:59:59"}, {400000, "99:59:59"}, {-5, "    0:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DuracionLlamada(c.seconds), c.shown);
    }
}

TEST_F(TLlFormTest, AllEventsOpenOnTheNewestPageAndAnExtensionShowsOnlyItsOwn)
{
    // 20 events, more than a page of 14; every fourth one on extension 102.
    for (int i = 0; i < 20; ++i) AddEvent(Event(i % 4 == 0 ? 102 : 101, Day(1, 12, 2026), (8 * 60 + i) * 6000, 0));
    Open(0);
    // One row is the header, so a grid of 20 rows, for example, would show 14 events.
    const int rows = form_->Grid()->RowCount() - 1 - 5;  // a page from the end leaves five rows empty
    ASSERT_LT(rows, 20);
    const std::vector<std::string> horas = Column(1);
    ASSERT_EQ(static_cast<int>(horas.size()), rows);
    EXPECT_EQ(horas.back(), "08:19");  // the newest event ends the page
    const int first = 20 - rows;
    // Events are one minute apart from 08:00, so a page of 14 out of 20 starts at number 6, which
    // is "08:06".
    EXPECT_EQ(horas.front(), "08:" + std::string(first < 10 ? "0" : "") + std::to_string(first));
    EXPECT_EQ(form_->Modo(), 'F');

    Open(102);
    EXPECT_EQ(form_->Modo(), 'E');
    EXPECT_THAT(Column(3), Each(std::string(" 102")));  // picture WZZZ9
    // Numbers 0, 4, 8, 12 and 16 went to extension 102, and each number is also its minute.
    EXPECT_THAT(Column(1), ElementsAre("08:00", "08:04", "08:08", "08:12", "08:16"));
}

TEST_F(TLlFormTest, ABoothEventIsColouredAndCargarOnlyClearsItsFlag)
{
    AddEvent(Event(900, Day(14, 12, 2026), 10 * 360000, 150));
    Open(0);
    ASSERT_EQ(Column(9).size(), 1u);
    EXPECT_EQ(Column(9)[0], "");  // no "*" for a booth
    EXPECT_EQ(form_->Grid()->CellColor(0, 1), static_cast<TColor>(GetColorRol(18)));
    // For a booth, the command clears the stored flag but posts nothing to EXTRAS and shows no
    // message.
    Cargar(1);
    EXPECT_EQ(+StoredEvent(1).NoCargada, 0);
    EXPECT_EQ(Extras(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TLlFormTest, CargarPostsOneExtraAndASecondCargarIsRefused)
{
    AddEvent(Event(101, Day(14, 12, 2026), 10 * 360000, 250));
    AddEvent(Event(102, Day(14, 12, 2026), 11 * 360000, 0));  // unpriced: nothing to charge
    Open(0);
    // The "*" marks an event still to be charged, so the unpriced one has none.
    EXPECT_THAT(Column(9), ElementsAre("*", ""));
    Cargar(1);
    EXPECT_EQ(Extras(), 1);
    EXPECT_EQ(+StoredEvent(1).NoCargada, 0);
    EXPECT_THAT(Column(9), ElementsAre("", ""));  // the page was read again
    // The second attempt on the same row must end in the message and leave the count of extras at
    // one.
    Cargar(1);
    EXPECT_THAT(boxes, ElementsAre("Llamada ya cargada"));
    EXPECT_EQ(Extras(), 1);
}

// Pins the double charge: two workstations that both read the event pending post one extra only.
TEST_F(TLlFormTest, TwoWorkstationsChargingOneEventPostOneExtra)
{
    AddEvent(Event(101, Day(14, 12, 2026), 10 * 360000, 250));
    // Both sides get this same copy, taken while the flag was still set, so neither can tell from
    // it that the other has charged. The stored record has to decide.
    const LL_RECORD shown = StoredEvent(1);
    std::shared_ptr<TWorkstation> second = SecondWorkstationPtr();
    second->SyncCatalog().WaitForNotices();  // its copy of HABRACK holds the booking's room
    // Starts as Error, so a thread that never stores its result cannot pass for a success.
    TCargaLlamada theirs = TCargaLlamada::Error;
    std::thread other([&] {
        // Created inside the thread and before the charge, so that the charge runs as the second
        // workstation.
        TWorkerConnection conn(second);
        theirs = CargarEvento(shown, 1);
    });
    const TCargaLlamada mine = CargarEvento(shown, 1);
    // The join comes before theirs is read, since the other thread writes it without a lock.
    other.join();
    // Each comparison adds 0 or 1, so the sum is 1 only if exactly one side charged; the next
    // check wants the loser to report YaCargada, not Error.
    EXPECT_EQ((mine == TCargaLlamada::Cargada) + (theirs == TCargaLlamada::Cargada), 1);
    EXPECT_TRUE(mine == TCargaLlamada::YaCargada || theirs == TCargaLlamada::YaCargada);
    EXPECT_EQ(Extras(), 1);
    EXPECT_EQ(+StoredEvent(1).NoCargada, 0);
}

}  // namespace
