// The statistics and logging menus: their first page, their buttons for a read-only operator, and
// the logging switches stored or reloaded through the exit bar, no other page meanwhile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backmenustest.h"
#include "frontoffice/accounting/windows/logmenuform.h"
#include "frontoffice/accounting/windows/statmenuform.h"
#include "frontoffice/client/records/logop.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/stay/logpanel.h"
#include "frontoffice/stay/lopanel.h"

using ::testing::ElementsAre;

namespace {

class StatLogMenuTest : public BackMenusTest {
protected:
    // Switch n (1-based) of group 1 as stored; 0 without a record.
    static int SwitchStored(int n)
    {
        LO_RECORD lo{};
        return Replicated("LOGOP", 1, &lo) ? lo.Interruptores[n - 1] : 0;
    }
};

}  // namespace

TEST_F(StatLogMenuTest, StatisticsOpensWithNoPageAndShowsItsTwoMenus)
{
    auto& menu = OpenMenu<TStatMenuForm>("TStatMenuForm");
    EXPECT_EQ(menu.Caption(), "Estadísticas");
    EXPECT_THAT(ShownButtons(*menu.Opciones), ElementsAre(26, 40));
    EXPECT_FALSE(menu.Frames[0]->Visible());
    EXPECT_FALSE(menu.Frames[1]->Visible());
    EXPECT_EQ(GroupOf(menu.Listados.get()), 5);
    EXPECT_EQ(GroupOf(menu.Graficos.get()), 1);
    Choose(*menu.Opciones, 40);
    EXPECT_TRUE(menu.Frames[1]->Visible());
    EXPECT_EQ(menu.Frames[1]->Caption(), "Gráficos");
    Choose(*menu.Opciones, 26);
    EXPECT_TRUE(menu.Frames[0]->Visible());
    EXPECT_FALSE(menu.Frames[1]->Visible());
    EXPECT_EQ(menu.Frames[1]->Height(), menu.Frames[0]->Height());
    ExpectInsideParents(menu);
}

TEST_F(StatLogMenuTest, LoggingOpensOnTheLogAndKeepsTheSwitchesFromAReadOnlyOperator)
{
    for (bool soloLectura : {false, true}) {
        SCOPED_TRACE(soloLectura);
        SoloLectura(soloLectura);
        auto& menu = OpenMenu<TLogMenuForm>("TLogMenuForm");
        EXPECT_EQ(menu.Caption(), "Logging");
        EXPECT_EQ(menu.CurrentPage(), 2);
        EXPECT_TRUE(menu.Frame(2)->Visible());
        EXPECT_EQ(menu.Frame(2)->Caption(), "Visualizar logs");
        ASSERT_NE(menu.Log(), nullptr);
        EXPECT_EQ(menu.Log()->Modo(), 'M');
        EXPECT_EQ(menu.Log()->ReadOnly(), soloLectura);
        EXPECT_EQ(menu.Listados(), nullptr);  // made at its first choice
        if (soloLectura) EXPECT_THAT(ShownButtons(*menu.Opciones), ElementsAre(57, 26));
        else EXPECT_THAT(ShownButtons(*menu.Opciones), ElementsAre(57, 26, 58));
        Choose(*menu.Opciones, 26);
        EXPECT_EQ(menu.CurrentPage(), 3);
        EXPECT_EQ(GroupOf(menu.Listados()), 12);
        EXPECT_FALSE(menu.Frame(2)->Visible());
        ExpectInsideParents(menu);
    }
}

TEST_F(StatLogMenuTest, TheSwitchesAreStoredOrReloadedBeforeAnotherPage)
{
    auto& menu = OpenMenu<TLogMenuForm>("TLogMenuForm");
    Choose(*menu.Opciones, 58);
    TLoPanel* eventos = menu.Eventos();
    ASSERT_NE(eventos, nullptr);
    EXPECT_EQ(menu.Frame(4)->Caption(), "Definir eventos logs");
    testhelp::Click(*eventos->Checks[0]);
    EXPECT_TRUE(menu.ExitBar->Editing());
    EXPECT_FALSE(ButtonOf(*menu.Opciones, 57).Enabled());
    EXPECT_FALSE(testhelp::CanPress(ButtonOf(*menu.Opciones, 57)));  // no other page while editing
    EXPECT_EQ(menu.CurrentPage(), 4);
    testhelp::Click(*menu.ExitBar->CancelButton());
    EXPECT_FALSE(menu.ExitBar->Editing());
    EXPECT_FALSE(eventos->Checks[0]->Checked());
    EXPECT_EQ(SwitchStored(1), 0);
    EXPECT_TRUE(ButtonOf(*menu.Opciones, 57).Enabled());

    testhelp::Click(*eventos->Checks[0]);
    testhelp::Click(*menu.ExitBar->AcceptButton());
    Settle();
    EXPECT_FALSE(menu.ExitBar->Editing());
    EXPECT_EQ(SwitchStored(1), 1);

    // Accept and cancel on another page neither store nor reload the switches. The bar shows
    // neither while it browses there: their handlers are called to prove it.
    eventos->Checks[0]->SetChecked(false);
    Choose(*menu.Opciones, 57);
    EXPECT_EQ(menu.CurrentPage(), 2);
    menu.AcceptClick(menu.ExitBar);
    Settle();
    EXPECT_EQ(SwitchStored(1), 1);
    menu.CancelClick(menu.ExitBar);
    EXPECT_FALSE(eventos->Checks[0]->Checked());
}

// A store LOGOP refuses is not reported as done: the bar stays editing with the table's message.
TEST_F(StatLogMenuTest, ASwitchStoreThatFailsKeepsTheBarEditing)
{
    auto& menu = OpenMenu<TLogMenuForm>("TLogMenuForm");
    Choose(*menu.Opciones, 58);
    testhelp::Click(*menu.Eventos()->Checks[0]);
    FailNthWrite(1);
    testhelp::Click(*menu.ExitBar->AcceptButton());
    FailNthWrite(0);
    Settle();
    EXPECT_TRUE(menu.ExitBar->Editing());
    EXPECT_TRUE(menu.Eventos()->Editing());
    EXPECT_FALSE(ButtonOf(*menu.Opciones, 26).Enabled());
    EXPECT_EQ(SwitchStored(1), 0);
    testhelp::Click(*menu.ExitBar->AcceptButton());
    Settle();
    EXPECT_FALSE(menu.ExitBar->Editing());
    EXPECT_EQ(SwitchStored(1), 1);
}
