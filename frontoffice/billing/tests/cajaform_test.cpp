/*
 * Drives TCajaForm, the cash window with a list of closings, the movements of the chosen period
 * and a column of buttons. The tests store options, closings and movements first, since the form
 * reads them once it is shown, and then press buttons through Pulsar or click rows. Reading and
 * closing go on after the click returns, so Wait must come before a check on their outcome. Modal
 * windows are answered by a handler set on Application, which is removed again after the command
 * that needs it.
 */
#include "frontoffice/billing/cajaform.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/cajapanel.h"
#include "frontoffice/billing/cierrecaja.h"
#include "frontoffice/billing/cierrepanel.h"
#include "frontoffice/billing/lcform.h"
#include "frontoffice/billing/tests/cajatest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/testkit/keepimage.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

class CajaFormTest : public CajaTest {
protected:
    static void SetOpciones(const std::vector<int>& on)
    {
        auto& t = SyncCatalog().Table("GENDAT");
        GD_RECORD gd{};
        // Starts from the stored record, if there is one, so that its fields other than the
        // options survive.
        if (t.Find(1)) gd = t.Rec<GD_RECORD>();
        gd.Estado = ' ';
        gd.Numero = 1;
        // Goes through all of 1 to 119 and not just the listed ones, so options set by an earlier
        // call are switched off; an empty list clears them all.
        for (int n = 1; n <= 119; ++n) SetOpcion(gd, n, std::find(on.begin(), on.end(), n) != on.end());
        t.Rec<GD_RECORD>() = gd;
        // Find chooses between update and add, but it also loads the stored record into the
        // table's buffer, so gd has to be assigned again after it.
        ASSERT_EQ(t.Find(1) ? (t.Rec<GD_RECORD>() = gd, t.Update()) : (t.Rec<GD_RECORD>() = gd, t.Add()), 0);
    }
    // A closing chained to the newest one.
    static LR_RECORD Cierre(uint16_t fecha, int32_t hora, int32_t efectivo)
    {
        // Zeroed, because the first closing has no earlier one to start from.
        LR_RECORD anterior{};
        (void)GetUltimoCierreCaja(anterior);
        TDbIndex& ix = DbCatalog().Index("LRFECHA");
        ix.Clear();
        // A closing carries the start of its period as the moment of the one before. After
        // closings at d1 12:00 and d2 12:30, the second holds d1 12:00 here.
        ix.Rec<LR_RECORD>().FechaAnterior = anterior.Fecha;
        ix.Rec<LR_RECORD>().HoraAnterior = anterior.Hora;
        ix.Rec<LR_RECORD>().Fecha = fecha;
        ix.Rec<LR_RECORD>().Hora = hora;
        ix.Rec<LR_RECORD>().SaldoFinal[0] = efectivo;
        EXPECT_TRUE(ix.Add());
        return ix.Rec<LR_RECORD>();
    }
    static void Wait(TCajaForm& f)
    {
        // Waits for both lists and for a closing under way. The pending invoices panel is not
        // covered, so a test that opens it waits for that one itself.
        ASSERT_TRUE(RunUntil([&] { return !f.Cierres()->Reading() && !f.Caja()->Reading() && !f.Cerrando(); }));
    }
    static void Pulsar(TCajaForm& f, int32_t boton) { ClickOptionButton(*f.Botones(), boton); }
    static std::vector<std::string> Captions(TButtonBox& box)
    {
        std::vector<std::string> c;
        for (TQButton* b : box.Buttons) c.push_back(b->Caption());
        return c;
    }
    static std::string Trimmed(std::string s)
    {
        s.erase(0, s.find_first_not_of(' '));
        // With nothing but blanks the line above has already emptied the string; npos + 1 then
        // wraps to 0 and the erase does nothing.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    static constexpr int kOperadorObligatorio = 6, kControlFactRecibidas = 66;
    const uint16_t d1 = Day(12, 12, 2026), d2 = Day(13, 12, 2026);
};

TEST_F(CajaFormTest, AnOldClosingShowsItsPeriodAndCajaActualReturnsToTheCurrentCash)
{
    SetOpciones({});
    Cierre(d1, Hora(12, 0), 100);
    Cierre(d2, Hora(12, 30), 200);
    auto form = CreateUnique<TCajaForm>(nullptr);
    form->Show();
    Wait(*form);
    EXPECT_EQ(form->Caption(), "Caja");
    EXPECT_EQ(form->TituloVista()->Caption(), "Caja actual ");
    EXPECT_FALSE(form->Caja()->CierreMostrado());
    // With no option on, the button of command 44 is missing; the tests that set
    // kControlFactRecibidas do find it.
    EXPECT_THAT(Captions(*form->Botones()), ::testing::Not(::testing::Contains(TButtonBox::ButtonCaption(44))));

    // Row 2 holds the newest closing, so the title runs from the first closing's moment to this
    // one's.
    ClickGridRow(*form->Cierres()->Grid(), 2);
    Wait(*form);
    EXPECT_EQ(form->TituloVista()->Caption(), "Caja de " + ShowDate(d1) + " 12:00:00 hasta " + ShowDate(d2) + " 12:30:00");
    EXPECT_TRUE(form->Caja()->CierreMostrado());

    Pulsar(*form, TCajaForm::kCajaActual);
    Wait(*form);
    EXPECT_EQ(form->TituloVista()->Caption(), "Caja actual ");
    EXPECT_FALSE(form->Caja()->CierreMostrado());
    EXPECT_TRUE(form->Caja()->Visible());
}

// Pins a cash desk opened 280 pixels wide with its title cut: shown, the window holds its lists,
// buttons and titles whole, the current cash's title in full, and each view where the cash list is.
TEST_F(CajaFormTest, OpensAtTheSizeItsControlsNeed)
{
    // A fixed screen size keeps the measurements independent of the machine's own display.
    testhelp::TScreenSize screen(1280, 1024);
    SetOpciones({kControlFactRecibidas});
    Cierre(d1, Hora(12, 0), 100);
    auto form = CreateUnique<TCajaForm>(nullptr);
    form->Show();
    testhelp::ProcessEvents();
    Wait(*form);
    // The window can still grow once the lists are read, so pending events are handled before
    // anything is measured.
    testhelp::ProcessEvents();
    const auto expectWhole = [&] {
        // Wholly on screen, also after it grew to its lists once they were read.
        const TRect area = Screen->WorkArea();
        EXPECT_GE(form->Left(), area.Left);
        // Heights count upwards: Bottom is the smaller value, so being on screen means Bottom not
        // under the area's Bottom and Top not over its Top.
        EXPECT_GE(form->Bottom(), area.Bottom);
        EXPECT_LE(form->Left() + form->Width(), area.Right);
        EXPECT_LE(form->Top(), area.Top);
        ExpectInsideParents(*form);
        ExpectInsideParents(*form->Botones());
        for (TControl* c : {static_cast<TControl*>(form->Caja()), static_cast<TControl*>(form->Cierres())}) {
            // The panel's first child is taken as its grid; a grid wider than the panel's client
            // area would have its last columns cut.
            TControl* grid = c->ControlCount() > 0 ? c->Controls(0) : nullptr;
            ASSERT_NE(grid, nullptr);
            EXPECT_LE(grid->Left() + grid->Width(), c->ClientWidth());
        }
        // Looked up on each call, so the second run measures the pending view's title and not the
        // first one. The text is measured with the label's own canvas, hence in its own font.
        TLabel& titulo = *form->TituloVista();
        EXPECT_GE(titulo.Width(), titulo.Canvas().TextWidth(titulo.Caption())) << titulo.Caption();
    };
    EXPECT_EQ(form->TituloVista()->Caption(), "Caja actual ");
    EXPECT_GT(form->Caja()->Width(), 280);
    expectWhole();
    KeepImage(*form, "cajaform");
    testhelp::Click(*testhelp::Find(*form->Botones(), TButtonBox::ButtonCaption(44)));
    Wait(*form);
    TCajaPanel* pendientes = form->Pendientes();
    ASSERT_NE(pendientes, nullptr);
    EXPECT_TRUE(pendientes->Visible());
    // As heights count upwards, adding the gap to the panel's top gives the title's bottom.
    EXPECT_EQ(pendientes->Top() + GapWidth(), form->TituloVista()->Bottom());  // under the title, not above it
    EXPECT_EQ(pendientes->Left(), form->TituloVista()->Left());
    expectWhole();
    form->Close();
}

TEST_F(CajaFormTest, CierreNeedsAnOperatorWhenTheOptionSaysSoAndAClosingAddsARow)
{
    SetOpciones({kOperadorObligatorio, kControlFactRecibidas});
    Cierre(d1, Hora(12, 0), 100);
    // Falls after the closing of d1 at 12:00, and so in the period that is about to be closed.
    Mov(d2, Hora(9, 0), 1000);
    SetNow(d2, Hora(18, 0));
    auto form = CreateUnique<TCajaForm>(nullptr);
    form->Show();
    Wait(*form);
    EXPECT_THAT(Captions(*form->Botones()), ::testing::Contains(TButtonBox::ButtonCaption(44)));

    // Stands in for the identification, so the test needs no window to become operator 3.
    form->IdentificarOperadorFn = [] { return 3; };
    Application->OnModalForm = [](TForm& f) {  // "¿Está seguro?"
        if (f.Caption() == "Pedir conformidad") testhelp::Click(*testhelp::Find(f, "Si"));
    };
    Pulsar(*form, TCajaForm::kCierre);
    // The question is shown and answered inside the click above, so the handler is no longer
    // needed while the closing runs.
    Application->OnModalForm = nullptr;
    // The closing continues after the click returns. Until it ends, the bar and the buttons are
    // disabled, so no second command can start meanwhile.
    ASSERT_TRUE(form->Cerrando());
    EXPECT_FALSE(form->Bar()->Enabled());
    EXPECT_FALSE(form->Botones()->Enabled());
    Wait(*form);
    EXPECT_TRUE(form->Bar()->Enabled());
    EXPECT_TRUE(form->Botones()->Enabled());
    // One closing made by the set-up and one made by the form.
    ASSERT_EQ(DbCatalog().File("LIBCIER").UsedRecs(), 2);
    LR_RECORD ultimo{};
    ASSERT_TRUE(GetUltimoCierreCaja(ultimo));
    EXPECT_EQ(+ultimo.Operador, 3);
    EXPECT_EQ(+form->Cierres()->Selected().Fecha, 0);  // the current cash, from the new closing
    // The period now open starts at the moment of the closing just made, d2 at 18:00.
    EXPECT_EQ(+form->Cierres()->Selected().FechaAnterior, d2);
    EXPECT_EQ(+form->Cierres()->Selected().HoraAnterior, Hora(18, 0));

    Pulsar(*form, TCajaForm::kPendientes);
    ASSERT_NE(form->Pendientes(), nullptr);
    EXPECT_TRUE(form->Pendientes()->Visible());
    EXPECT_FALSE(form->Caja()->Visible());
    EXPECT_EQ(form->TituloVista()->Caption(), "Facturas pendientes");
    Wait(*form);
    // Wait does not look at the pending panel, which reads on its own.
    ASSERT_TRUE(RunUntil([&] { return !form->Pendientes()->Reading(); }));
}

// Pins a closing without an identified operator that asked a bare "¿Está seguro?" twice and
// stored operator 0, and one under "Operador obligatorio" that did nothing: the closing says
// what is missing, and refuses under the option.
TEST_F(CajaFormTest, CierreSaysWhenNoOperatorIsIdentifiedAndRefusesUnderOperadorObligatorio)
{
    struct Case {
        const char* name;
        bool obligatorio;
        int32_t operador;
        std::vector<std::string> preguntas;  // each confirmation's question, "" for the bare one
        std::vector<std::string> avisos;
        int32_t guardado;  // operator of the closing stored, -1 none
    };
    // The expected texts are built from the shared constant, so a change in its wording does not
    // break the cases.
    const std::string sinOperador = kNoHayOperador;
    const Case cases[] = {
        {"identified", false, 3, {""}, {}, 3},
        {"identified under the option", true, 4, {""}, {}, 4},
        {"none, the option off: asked once, naming what is missing",
         false,
         0,
         {sinOperador + ": el cierre se guardará sin operador"},
         {},
         0},
        {"none under the option: refused", true, 0, {}, {sinOperador + ": el cierre de caja necesita un operador"}, -1},
    };
    // Each case closes on a day of its own, so its movement and its closing come after those of
    // the case before.
    uint16_t dia = d2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOpciones(c.obligatorio ? std::vector<int>{kOperadorObligatorio} : std::vector<int>{});
        Mov(dia, Hora(9, 0), 1000);
        SetNow(dia, Hora(18, 0));
        // Closings pile up over the cases, so the count is compared with the one before this case.
        const auto antes = DbCatalog().File("LIBCIER").UsedRecs();
        auto form = CreateUnique<TCajaForm>(nullptr);
        form->Show();
        Wait(*form);
        form->IdentificarOperadorFn = [&c] { return c.operador; };
        std::vector<std::string> preguntas;
        Application->MessageLog.clear();
        Application->OnModalForm = [&](TForm& f) {
            ASSERT_EQ(f.Caption(), "Pedir conformidad");
            std::string pregunta;
            // Takes the label other than the standing question. A dialog with that question alone
            // leaves the text empty, which the cases write as "".
            for (int i = 0; i < f.ControlCount(); ++i)
                if (auto* l = dynamic_cast<TLabel*>(f.Controls(i)); l && l->Caption() != "¿Está seguro?") pregunta = l->Caption();
            preguntas.push_back(pregunta);
            testhelp::Click(*testhelp::Find(f, "Si"));
        };
        ClickOptionButton(*form->Botones(), TCajaForm::kCierre);
        Application->OnModalForm = nullptr;
        Wait(*form);
        // Comparing whole lists also checks how often it asked: a second dialog would add a second
        // element.
        EXPECT_EQ(preguntas, c.preguntas);
        std::vector<std::string> avisos;
        for (const auto& box : Application->MessageLog) avisos.push_back(box.Text);
        EXPECT_EQ(avisos, c.avisos);
        LR_RECORD ultimo{};
        // A refused closing must leave the count as it was. The newest record then belongs to the
        // case before, so its operator is not looked at.
        if (c.guardado < 0) {
            EXPECT_EQ(DbCatalog().File("LIBCIER").UsedRecs(), antes);
        } else {
            EXPECT_EQ(DbCatalog().File("LIBCIER").UsedRecs(), antes + 1);
            ASSERT_TRUE(GetUltimoCierreCaja(ultimo));
            EXPECT_EQ(+ultimo.Operador, c.guardado);
        }
        form->Close();
        dia = static_cast<uint16_t>(dia + 1);
    }
}

