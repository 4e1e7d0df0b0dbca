// The invoice document of a booking: what SetRedodid copies from the booking.
#include "frontoffice/redodidtion/calcfactura.h"

#include <gtest/gtest.h>

#include "redodidtest.h"

class CalcFacturaTest : public RedodidTest {};

// The hotel speaks through its own agency record when the booking's agency is not of the house,
// and through the booking's agency when it is.
TEST_F(CalcFacturaTest, SetRedodidCopiesTheBookingAndChoosesTheHotelAgency)
{
    ASSERT_NE(Add(Agency(kHotel, "Hotel Sol")), 0);
    ASSERT_NE(Add(Agency(kAgencia, "Viajes Ibéricos")), 0);
    for (const int16_t agencia : {kAgencia, kHotel}) {
        SCOPED_TRACE(agencia);
        TRedodid r;
        NewBooking(r, Day(14, 12, 2026), Day(16, 12, 2026), agencia);
        ASSERT_EQ(r.SetAgencia(agencia), 0);
        TCalcFactura doc;
        doc.SetRedodid(r);
        EXPECT_EQ(doc.Redodid, &r);
        EXPECT_EQ(doc.FDIAS, 3);
        EXPECT_EQ(+doc.FAG_RECORD.Numero, agencia);
        EXPECT_EQ(doc.FAG_HOTEL.Nombre.Text(), "Hotel Sol");
        EXPECT_EQ(+doc.FEG_RECORD.Llegada, Day(14, 12, 2026));
        for (const auto& dia : doc.FCOMISIONABLE) EXPECT_EQ(dia, std::vector<int32_t>(3, 0));
        EXPECT_EQ(doc.FCOMISION_DIA.size(), 3u);
    }
}
