// The invoicing menu: its buttons by the batch option and the operator, the exit bar that acts only
// on the batch page, and the listing groups of its pages.
#include "frontoffice/accounting/windows/factmenuform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backmenustest.h"
#include "frontoffice/accounting/windows/factcreditpanel.h"
#include "frontoffice/accounting/windows/textpanel.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"

using ::testing::ElementsAreArray;

namespace {

class FactMenuFormTest : public BackMenusTest {
protected:
    // The menu with the batch option on business day 15-12-2026; each confirmation asked is
    // counted and answered "No".
    TFactMenuForm& OpenWithBatch(int& confirmaciones)
    {
        SetOptions({106});
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(15, 12, 2026);
        Store("DETDIA", dt);
        auto& menu = OpenMenu<TFactMenuForm>("TFactMenuForm");
        Application->OnModalForm = [&confirmaciones](TForm& f) {
            if (f.Caption() == "Pedir conformidad") ++confirmaciones;
            testhelp::Click(*testhelp::Find(f, "No"));
        };
        return menu;
    }
};

struct FactMenuButtonsCase {
    const char* name;
    bool masiva;       // "Facturación crédito masiva"
    bool soloLectura;  // the operator may only read
    std::vector<int32_t> shown;
};

}  // namespace

TEST_F(FactMenuFormTest, ItsButtonsFollowTheBatchOptionAndTheOperator)
{
    const FactMenuButtonsCase cases[] = {
        {"every option", true, false, {37, 26, 38, 29}},
        {"no batch invoicing", false, false, {26, 38, 29}},
        {"read-only: no batch run, no exports", true, true, {26, 38}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetOptions(c.masiva ? std::vector<int>{106} : std::vector<int>{});
        SoloLectura(c.soloLectura);
        auto& menu = OpenMenu<TFactMenuForm>("TFactMenuForm");
        EXPECT_EQ(menu.Caption(), "Facturación");
        EXPECT_THAT(ShownButtons(*menu.Opciones), ElementsAreArray(c.shown));
        for (TQGroupBox* frame : menu.Frames) EXPECT_FALSE(frame->Visible());  // no page before a choice
        EXPECT_FALSE(menu.ExitBar->Editing());
        EXPECT_EQ(menu.Textos->ReadOnly(), c.soloLectura);
        EXPECT_EQ(GroupOf(menu.Listados.get()), 3);
        EXPECT_EQ(GroupOf(menu.Exportaciones.get()), 6);
        Choose(*menu.Opciones, 38);
        EXPECT_TRUE(menu.Frame(38)->Visible());
        EXPECT_FALSE(menu.Frame(37)->Visible());
        EXPECT_EQ(menu.Frame(38)->Caption(), "Textos de cartas");
        ExpectInsideParents(menu);
    }
}

TEST_F(FactMenuFormTest, TheExitBarActsOnlyOnTheBatchPage)
{
    int confirmaciones = 0;
    auto& menu = OpenWithBatch(confirmaciones);

    Choose(*menu.Opciones, 37);
    EXPECT_TRUE(menu.Frame(37)->Visible());
    EXPECT_EQ(menu.Frame(37)->Caption(), "Facturar al crédito");
    EXPECT_TRUE(menu.ExitBar->Editing());
    // Cancel resets the batch page: a date typed there goes back to the proposed one.
    const uint16_t propuesta = menu.Credito->Hasta->Date();
    ASSERT_EQ(propuesta, Day(15, 12, 2026));
    TypeField(*menu.Credito->Hasta, ShowDate(static_cast<uint16_t>(propuesta - 3)));
    EXPECT_EQ(menu.Credito->Hasta->Date(), propuesta - 3);
    testhelp::Click(*menu.ExitBar->CancelButton());
    EXPECT_EQ(menu.Credito->Hasta->Date(), propuesta);
    // Accept starts a run, which asks first; a fresh install proposes no "Desde fecha".
    TypeField(*menu.Credito->Desde, ShowDate(Day(1, 12, 2026)));
    ASSERT_TRUE(menu.ExitBar->Editing());
    testhelp::Click(*menu.ExitBar->AcceptButton());
    EXPECT_EQ(confirmaciones, 1);

    // After "Listados" the bar browses, and accept and cancel reach no page.
    Choose(*menu.Opciones, 37);
    Choose(*menu.Opciones, 26);
    EXPECT_FALSE(menu.ExitBar->Editing());
    EXPECT_TRUE(menu.Frame(26)->Visible());
    EXPECT_FALSE(menu.Frame(37)->Visible());
    // The batch page is hidden and the bar shows neither button: set and called here to prove
    // that accept and cancel reach no page.
    menu.Credito->Hasta->SetDate(static_cast<uint16_t>(propuesta - 3));
    menu.AcceptClick(menu.ExitBar);
    menu.CancelClick(menu.ExitBar);
    EXPECT_EQ(confirmaciones, 1);
    EXPECT_EQ(menu.Credito->Hasta->Date(), propuesta - 3);
    EXPECT_EQ(menu.LastButton(), 26);
}

// "Facturar créditos" with a date emptied runs nothing: the empty date is named, as the listings do.
TEST_F(FactMenuFormTest, AnEmptyDateOfTheBatchRunIsAskedForAndNothingRuns)
{
    int confirmaciones = 0;
    auto& menu = OpenWithBatch(confirmaciones);
    Choose(*menu.Opciones, 37);
    struct Case {
        TDEdit* fecha;
        const char* texto;
    };
    const Case cases[] = {{menu.Credito->Desde, "Falta la fecha \"Desde fecha\""},
                          {menu.Credito->Hasta, "Falta la fecha \"Hasta fecha\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        boxes_.clear();
        testhelp::Click(*menu.ExitBar->CancelButton());
        TypeField(*menu.Credito->Desde, ShowDate(Day(1, 12, 2026)));
        EmptyField(*c.fecha);
        ASSERT_TRUE(menu.ExitBar->Editing());
        testhelp::Click(*menu.ExitBar->AcceptButton());
        EXPECT_THAT(boxes_, ::testing::ElementsAre(c.texto));
        EXPECT_EQ(confirmaciones, 0);
    }
}
