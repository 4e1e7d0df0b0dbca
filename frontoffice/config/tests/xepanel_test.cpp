// The connections list: which connections it offers, the list locked while a change is pending,
// the DEFCENT save rule, and a reader who may only look.
#include "frontoffice/config/xepanel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "conntest.h"
#include "frontoffice/config/dcpanel.h"
#include "frontoffice/config/ltpanel.h"
#include "frontoffice/config/xtpanel.h"
#include "frontoffice/controls/qpopupmenu.h"

namespace {

// Tests the connections list and the pages it opens, using the ConnTest fixture as it is.
// Connections count from 1, so connection n has button n - 1, and its page is created when it is
// first chosen and then kept. A change on a page puts the notebook into editing and disables the
// list until the change is saved or cancelled. The pages saved here share the one DEFCENT record,
// so several tests check that a save leaves the rest of that record alone.
class XePanelTest : public ConnTest {};

TEST_F(XePanelTest, UnavailableConnectionsAreHiddenAndTheListClosesUp)
{
    struct Case {
        const char* name;
        bool datafono;
        uint8_t tarificar;
        // Element n - 1 tells whether connection n is offered.
        std::vector<bool> shown;
    };
    const Case cases[] = {
        {"neither", false, 0, {true, true, true, false, true, false}},
        {"both", true, 1, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DC_RECORD dc{};
        dc.PrecioLlamtar = c.tarificar;
        StoreDefcent(dc);
        // The list passed decides whether the fourth connection is offered: 43 opens it, an empty
        // list does not.
        TXePanel& xe = OpenConnections(false, c.datafono ? std::vector<int>{43} : std::vector<int>{});
        std::vector<bool> shown;
        for (int n = 1; n <= TXePanel::kConnections; ++n) {
            // The answer of Available and the button on screen have to agree, since the rest of
            // the test relies on Available.
            EXPECT_EQ(xe.Available(n), xe.Buttons[static_cast<size_t>(n - 1)]->Visible()) << n;
            shown.push_back(xe.Available(n));
        }
        EXPECT_EQ(shown, c.shown);
        // "Pasarela internet" stands one row under "T.V. de pago", whether "Datáfono" shows or not.
        const TRadioButton& tv = *xe.Buttons[2];
        const TRadioButton& gateway = *xe.Buttons[4];
        // The distance between the first two buttons serves as one row. It is positive because
        // Bottom gets smaller further down.
        const int pitch = xe.Buttons[0]->Bottom() - xe.Buttons[1]->Bottom();
        EXPECT_GT(pitch, 0);
        // With the fourth button shown the fifth is two rows below the third; hidden, it moves up
        // to one.
        EXPECT_EQ(tv.Bottom() - gateway.Bottom(), (c.datafono ? 2 : 1) * pitch);
        xe.Choose(4);
        // Choosing a connection that is not offered must have no effect, even when it is done from
        // code.
        EXPECT_EQ(xe.Current() == 4, c.datafono);
        // Closes the notebook, so the next case opens one with its own record and rights.
        fijos_.reset();
    }
}

TEST_F(XePanelTest, AcceptOrCancelBeforeAnyChoiceOnlyUnlocksTheList)
{
    TXePanel& xe = OpenConnections();
    EXPECT_EQ(xe.Current(), 0);
    // With no page chosen there is nothing to save, which counts as success and must not create an
    // empty record.
    EXPECT_EQ(xe.SaveSheet(), 0);
    xe.ReloadSheet();
    EXPECT_TRUE(xe.Group->Enabled());
    EXPECT_EQ(SyncCatalog().Table("DEFCENT").Count(), 0);
    // No page is built before it is chosen, so each Page(n) is still null.
    for (int n = 1; n <= TXePanel::kConnections; ++n) EXPECT_EQ(xe.Page(n), nullptr);
}

TEST_F(XePanelTest, TheFirstSaveOnAnEmptyTableAddsRecordOneAndAChangeLocksTheList)
{
    TXePanel& xe = OpenConnections();
    auto& dc = Connection<TDcPanel>(xe, 1);
    // Without a record the page shows price 0 and no exchange selected; filling it in this way
    // must not count as a change.
    EXPECT_EQ(dynamic_cast<TNEdit*>(dc.Field(TDcPanel::rPrecio))->GetELongInt(), 0);
    EXPECT_EQ(dynamic_cast<TQComboBox*>(dc.Field(TDcPanel::rCentralita))->ItemIndex(), -1);
    EXPECT_FALSE(fijos_->Editing());
    Type(dc.Field(TDcPanel::rPrecio), "12");
    EXPECT_TRUE(fijos_->Editing());
    EXPECT_FALSE(xe.Group->Enabled());
    Accept();
    EXPECT_FALSE(fijos_->Editing());
    EXPECT_TRUE(xe.Group->Enabled());
    // The save had no record to update, so it adds one, and its number must be 1.
    ASSERT_EQ(SyncCatalog().Table("DEFCENT").Count(), 1);
    const DC_RECORD stored = Defcent();
    EXPECT_EQ(+stored.Numero, 1);
    EXPECT_EQ(+stored.PrecioPaso, 1200);  // money in cents
    // A field that this page did not set is 0 in the new record.
    EXPECT_EQ(+stored.TipoTpv, 0);
}

// Pins that a page writes back the bytes it does not own exactly as it loaded them.
TEST_F(XePanelTest, EachPageKeepsTheBytesItDoesNotOwn)
{
    DC_RECORD dc{};
    // These values lie outside what the two pages below change. Being non-zero, most would show at
    // once if a save cleared them.
    dc.TipoTpv = 3;
    dc.CuentasTpv[2] = 44;
    dc.PayTvIp = 0x0A000001;
    dc.PayTvSistema = 1;
    dc.Modelo = 0;
    dc.PrecioPaso = 7;
    std::memcpy(dc.Reservado42, "\x01\x02\x03\x04", 4);
    dc.Reservado72[7] = 9;
    StoreDefcent(dc);
    // Taken from the table after storing, as the state to compare with.
    const DC_RECORD before = Defcent();
    TXePanel& xe = OpenConnections();
    auto& central = Connection<TDcPanel>(xe, 1);
    // The first page changes one flag and the second one port, and both go to the same record.
    Toggle(central.Field(TDcPanel::rTarificar));
    Accept();
    auto& tv = Connection<TXvPanel>(xe, 3);
    Type(tv.Field(TXvPanel::rPuerto), "8080");
    Accept();
    const DC_RECORD after = Defcent();
    // Still set after the second page's save, so that page did not write back a copy older than
    // the first save.
    EXPECT_EQ(+after.PrecioLlamtar, 1);
    EXPECT_EQ(+after.PayTvPuerto, 8080);
    EXPECT_EQ(+after.TipoTpv, 3);
    EXPECT_EQ(+after.CuentasTpv[2], 44);
    EXPECT_EQ(+after.PayTvIp, 0x0A000001u);
    // The price is on the first page too, but only the flag was toggled: 7 cents must stay 7
    // cents.
    EXPECT_EQ(+after.PrecioPaso, 7);
    EXPECT_EQ(std::memcmp(after.Reservado42, before.Reservado42, 4), 0);
    EXPECT_EQ(+after.Reservado72[7], 9);
}

// Pins that a page's old copy never overwrites a record saved meanwhile at another workstation.
TEST_F(XePanelTest, ASaveOverAChangeMadeElsewhereIsRefusedAndKeepsTheListLocked)
{
    DC_RECORD dc{};
    dc.PrecioPaso = 5;
    StoreDefcent(dc);
    TXePanel& xe = OpenConnections();
    // The page has to load before the other workstation saves, or it would already hold the new
    // price and there would be no conflict.
    auto& tv = Connection<TXvPanel>(xe, 3);
    // The second workstation has its own catalog, so its change does not pass through the page's
    // notebook.
    TSyncTable& theirs = SecondWorkstation().SyncCatalog().Table("DEFCENT");
    ASSERT_TRUE(theirs.Find(1));
    theirs.Rec<DC_RECORD>().PrecioPaso = 9;
    ASSERT_EQ(theirs.Update(), 0);
    Settle();
    Type(tv.Field(TXvPanel::rPuerto), "8080");
    testhelp::Click(*fijos_->ExitBar->AcceptButton());
    Settle();
    EXPECT_NE(xe.LastSaveResult(), 0);
    EXPECT_TRUE(fijos_->Editing());
    EXPECT_FALSE(xe.Group->Enabled());
    // The other workstation's price stays and the port is still 0, so the refused save wrote no
    // part of its record.
    EXPECT_EQ(+Defcent().PrecioPaso, 9);
    EXPECT_EQ(+Defcent().PayTvPuerto, 0);
    // Cancelling loads the record as it is now, with price 9. The same port typed again can then
    // be saved on top of it.
    Cancel();
    EXPECT_TRUE(xe.Group->Enabled());
    Type(tv.Field(TXvPanel::rPuerto), "8080");
    Accept();
    EXPECT_EQ(+Defcent().PrecioPaso, 9);
    EXPECT_EQ(+Defcent().PayTvPuerto, 8080);
}

TEST_F(XePanelTest, AReaderOpensEveryPageAndChangesNothing)
{
    DC_RECORD dc{};
    dc.PrecioLlamtar = 1;
    dc.PrecioPaso = 5;
    StoreDefcent(dc);
    const DC_RECORD before = Defcent();
    // The flag stored above and the 43 given here make all six connections available, so the loop
    // can open each of them.
    TXePanel& xe = OpenConnections(true, {43});
    for (int n = 1; n <= TXePanel::kConnections; ++n) {
        SCOPED_TRACE(n);
        testhelp::Click(*xe.Buttons[static_cast<size_t>(n - 1)]);
        ASSERT_NE(xe.Page(n), nullptr);
        EXPECT_TRUE(xe.Page(n)->Visible());
        // Two kinds of page exist here: those of the common base have a read-only state to ask
        // for, while the tariffs page is checked through its menu.
        if (auto* page = dynamic_cast<TConnectionPage*>(xe.Page(n))) {
            EXPECT_TRUE(page->ReadOnly());
            // Every box the page shows that he can press (some are off for him) is pressed.
            for (int row = 1; page->Field(row); ++row)
                if (dynamic_cast<TCheckBox*>(page->Field(row)) && page->RowVisible(row) && testhelp::CanPress(*page->Field(row)))
                    testhelp::Click(*page->Field(row));
        } else {
            auto* tariffs = dynamic_cast<TLtPanel*>(xe.Page(n));
            ASSERT_NE(tariffs, nullptr);
            // The command to add a tariff is missing from the menu, not just disabled.
            EXPECT_EQ(tariffs->PopupMenu->Item(kTableCommandNew), nullptr);
        }
        EXPECT_FALSE(fijos_->Editing());
        EXPECT_TRUE(xe.Group->Enabled());
    }
    const DC_RECORD after = Defcent();
    // Compares the record byte by byte, so a change in a field that no page shows would be found
    // as well.
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
}

TEST_F(XePanelTest, APageChosenAgainIsTheSameObjectWithItsValuesReloaded)
{
    TXePanel& xe = OpenConnections();
    auto& first = Connection<TPiPanel>(xe, 5);
    // Choosing another connection hides the first page without destroying it.
    Connection<TXvPanel>(xe, 3);
    EXPECT_FALSE(first.Visible());
    // The gateway port is kept in the general data and changes while its page is hidden, so the
    // page's own value is now out of date.
    ChangeGendat([](GD_RECORD& gd) { gd.PuertoPasarela = 2101; });
    auto& again = Connection<TPiPanel>(xe, 5);
    // The same address shows that the page was kept; the new port below shows that choosing it
    // again reloads its values.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(dynamic_cast<TNEdit*>(again.Field(TPiPanel::rPuerto))->GetELongInt(), 2101);
}

}  // namespace
