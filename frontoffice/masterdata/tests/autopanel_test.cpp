/*
 * Tests the row of check boxes that edits one permission mask, and the panel that places such rows
 * under column titles for the operations of the ENTRA record. Data goes from the record into masks
 * and boxes when the panel is built, back into masks as boxes are clicked, and into the record on
 * Save. Because the panel loads while it is being built, a test prepares the record and the
 * operator first and only then calls Put. Results are read both from the widgets and from the
 * record read again.
 */
#include "frontoffice/masterdata/autopanel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "codeboxtest.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/usecur.h"
#include "frontoffice/testkit/keepimage.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tcanvas.h"

namespace {

class AutoPanelTest : public MasterDataTest {
protected:
    // The boxes of a row checked now, by column caption.
    static std::vector<std::string> Checked(const TAutoLine& line)
    {
        std::vector<std::string> out;
        // Box c and kEleccionCaption[c] are the same column, so the captions come out in column
        // order and a test can compare whole lists.
        for (size_t c = 0; c < line.Boxes.size(); ++c)
            if (line.Boxes[c]->Checked()) out.emplace_back(kEleccionCaption[c]);
        return out;
    }
};

TEST_F(AutoPanelTest, ARowShowsItsMaskInTheBoxesAndGivesItBack)
{
    auto* line = Put<TAutoLine>();
    int changes = 0;
    line->OnChange = [&](TObject*) { ++changes; };
    struct Case {
        int32_t mask;
        std::vector<std::string> checked;
        int32_t back;
    };
    // -17 has every bit set except the one of value 16, and shows as Siempre alone. -1 has that
    // bit as well and also checks the single columns, yet it reads back as -17. In the last row 2
    // and 16 are two separate boxes that add up to 18.
    const std::vector<Case> cases = {
        {-17, {"Siempre"}, -17},
        {0, {"Nunca"}, 0},
        {static_cast<int32_t>(0x80000001u), {"Maestra", "Facturación"}, static_cast<int32_t>(0x80000001u)},
        {-1, {"Siempre", "Maestra", "Facturación", "Contabilidad", "Recepción", "Serv. Técnico", "Prot. datos"}, -17},
        {2 | 16, {"Contabilidad", "Prot. datos"}, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        line->SetMask(c.mask);
        EXPECT_EQ(Checked(*line), c.checked);
        EXPECT_EQ(line->GetMask(), c.back);
        // StoredMask keeps the number exactly as it was set: after SetMask(-1) it is still -1
        // while GetMask gives -17.
        EXPECT_EQ(line->StoredMask(), c.mask);
    }
    EXPECT_EQ(changes, 0);  // showing a mask reports nothing
}

TEST_F(AutoPanelTest, AClickedBoxClearsTheChoicesItExcludes)
{
    auto* line = Put<TAutoLine>();
    std::vector<TObject*> senders;
    line->OnChange = [&](TObject* sender) { senders.push_back(sender); };
    // Starts from Siempre. The clicks then give 1 for Facturación, 1 + 4 = 5 with Recepción added,
    // 0 for Nunca and -17 for Siempre: single columns add up, while Siempre and Nunca clear the
    // rest.
    line->SetMask(-17);
    testhelp::Click(*line->Boxes[TAutoLine::Facturacion]);
    EXPECT_EQ(Checked(*line), std::vector<std::string>{"Facturación"});
    EXPECT_EQ(line->GetMask(), 1);
    testhelp::Click(*line->Boxes[TAutoLine::Recepcion]);
    EXPECT_EQ(line->GetMask(), 5);
    testhelp::Click(*line->Boxes[TAutoLine::Nunca]);
    EXPECT_EQ(Checked(*line), std::vector<std::string>{"Nunca"});
    EXPECT_EQ(line->GetMask(), 0);
    testhelp::Click(*line->Boxes[TAutoLine::Siempre]);
    EXPECT_EQ(Checked(*line), std::vector<std::string>{"Siempre"});
    EXPECT_EQ(line->GetMask(), -17);
    // Four clicks give four reports, one each even when a click clears other boxes, and the sender
    // is the row, not the box.
    EXPECT_EQ(senders, std::vector<TObject*>(4, line));
    line->Revert();  // back to what was set
    EXPECT_EQ(Checked(*line), std::vector<std::string>{"Siempre"});
    line->SetMask(4);
    testhelp::Click(*line->Boxes[TAutoLine::Maestra]);
    // Store moves the point that Revert goes back to. Without it Revert would give the 4 from
    // SetMask; with it the mask is 4 plus the top bit of Maestra.
    line->Store();
    testhelp::Click(*line->Boxes[TAutoLine::Nunca]);
    line->Revert();
    EXPECT_EQ(line->GetMask(), static_cast<int32_t>(0x80000004u));
}

TEST_F(AutoPanelTest, ThePanelEditsTheRequirementsOfTheAuthorisationRecord)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    EN_RECORD rec{};
    ASSERT_TRUE(ReadEntraRecord(rec));
    // One mask is set apart before the panel is built, to show that the panel reads the record and
    // that saving other rows leaves this one alone.
    rec.DerechosOperacion[opMantPrecios - 1] = kDerechoRecepcion;
    Store("ENTRA", rec);
    auto notices = std::make_shared<std::atomic<int>>(0);  // outlives the test if a check stops it
    SyncCatalog().Table("ENTRA").SetOnChange([notices](int32_t key) { *notices += key == 1 ? 1 : 0; });

    auto* bar = Put<TExitBar>();
    auto* panel = Put<TAutoPanel>();
    panel->ExitBar = bar;
    for (size_t c = 0; c < panel->Header.size(); ++c) EXPECT_EQ(panel->Header[c]->Caption(), kEleccionCaption[c]);
    EXPECT_EQ(panel->Lines[0]->Caption(), "Borrar extras");
    EXPECT_EQ(panel->Lines[22]->Caption(), "Mad. datos fiscales agencia");
    // Operations count from 1, rows and record entries from 0, hence op - 1. Bottom grows upwards,
    // so a lower row has the smaller value.
    for (int op = 1; op <= kOperacionesEntra; ++op) {
        SCOPED_TRACE(op);
        EXPECT_EQ(panel->Lines[op - 1]->GetMask(), int32_t{rec.DerechosOperacion[op - 1]});
        if (op > 1) { EXPECT_LT(panel->Lines[op - 1]->Bottom(), panel->Lines[op - 2]->Bottom()); }  // top to bottom
    }
    EXPECT_GT(panel->Header[0]->Bottom(), panel->Lines[0]->Bottom());

    EXPECT_FALSE(bar->Editing());
    testhelp::Click(*panel->Lines[opBorrarRedodids - 1]->Boxes[TAutoLine::Facturacion]);
    EXPECT_TRUE(bar->Editing());  // the first change switches the host's bar to accept and cancel
    testhelp::Click(*panel->Lines[opVisualizarLineaAlternativa - 1]->Boxes[TAutoLine::Maestra]);
    ASSERT_EQ(panel->Save(), 0);
    ASSERT_TRUE(ReadEntraRecord(rec));  // the table has taken the notice
    EXPECT_EQ(int32_t{rec.DerechosOperacion[opBorrarRedodids - 1]}, 1);
    EXPECT_EQ(int32_t{rec.DerechosOperacion[opVisualizarLineaAlternativa - 1]}, kDerechoMaestra);
    EXPECT_EQ(int32_t{rec.DerechosOperacion[opMantPrecios - 1]}, kDerechoRecepcion);
    EXPECT_EQ(int32_t{rec.DerechosOperacion[opBorrarExtras - 1]}, -17);
    EXPECT_EQ(int32_t{rec.DerechosGrupo[0]}, -17);  // the groups stay as they were
    // The count is read only after waiting, since a notice may arrive later than Save returns.
    SyncCatalog().WaitForNotices();
    EXPECT_GE(notices->load(), 1);
    SyncCatalog().Table("ENTRA").SetOnChange(nullptr);

    // Save has made 1 the value to go back to, so cancelling Nunca gives Facturación and not the
    // mask loaded at first.
    testhelp::Click(*panel->Lines[opBorrarRedodids - 1]->Boxes[TAutoLine::Nunca]);
    panel->Revert();  // cancel: the saved masks come back
    EXPECT_EQ(panel->Lines[opBorrarRedodids - 1]->GetMask(), 1);
}

TEST_F(AutoPanelTest, SavingBeforeTheRecordExistsWritesItWithTheDefaultGroups)
{
    auto* panel = Put<TAutoPanel>();
    EXPECT_EQ(panel->Lines[0]->GetMask(), -17);  // the defaults are shown
    // The default -17 is Siempre, which this click clears, so just the 2 of Contabilidad is
    // written.
    testhelp::Click(*panel->Lines[opMantTarifas - 1]->Boxes[TAutoLine::Contabilidad]);
    ASSERT_EQ(panel->Save(), 0);  // no exit bar set: nothing else happens
    EN_RECORD rec{};
    ASSERT_TRUE(ReadEntraRecord(rec));
    EXPECT_EQ(int32_t{rec.DerechosOperacion[opMantTarifas - 1]}, 2);
    EXPECT_EQ(int32_t{rec.DerechosGrupo[1]}, 1);
}

TEST_F(AutoPanelTest, AnOperatorWhoMayOnlyReadChangesNothing)
{
    ASSERT_EQ(EnsureEntraRecord(), 0);
    SetOperadorIdentificado(5, true);
    auto* bar = Put<TExitBar>();
    auto* panel = Put<TAutoPanel>();
    panel->ExitBar = bar;
    // The row starts at 0; a click that took effect would make it 4 and switch the bar to editing.
    testhelp::Click(*panel->Lines[opMantAgencias - 1]->Boxes[TAutoLine::Recepcion]);
    EXPECT_EQ(panel->Lines[opMantAgencias - 1]->GetMask(), 0);
    EXPECT_FALSE(bar->Editing());
    ClearOperador();
}

// The column titles ("Contabilidad", "Serv. Técnico") show whole over their columns, whether
// texts are measured in character cells or on the main window's canvas as in the program.
TEST_F(AutoPanelTest, TheColumnTitlesShowWholeOverTheirColumns)
{
    for (const bool onCanvas : {false, true}) {
        SCOPED_TRACE(onCanvas ? "measured on a canvas" : "measured in cells");
        // The canvas is set only while the panel is built and laid out, and taken off at once so
        // that nothing later measures on it.
        if (onCanvas) SetMeasureCanvas(&form_->Canvas());
        auto* panel = Put<TAutoPanel>();
        SetMeasureCanvas(nullptr);
        const TAutoLine& line = *panel->Lines[0];
        for (size_t c = 0; c < panel->Header.size(); ++c) {
            TLabel& title = *panel->Header[c];
            SCOPED_TRACE(title.Caption());
            EXPECT_LE(title.Canvas().TextWidth(title.Caption()), title.Width());
            // A title may be wider than its column but must reach both edges of the cell below it.
            const TControl& cell = *line.Cells[c];
            EXPECT_LE(title.Left(), cell.Left());
            EXPECT_GE(title.Left() + title.Width(), cell.Left() + cell.Width());
        }
        // The image is taken while the panel is still on the form; deleting it afterwards clears
        // the form for the second pass.
        if (onCanvas) KeepImage(*form_, "autopanel");
        delete panel;
    }
}

}  // namespace
