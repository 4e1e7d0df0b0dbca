// The switch editor: the captions of a group, editing on a click, the record sent on accept (and
// seen by another workstation), the stored switches back on cancel.
#include "frontoffice/stay/lopanel.h"

#include <gtest/gtest.h>

#include "detailtest.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/testhelp.h"

namespace {

class TLoPanelTest : public DetailTest {
protected:
    TLoPanel& Open()
    {
        TExitBar& bar = Place<TExitBar>();
        TLoPanel& panel = Place<TLoPanel>();
        panel.ExitBar = &bar;
        panel.Parent()->Show();
        testhelp::ProcessEvents();
        return panel;
    }
    static int Shown(const TLoPanel& panel)
    {
        int n = 0;
        for (const TLabel* caption : panel.Captions)
            if (!caption->Caption().empty()) ++n;
        return n;
    }
    static LO_RECORD Theirs(TWorkstation& other, int32_t grupo)
    {
        other.SyncCatalog().WaitForNotices();
        TSyncTable t;
        other.SyncCatalog().Table("LOGOP").Clone(t);
        LO_RECORD lo = t.Find(grupo) ? t.Rec<LO_RECORD>() : LO_RECORD{};
        t.FreeRecord();
        return lo;
    }
};

TEST_F(TLoPanelTest, EachGroupShowsOnlyItsCaptionedSwitches)
{
    LO_RECORD extras{};
    extras.Numero = 2;
    extras.Interruptores[5] = 1;  // "Modificar importe"
    StoreTableRecord("LOGOP", extras);
    TLoPanel& panel = Open();
    EXPECT_EQ(panel.Grupo(), 1);
    EXPECT_EQ(panel.GrupoBox->Items().Count(), 2);
    EXPECT_EQ(Shown(panel), 8);
    EXPECT_EQ(panel.Captions[6]->Caption(), "Check-in");
    ASSERT_TRUE(testhelp::ChooseItem(*panel.GrupoBox, 1));
    EXPECT_EQ(panel.Grupo(), 2);
    EXPECT_EQ(Shown(panel), 6);
    EXPECT_EQ(panel.Captions[3]->Caption(), "Añadido a factura");
    EXPECT_TRUE(panel.Checks[5]->Checked());
    EXPECT_FALSE(panel.Checks[0]->Checked());
}

TEST_F(TLoPanelTest, AcceptedSwitchesReachTheOtherWorkstationAndCancelRestores)
{
    TWorkstation& other = SecondWorkstation();
    TLoPanel& panel = Open();
    // A click on "Anulado" of group 1 (no record yet): editing, the group stays.
    testhelp::Click(*panel.Checks[1]);
    EXPECT_TRUE(panel.Editing());
    EXPECT_TRUE(panel.ExitBar->Editing());
    EXPECT_TRUE(panel.GrupoBox->ReadOnly());
    panel.SetGrupo(2);
    EXPECT_EQ(panel.Grupo(), 1);
    ASSERT_EQ(panel.SaveLogFlags(), 0);  // the owning window's accept calls it
    EXPECT_FALSE(panel.ExitBar->Editing());
    LO_RECORD lo = Theirs(other, 1);
    EXPECT_EQ(int32_t{lo.Numero}, 1);
    EXPECT_EQ(lo.Interruptores[1], 1);
    EXPECT_EQ(lo.Interruptores[0], 0);

    // The record exists now: it is updated; a cancelled click is forgotten.
    testhelp::Click(*panel.Checks[0]);
    panel.CancelLogFlags();
    EXPECT_FALSE(panel.Checks[0]->Checked());
    EXPECT_TRUE(panel.Checks[1]->Checked());
    testhelp::Click(*panel.Checks[1]);
    ASSERT_EQ(panel.SaveLogFlags(), 0);
    lo = Theirs(other, 1);
    EXPECT_EQ(lo.Interruptores[1], 0);
    EXPECT_EQ(SyncCatalog().Table("LOGOP").Count(), 1);
}

}  // namespace
