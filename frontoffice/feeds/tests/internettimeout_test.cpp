#include "frontoffice/feeds/internettimeout.h"

#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "feedstest.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/dates/clock.h"

namespace {

constexpr int32_t kTimeoutLoc = 4711;

void TimeoutRequest(int32_t localizador, const char* autorizacion)
{
    IR_RECORD ir{};
    ir.Estado = ' ';
    ir.Localizador = localizador;
    ASSERT_TRUE(ir.Apellido1.SetText("Peña"));
    ASSERT_TRUE(ir.Autorizacion.SetText(autorizacion));
    TDbFile& f = DbCatalog().File("INTRES");
    std::memcpy(f.Buffer(), &ir, sizeof ir);
    ASSERT_TRUE(f.AddRec());
}

std::vector<IR_RECORD> TimeoutRequests()
{
    std::vector<IR_RECORD> out;
    OwnCursor ix("IRRE");
    for (bool ok = ix->First(); ok; ok = ix->Next()) out.push_back(ix->Rec<IR_RECORD>());
    return out;
}

}  // namespace

class InternetTimeoutTest : public FeedsTest {
protected:
    void SetUp() override
    {
        FeedsTest::SetUp();
        if (HasFatalFailure()) return;
        const uint16_t today = dates::ClockNow().Day;
        EG_RECORD eg = Booking(kTimeoutLoc, today + 3, today + 5);
        eg.Prepago = 500;
        eg.PrepagoPedido = 1;
        ASSERT_NE(Add(eg), 0);
        TimeoutRequest(kTimeoutLoc - 1, "");
        TimeoutRequest(kTimeoutLoc + 1, "");
    }
    static EG_RECORD Header()
    {
        TRedodid r;
        EXPECT_EQ(r.LoadByLocalizador(kTimeoutLoc), 0);
        return r.GetEgRecord();
    }
};

TEST_F(InternetTimeoutTest, AnUnauthorisedBookingIsCancelledAndLoggedWith402)
{
    TimeoutRequest(kTimeoutLoc, "");
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::Cancelled);
    const EG_RECORD h = Header();  // saved by the cancellation only
    EXPECT_EQ(+h.Prepago, 0);
    EXPECT_EQ(+h.PrepagoPedido, 0);
    const std::vector<IR_RECORD> rs = TimeoutRequests();
    ASSERT_EQ(rs.size(), 4u);
    EXPECT_EQ(+rs[2].Localizador, kTimeoutLoc);
    EXPECT_EQ(+rs[2].Resultado, 402);
    EXPECT_EQ(+rs[2].Fecha, 9000);
    EXPECT_EQ(rs[2].Apellido1.Text(), "Peña");
}

TEST_F(InternetTimeoutTest, AnAuthorisedOrUnloggedBookingIsLeftAlone)
{
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::NotLogged);
    TimeoutRequest(kTimeoutLoc, "");
    TimeoutRequest(kTimeoutLoc, "AUT1");  // the latest request decides
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::Authorised);
    EXPECT_EQ(+Header().Prepago, 500);
    EXPECT_EQ(TimeoutRequests().size(), 4u);
}

TEST_F(InternetTimeoutTest, AFailedWriteLeavesTheBookingAsItWas)
{
    TimeoutRequest(kTimeoutLoc, "");
    FailNthWrite(1);
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::Failed);
    EXPECT_EQ(+Header().Prepago, 500);
    EXPECT_EQ(TimeoutRequests().size(), 3u);
    ClearMessages();
}
