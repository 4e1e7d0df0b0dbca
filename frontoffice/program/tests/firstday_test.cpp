// A hotel's first day through the program as it starts: configuration, the ledger accounts, the listing rights written at start-up, the
// traveller entry form's layout from the listings form, relations, a booking, its
// room and check-in, an extra, the invoice with its cash collection, the cash closing and the next
// morning's date change, a recovery task support asks for, the claim letters' texts, the credit run and the
// owners' bookings of a period and the owner's settlement collected; once more with a second workstation changing the booking meanwhile;
// and a hall booking entered from the day's halls and invoiced.
#include <gtest/gtest.h>

#include "programtest.h"

namespace {

class FirstDayTest : public ProgramTest {
protected:
    // Configuration, relations and the booking; its locator.
    int32_t UpToTheBooking()
    {
        ConfigureHotel();
        KeepAccounts();
        AddAgencyAndClient();
        return NewBooking();
    }
};

TEST_F(FirstDayTest, AReceptionistRunsTheHotelsFirstDayThroughTheMenu)
{
    ConfigureHotel();
    KeepAccounts();
    ListingRights();
    DefineDocumentLayout();
    AddAgencyAndClient();
    const int32_t localizador = NewBooking();
    ASSERT_NE(localizador, 0);
    AssignRoomAndCheckIn(localizador);
    ChargeExtra(localizador);
    ForecastFromTheListings();
    InvoiceAndCollect(localizador);
    CloseCash();
    GenerateEntries();
    ChangeDate(localizador);
    RecoverAgencyState();
    LetterTexts();
    CreditInvoicing();
    BackOfficeMenus();
    OwnersBookings();
    OwnerSettlementCollected();
    SettlementPrinted();
}

TEST_F(FirstDayTest, AStaleSaveAtThisWorkstationIsRefusedWhileTheOtherOnesChangeStays)
{
    const int32_t localizador = UpToTheBooking();
    ASSERT_NE(localizador, 0);
    StaleSaveIsRefused(localizador);
    AssignRoomAndCheckIn(localizador);
    ChargeExtra(localizador);
    InvoiceAndCollect(localizador);
    CloseCash();
}

// Kept apart from the room steps: a banquet booked from the day's halls and invoiced from the
// day's hall bookings.
TEST_F(FirstDayTest, AHallBookingIsEnteredFromTheDaysHallsBookedInItsWindowAndInvoiced)
{
    ConfigureHotel();
    NewHallBooking();
    InvoiceHall();
}

}  // namespace
