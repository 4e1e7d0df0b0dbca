// Reception's day lists started from the listing menu's "Pantalla" button: the panel's values reach
// the listing, which runs on its own thread and is shown in the preview.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/printbutton.h"
#include "frontoffice/listings/tests/keptoutput.h"
#include "frontoffice/listings/tests/listmenutest.h"

using testing::Contains;
using testing::HasSubstr;

// Drives the listing menu the way reception does: picks a listing, fills its date row, clicks the
// preview button and checks the lines that come out. SetUp installs a preview shower that appends
// the lines of the kept pages to lines_ instead of showing them. The listing runs on its own
// thread, so lines_ is touched under mutex_, and Pantalla processes events until that thread is
// gone before it takes the lines. Each press hands the lines over and leaves lines_ empty, so a
// second listing is checked against its own output.
class StartRecepcionMenuTest : public TListMenuTestBase {
protected:
    void SetUp() override
    {
        TListMenuTestBase::SetUp();
        // A skip in the base SetUp does not leave this function, so it has to return here before
        // using what the base did not prepare.
        if (IsSkipped()) return;
        RegisterListingOutput();
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            const std::lock_guard lock(mutex_);
            for (const TPrintPage& page : engine.KeptPages()) lines_.insert(lines_.end(), page.begin(), page.end());
            return engine.PrinterIndex();
        });
        AddTipoHabitacion(1, 2, "Doble", "DBL");
        AddAgencia(5, "Viajes Sur");
        for (int32_t hab : {101, 102}) AddHabitacion(hab, 1);
    }
    TKeptListingOutput kept_;  // made before SetUp
    void TearDown() override
    {
        kept_.Restore();
        TListMenuTestBase::TearDown();
    }
    // "Pantalla" pressed; waits until the listing's thread has ended. The previewed lines.
    std::vector<std::string> Pantalla(TListMenu& menu)
    {
        // Counted before the click: the listing's thread raises the count, and the wait ends when
        // it is back at this value.
        const int threads = ThreadManager().Count();
        testhelp::Click(*menu.PrintButton->Buttons[1]);
        EXPECT_TRUE(testhelp::ProcessEventsUntil([&] { return menu.Running == nullptr && ThreadManager().Count() == threads; }));
        const std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST_F(StartRecepcionMenuTest, TheArrivalsOfTheChosenDateAndTheRestaurantOfTheBusinessDate)
{
    const uint16_t dia = Day(20, 12, 2026);
    EG_RECORD h = Booking(0, dia, dia + 2u, "Llega Ana");
    h.Agencia = 5;
    ASSERT_NE(SaveBookingDays(h, 2, {{1, 1, 0, 0, 0}}), 0);

    TListMenu& menu = Menu(1);
    Choose(menu, "Redodids");
    const int slot = menu.FindParam(1);
    ASSERT_GT(slot, 0);
    // The slot counts from 1 and the controls from 0. The reference cast throws if the row is no
    // date field, which fails the test.
    dynamic_cast<TDEdit&>(*menu.ParamControls[static_cast<size_t>(slot - 1)]).SetDate(dia);
    const std::vector<std::string> llegadas = Pantalla(menu);
    EXPECT_THAT(llegadas, Contains("E N T R A D A S   2 0 - 1 2 - 2 6"));
    EXPECT_THAT(llegadas, Contains(HasSubstr("Llega Ana")));
    EXPECT_THAT(llegadas, Contains(HasSubstr("TOTAL ENTRADAS")));

    Choose(menu, "Restaurante");
    // No date is entered for this listing; its title carries 14-12-26, not the 20-12-26 chosen for
    // the arrivals.
    const std::vector<std::string> restaurante = Pantalla(menu);
    EXPECT_THAT(restaurante, Contains(HasSubstr("L I S T A D O   R E S T A U R A N T E   1 4 - 1 2 - 2 6")));
    EXPECT_THAT(restaurante, Contains(HasSubstr(" 102 ")));
}