// Pins "Caja actual" showing a balance of 0,00 after a cash income of 602,25: the running cash of
// the open period is the last closing's cash plus the period's cash movements, in the list and
// in the movement's window, before any closing wrote it.
TEST_F(CajaFormTest, TheCurrentCashShowsItsRunningBalanceAfterACashIncome)
{
    SetOpciones({});
    Cierre(d1, Hora(12, 0), 10000);  // 100,00 carried
    SetNow(d2, Hora(9, 0));
    auto form = CreateUnique<TCajaForm>(nullptr);
    form->Show();
    Wait(*form);
    std::string saldoVentana;
    // Runs inside the command below, while the movement's window is open.
    Application->OnModalForm = [&](TForm& f) {
        auto* lc = dynamic_cast<TLcForm*>(&f);
        ASSERT_NE(lc, nullptr) << f.Caption();
        testhelp::TypeText(*lc->Concepto, "Ingreso");
        testhelp::TypeText(*lc->Cobro, "602,25");
        testhelp::Click(*testhelp::Find(*lc->Bar, "Aceptar"));
        // Read between "Aceptar" and "Salir": the balance has to be there after the save, and the
        // window is gone once the command returns.
        saldoVentana = lc->Saldo->Caption();
        testhelp::Click(*testhelp::Find(*lc->Bar, "Salir"));
    };
    ChooseCommand(dynamic_cast<TQPopupMenu&>(*form->Caja()->PopupMenu()), 50);  // "~Introducir"
    Application->OnModalForm = nullptr;
    Wait(*form);
    // 10000 carried plus 60225 typed is 70225 cents, and no closing has written that figure yet.
    EXPECT_EQ(Trimmed(saldoVentana), "702,25");
    const auto& grid = form->Caja()->Grid()->InnerGrid();
    // The column is found by its heading in row 0, so the check does not depend on column order;
    // -1 means it was not found.
    int saldo = -1;
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.GetCell(c, 0) == "Saldo") saldo = c;
    ASSERT_GE(saldo, 0);
    EXPECT_EQ(Trimmed(grid.GetCell(saldo, 1)), "702,25");
    form->Close();
}
