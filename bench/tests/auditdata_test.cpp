// The audit's benchmark year on a small hotel: the date change runs on it as on the full one, checks
// in the pre-assigned arrivals, marks the no-shows and releases the agencies' unsold allotment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "bench/auditdata.h"
#include "bench/hoteldata.h"
#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

// Builds a small hotel with audit data, runs one date change just after midnight and compares the
// stored tables before and after. The rack rows and the allotment count have to be read before the
// change, because the later checks measure against them. The helpers open their own cursor or
// table on each call, so a second call reads what is stored by then.
class AuditDataTest : public FrontOfficeTest {
protected:
    // Returns the quantity in the day's first slot with code 70; 0 means either no record for the
    // date or no such slot.
    static int FreeAllotment(uint16_t fecha)
    {
        OwnCursor fe("FEFE");
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = fecha;
        if (!fe->Find()) return 0;
        for (const FeConcepto& c : fe->Rec<FE_RECORD>().Conceptos)
            if (c.Codigo == 70) return c.Cantidad;
        return 0;
    }
    // A room not found gives a zeroed record, so the state check on it fails instead of reading
    // stale data.
    static HR_RECORD RackOf(int32_t room)
    {
        OwnTable rack("HABRACK");
        return rack->Find(room) ? rack->Rec<HR_RECORD>() : HR_RECORD{};
    }
    const uint16_t hoy_ = Day(14, 12, 2026);
};

TEST_F(AuditDataTest, TheDateChangeRunsOnTheYearWithItsArrivalsAndReleases)
{
    SetToday(hoy_);
    SetTime(23, 0);
    hoteldata::HotelSize size = auditdata::AuditYear();
    size.habitaciones = 30;
    size.agencias = 40;
    size.clientes = 200;
    size.redodidsPorAnyo = 300;
    hoteldata::HotelSummary hotel;
    ASSERT_TRUE(hoteldata::GenerateHotel(size, 81, hoy_, hotel)) << hotel.error;
    auditdata::AuditSummary audit;
    ASSERT_TRUE(auditdata::ExtendForAudit(hotel, hoy_, 3, 2, 2, audit)) << audit.error;
    // The three counts passed above add up: 3 + 2 + 2 = 7.
    EXPECT_EQ(audit.llegadas, 7);
    EXPECT_EQ(audit.periodos, 40);
    // Copies taken before the change keep each room's booking number for the comparison
    // afterwards.
    std::vector<HR_RECORD> pre;
    for (const HR_RECORD& r : ReadRack())
        if (r.HR_ESTADO == 6) pre.push_back(r);
    ASSERT_EQ(pre.size(), 2u);
    const int libre = FreeAllotment(static_cast<uint16_t>(hoy_ + 3));
    // With nothing free beforehand, the final "less than" check could not show a release.
    ASSERT_GT(libre, 0);

    SetToday(static_cast<uint16_t>(hoy_ + 1));
    SetTime(0, 0, 10);
    TRackDateChange change(static_cast<uint16_t>(hoy_ + 1));
    ASSERT_EQ(change.Execute(), TDateChangeEnd::Done);
    EXPECT_EQ(BusinessDate(), hoy_ + 1);
    for (const HR_RECORD& p : pre) {
        const HR_RECORD r = RackOf(p.HR_NUMERO);
        EXPECT_EQ(+r.HR_LOCSALIDA, +p.HR_LOCALIZADOR) << +p.HR_NUMERO;  // checked in: it slept there
        EXPECT_EQ(+r.HR_ESTADO, 4) << +p.HR_NUMERO;
    }
    int noShows = 0;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
        if (IsNoShow(eg)) ++noShows;
    EXPECT_EQ(noShows, 2);
    // Level 1 releases 3 days before: each agency's unsold rooms of that night leave the count.
    EXPECT_LT(FreeAllotment(static_cast<uint16_t>(hoy_ + 3)), libre);
    EXPECT_THAT(Messages(), ::testing::IsEmpty());
}

}  // namespace
