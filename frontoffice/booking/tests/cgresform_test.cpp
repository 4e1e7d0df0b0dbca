#include "frontoffice/booking/cgresform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cupostest.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/dayview.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/colours.h"
#include "platform/classlib/testhelp.h"
#include "standins.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TCgResFormTest : public CuposTest {
protected:
    void SetUp() override
    {
        CuposTest::SetUp();
        standins::Install();  // the detail window's stand-in: what it was given, and how often it was shown
        Application->OnModalForm = [](TForm& f) {
            if (dynamic_cast<standins::TResDet*>(&f)) ++standins::detail.veces;
            f.SetModalResult(mrOk);
        };
        ASSERT_NE(Add(Agency(kAgencia, "Viajes Siete")), 0);
    }
    void TearDown() override
    {
        form_.reset();
        CuposTest::TearDown();
    }
    // A booking of the agency (allotment or not) with one day of the given kind on the night.
    static void Reserva(int32_t loc, int16_t agencia, bool cupo, uint16_t noche, uint8_t tipoDia, int16_t personas,
                        std::vector<std::pair<uint8_t, int16_t>> conceptos, const char* nombre)
    {
        // The stay from 19 to 23 December covers both nights used in Fill, so the day record alone
        // decides on which night a booking counts.
        EG_RECORD eg = Booking(loc, Day(19, 12, 2026), Day(23, 12, 2026), nombre);
        eg.Agencia = agencia;
        eg.Cupo = cupo ? 1 : 0;
        ASSERT_NE(Add(eg), 0);
        ED_RECORD ed{};
        ed.Estado = ' ';
        ed.Localizador = loc;
        ed.Fecha = noche;
        ed.TipoDia = tipoDia;
        ed.Personas = personas;
        // conceptos must fit into the record's array; the loop does not check its length.
        for (size_t i = 0; i < conceptos.size(); ++i) {
            ed.Conceptos[i].Codigo = conceptos[i].first;
            ed.Conceptos[i].Cantidad = conceptos[i].second;
        }
        TDbIndex& ix = DbCatalog().Index("EDREFE");
        ix.Rec<ED_RECORD>() = ed;
        ASSERT_TRUE(ix.Add());
    }
    // Bookings 1001 and 1002 belong in the list, 1002 as a cancelled one. Each of the others
    // misses by a single point: 1003 has no allotment, 1004 another agency, 1005 day kind 3 and
    // 1006 another night.
    void Fill()
    {
        const uint16_t n = Day(20, 12, 2026);
        Reserva(1001, kAgencia, true, n, 2, 2, {{1, 1}, {3, 1}, {55, 2}}, "Uno");
        Reserva(1002, kAgencia, true, n, 1, 0, {{1, 1}}, "Dos anulada");
        Reserva(1003, kAgencia, false, n, 2, 2, {{1, 1}}, "Tres sin cupo");
        Reserva(1004, kAgencia + 1, true, n, 2, 2, {{1, 1}}, "Cuatro otra agencia");
        Reserva(1005, kAgencia, true, n, 3, 2, {{1, 1}}, "Cinco sale");
        Reserva(1006, kAgencia, true, Day(21, 12, 2026), 2, 2, {{1, 1}}, "Seis otra noche");
    }
    TCgResForm& Open(uint16_t fecha, int16_t agencia)
    {
        form_.reset(Create<TCgResForm>(nullptr));
        form_->SetFecha(fecha);
        // Agency 0 means that none is set, which leaves the form with the night alone.
        if (agencia != 0) form_->SetAgencia(agencia);
        WaitRead();
        return *form_;
    }
    // Handles events until the reader is done; without this the grid would be compared half
    // filled.
    void WaitRead()
    {
        (void)testhelp::ProcessEventsUntil([&] { return !form_->Reading(); });
        ASSERT_FALSE(form_->Reading());
    }
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> v;
        TQPageGrid* g = form_->Grid();
        // Row 0 holds the titles, and the first row with an empty first column ends the list.
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row) {
            std::string t = g->InnerGrid().GetCell(col, row);
            const size_t f = t.find_first_not_of(' ');
            v.push_back(f == std::string::npos ? std::string() : t.substr(f, t.find_last_not_of(' ') - f + 1));
        }
        return v;
    }

    std::unique_ptr<TCgResForm> form_;
};

TEST_F(TCgResFormTest, OnlyTheAgencysAllotmentBookingsOfTheNightAreListed)
{
    Fill();
    Open(Day(20, 12, 2026), kAgencia);
    // 1001 was stored first, yet "Dos anulada" comes before "Uno".
    EXPECT_THAT(Column(0), ElementsAre("Dos anulada", "Uno"));
    EXPECT_THAT(Column(3), ElementsAre("0", "2"));
    // Booking 1001 has one room each of concepts 1 and 3, so 2; its two units of concept 55 would
    // have made it 4.
    EXPECT_THAT(Column(4), ElementsAre("1", "2"));  // room types only: concept 55 is not a room
    const auto anulada = static_cast<TColor>(GetColorRol(TCgResForm::kRolAnuladas));
    // Colour 0 is what an ordinary row returns, so a role colour of 0 would make the two checks
    // below prove nothing.
    ASSERT_NE(anulada, 0u);
    EXPECT_EQ(form_->Grid()->CellColor(0, 1), anulada);
    EXPECT_EQ(form_->Grid()->CellColor(0, 2), 0u);
}

TEST_F(TCgResFormTest, TheNightAloneReadsNothing)
{
    Fill();
    Open(Day(20, 12, 2026), 0);
    EXPECT_FALSE(form_->Pages());
    EXPECT_THAT(Column(0), IsEmpty());
}

TEST_F(TCgResFormTest, ARowOpensTheDetailInModeDAndTheListIsReadAgain)
{
    Fill();
    Open(Day(20, 12, 2026), kAgencia);
    // Row 1 is the cancelled booking, so row 2 is "Uno", locator 1001.
    form_->Grid()->SetRow(2);
    form_->OpenRow();
    EXPECT_EQ(standins::detail.veces, 1);
    EXPECT_EQ(standins::detail.modo, 'D');
    EXPECT_EQ(standins::detail.localizador, 1001);
    EXPECT_EQ(standins::detail.fecha, Day(20, 12, 2026));
    // Checked before WaitRead handles events, while the new read still counts as running.
    EXPECT_TRUE(form_->Reading());  // read again
    WaitRead();
    EXPECT_THAT(Column(0), ElementsAre("Dos anulada", "Uno"));
}

}  // namespace
