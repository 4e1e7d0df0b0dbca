// The breakdowns window: its first page, the pickers and the listing menu made by class name on
// first use (stand-ins registered here), command 49 opening the breakdowns of a room or location.
#include "frontoffice/stay/averiaform.h"

#include <gtest/gtest.h>

#include <memory>

#include "detailtest.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/menuarea.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/stay/mantenform.h"
#include "frontoffice/stay/mantenpanel.h"
#include "frontoffice/stay/stayclasses.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

// Stand-ins of the configuration pickers and of the listing menu, which live in folders above.
class TPickerStandIn : public TQPanel, public TAveriasPicker {
public:
    using TQPanel::TQPanel;
    // Only records the mode, so the test can see what the window asked of the picker.
    void SetModo(char modo) override { Modo = modo; }
    int32_t GetNumero() const override { return Numero; }
    // Passes the call on, so the panel really becomes read-only, and keeps the value for the test.
    void SetReadOnly(bool readOnly) override
    {
        TQPanel::SetReadOnly(readOnly);
        ReadOnly = readOnly;
    }
    // A blank is a mode the test does not expect, so a picker whose mode was never set is noticed.
    char Modo = ' ';
    // The test writes the selected number here; 0 stands for no selection.
    int32_t Numero = 0;
    bool ReadOnly = false;
};

class TListMenuStandIn : public TQPanel, public TMenuArea {
public:
    using TQPanel::TQPanel;
    void ShowGroup(int group) override { Group = group; }
    int Group = 0;
};

void RegisterStandIns()
{
    // The registry outlives the single test. "TListMenu" is registered last, so finding it means
    // that the pickers are there as well.
    if (ClassRegistry().Contains("TListMenu")) return;  // once per process
    for (const char* name : {"TUbPanel", "THdPanel"})
        ClassRegistry().Register(name, [] { return std::unique_ptr<TObject>(Create<TPickerStandIn>(nullptr)); });
    ClassRegistry().Register("TListMenu", [] { return std::unique_ptr<TObject>(Create<TListMenuStandIn>(nullptr)); });
}

class TAveriaFormTest : public DetailTest {
protected:
    void SetUp() override
    {
        DetailTest::SetUp();
        RegisterStandIns();
        if (!ClassRegistry().Contains("TAveriaForm")) RegisterStayClasses();  // once per process
    }
    void TearDown() override
    {
        // The handler captures local variables of the test. This also removes it when a failed
        // assertion ends the test early.
        Application->OnModalForm = nullptr;
        DetailTest::TearDown();
    }
    static void WaitRead(TMantenPanel& panel)
    {
        // The panel reads in the background; its state is checked, or its window left, only once
        // the read has ended.
        WaitWhile([&] { return panel.Reading(); });
    }
};

TEST_F(TAveriaFormTest, OpensOnEveryBreakdownAndMakesTheOtherPagesOnFirstUse)
{
    // Made by class name, as the registry offers it. made keeps the ownership and form is only a
    // typed view of the same object.
    std::unique_ptr<TObject> made = ClassRegistry().Create("TAveriaForm");
    auto* form = dynamic_cast<TAveriaForm*>(made.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "Averías");
    EXPECT_EQ(form->PageShown(), TAveriaForm::kBotonAverias);
    EXPECT_EQ(form->Panel->Modo(), 'M');
    WaitRead(*form->Panel);
    EXPECT_TRUE(form->Pages[0]->Visible());
    // The page exists but has no content until it is first shown.
    EXPECT_EQ(form->PageContent(TAveriaForm::kBotonHabitaciones), nullptr);

    struct Case {
        int32_t button;
        char modo;  // of the breakdowns window command 49 opens
    } cases[] = {{TAveriaForm::kBotonHabitaciones, 'H'}, {TAveriaForm::kBotonUbicaciones, 'U'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        form->ShowPage(c.button);
        // The cast succeeds only if the window took the class registered under the picker's name.
        auto* picker = dynamic_cast<TPickerStandIn*>(form->PageContent(c.button));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->Modo, 'A');
        EXPECT_TRUE(picker->ReadOnly);
        EXPECT_TRUE(picker->Visible());
        EXPECT_FALSE(form->Pages[0]->Visible());
        form->ShowPage(TAveriaForm::kBotonAverias);
        form->ShowPage(c.button);
        // The same pointer after leaving and coming back: the picker is kept and not made again.
        EXPECT_EQ(form->PageContent(c.button), picker);  // made once

        char modo = ' ';
        // Neither the blank nor -1 can come from a correct run, so a handler that was not called
        // cannot pass for a good result.
        int32_t valor = -1;
        int shown = 0;
        Application->OnModalForm = [&](TForm& window) {
            // A cast to a reference throws if some other window opens, so the test cannot go on
            // with the wrong one.
            auto& manten = dynamic_cast<TMantenForm&>(window);
            ++shown;
            modo = manten.Panel->Modo();
            valor = manten.Panel->Valor();
            WaitRead(*manten.Panel);
        };
        picker->Numero = 0;  // nothing selected: no window
        // Called directly, as the picker would on command 49; the window has to have set this
        // handler when it made the picker.
        picker->OnAverias(picker);
        EXPECT_EQ(shown, 0);
        picker->Numero = 102;
        picker->OnAverias(picker);
        EXPECT_EQ(shown, 1);
        // Number 102 is the same in both cases; only the mode, 'H' or 'U', tells a room from a
        // location.
        EXPECT_EQ(modo, c.modo);
        EXPECT_EQ(valor, 102);
        // The handler refers to variables of this round of the loop and must not remain after it.
        Application->OnModalForm = nullptr;
    }

    form->ShowPage(TAveriaForm::kBotonListados);
    auto* menu = dynamic_cast<TListMenuStandIn*>(form->PageContent(TAveriaForm::kBotonListados));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Group, TAveriaForm::kGrupoListados);
    EXPECT_TRUE(form->Pages[3]->Visible());
}

}  // namespace
