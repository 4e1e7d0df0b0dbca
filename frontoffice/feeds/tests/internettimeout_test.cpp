#include "frontoffice/feeds/internettimeout.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "feedstest.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

constexpr int32_t kTimeoutLoc = 4711;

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
        UnpaidBooking(kTimeoutLoc);
        LoggedRequest(kTimeoutLoc - 1, "");
        LoggedRequest(kTimeoutLoc + 1, "");
    }
};

TEST_F(InternetTimeoutTest, AnUnauthorisedBookingIsCancelledAndLoggedWith402)
{
    LoggedRequest(kTimeoutLoc, "");
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::Cancelled);
    EXPECT_EQ(BookingPrepago(kTimeoutLoc), 0);  // saved by the cancellation only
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
    LoggedRequest(kTimeoutLoc, "");
    LoggedRequest(kTimeoutLoc, "AUT1");  // the latest request decides
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::Authorised);
    EXPECT_EQ(BookingPrepago(kTimeoutLoc), 500);
    EXPECT_EQ(TimeoutRequests().size(), 4u);
}

// Only a request of the booking's agency with result 0 that is no price enquiry decides: records
// that a refused request, another agency or a price enquiry left naming the locator with an
// authorisation code never make the booking look authorised.
TEST_F(InternetTimeoutTest, OnlyTheAcceptedRequestsOfTheBookingsAgencyDecide)
{
    LoggedRequest(kTimeoutLoc, "");  // the one that created it, of the booking's agency (0)
    const struct {
        int32_t resultado, agencia;
        uint8_t soloPrecio;
    } ajenas[] = {{401, 0, 0}, {100, 0, 0}, {0, 8, 0}, {0, 0, 1}};
    for (const auto& a : ajenas) {
        IR_RECORD ir{};
        ir.Localizador = kTimeoutLoc;
        ir.Resultado = a.resultado;
        ir.Agencia = a.agencia;
        ir.SoloPrecio = a.soloPrecio;
        ASSERT_TRUE(ir.Autorizacion.SetText("FALSA"));
        LoggedRecord(ir);
    }
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::Cancelled);
    EXPECT_EQ(BookingPrepago(kTimeoutLoc), 0);
    const std::vector<IR_RECORD> rs = TimeoutRequests();
    const IR_RECORD& cancelacion = rs[rs.size() - 2];  // the last of the locator, before the next one's
    EXPECT_EQ(+cancelacion.Resultado, 402);
    EXPECT_EQ(cancelacion.Autorizacion.Raw(), "");  // a copy of the request that created it
}

TEST_F(InternetTimeoutTest, AFailedWriteLeavesTheBookingAsItWas)
{
    // Every write of the cancellation made to fail in turn, its request record last: each leaves
    // the booking and the log as they were, until no write fails.
    LoggedRequest(kTimeoutLoc, "");
    const std::size_t before = TimeoutRequests().size();
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        const feeds::TimeoutOutcome outcome = feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200);
        FailNthWrite(0);
        if (outcome == feeds::TimeoutOutcome::Cancelled || n > 50) break;
        EXPECT_EQ(outcome, feeds::TimeoutOutcome::Failed);
        EXPECT_EQ(BookingPrepago(kTimeoutLoc), 500);
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(kTimeoutLoc), 0);
        EXPECT_FALSE(r.Cancelled());
        EXPECT_EQ(TimeoutRequests().size(), before);
    }
    EXPECT_GT(n, 2);
    EXPECT_EQ(TimeoutRequests().size(), before + 1);
    ClearMessages();
}

// A cancellation whose commit was done but answered as failed is found stored: Cancelled, and a
// second time-out of the booking cancels and logs nothing again.
TEST_F(InternetTimeoutTest, ACancellationWhoseCommitAnswerWasLostIsFoundStoredAndNotRepeated)
{
    LoggedRequest(kTimeoutLoc, "");
    const std::size_t before = TimeoutRequests().size();
    LoseNextCommit();
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4200), feeds::TimeoutOutcome::Cancelled);
    FailNthWrite(0);
    EXPECT_EQ(feeds::CancelUnauthorised(kTimeoutLoc, 9000, 4300), feeds::TimeoutOutcome::Cancelled);
    EXPECT_EQ(BookingPrepago(kTimeoutLoc), 0);  // saved by the cancellation only
    EXPECT_EQ(TimeoutRequests().size(), before + 1);
    ClearMessages();
}
