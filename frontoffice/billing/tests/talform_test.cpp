// The cheque list: its modes and colours, the search, "~Introducir" with the payment detail that
// follows a stored collection, "~Borrar" with its refusals and the cash movement it takes along,
// the double click's payment detail, the PayLink page and the registration by class name.
#include "frontoffice/billing/talform.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/billing/billingclasses.h"
#include "frontoffice/billing/detcobroform.h"
#include "frontoffice/billing/newtalonform.h"
#include "frontoffice/billing/paform.h"
#include "frontoffice/billing/tests/cobrostest.h"
#include "frontoffice/billing/tests/rununtil.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/qx/maskedit.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {
constexpr int kFacturasEnCaja = 48;
}  // namespace

// Opens the cheque list at a fixed date and time with one agency stored. The panel fills its page
// through a reader that ends later, so Open and Command wait for it before they return, and the
// grid may be read straight after them. Modal forms are answered by the handler given to OnForms,
// which has to be set before the action that opens them.
class TalFormTest : public CobrosTest {
protected:
    void SetUp() override
    {
        CobrosTest::SetUp();
        SetToday(Day(14, 12, 2026));
        SetTime(9, 30);
        ClearOperador();
        // A fatal failure inside the helper leaves only the helper; this wrapper makes it end
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(agencia_ = AddAgenciaConTabla());
    }
    void TearDown() override
    {
        // The form is destroyed while the base fixture is still set up, and the hook is dropped
        // because it holds a pointer to this fixture.
        form_.reset();
        Application->OnModalForm = nullptr;
        CobrosTest::TearDown();
    }
    // Mode 'A' comes from handing over the agency record, the other modes from SetModo; either is
    // done before the form is shown.
    TTalForm& Open(char modo)
    {
        form_ = CreateUnique<TTalForm>(nullptr);
        if (modo == 'A') form_->SetAgRecord(agencia_);
        else form_->SetModo(modo);
        Shown();
        Wait();
        return *form_;
    }
    void Shown()
    {
        form_->Show();
        testhelp::ProcessEvents();
    }
    // A timeout is a fatal failure, but it leaves only this function: the calling test goes on
    // with whatever the grid holds.
    void Wait()
    {
        ASSERT_TRUE(RunUntil([&] { return !form_->Panel()->Reading(); })) << "the reader did not end";
    }
    // Reads one column from row 1, as row 0 holds the titles, down to the first row whose column 0
    // is empty. The size of the result is therefore the number of filled rows, without the blank
    // rest of the page.
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> v;
        TQPageGrid* g = form_->Panel()->Grid();
        for (int row = 1; row < g->RowCount() && !g->InnerGrid().GetCell(0, row).empty(); ++row)
            v.push_back(g->InnerGrid().GetCell(col, row));
        return v;
    }
    // The grid column titled `title` (the hidden columns depend on the mode).
    int Col(const std::string& title) const
    {
        TQPageGrid* g = form_->Panel()->Grid();
        // When no title matches, the result is ColCount(), one past the last column.
        int col = 0;
        while (col < g->ColCount() && g->InnerGrid().GetCell(col, 0) != title) ++col;
        return col;
    }
    // The row is clicked first because the menu command works on the current row; the wait covers
    // a command that makes the page be read again.
    void Command(int row, int32_t command)
    {
        TTalPanel* p = form_->Panel();
        ClickGridRow(*p->Grid(), row);
        ChooseCommand(dynamic_cast<TQPopupMenu&>(*p->PopupMenu()), command);
        Wait();
    }
    // The captions of the modal forms shown, each answered by `act`.
    void OnForms(std::function<void(TForm&)> act)
    {
        Application->OnModalForm = [this, act](TForm& f) {
            // Logged before the answer, so the list keeps the order of opening. It grows over
            // several OnForms calls until the test clears it.
            captions_.push_back(f.Caption());
            // Without an act the form gets no answer, which the tests use as a cancelled form.
            if (act) act(f);
        };
    }

    AG_RECORD agencia_{};
    std::vector<std::string> captions_;
    std::unique_ptr<TTalForm> form_;
};

TEST_F(TalFormTest, AllCollectionsByDateColouredWhileNotFullyAssigned)
{
    TA_RECORD lleno = NuevoTalon(Day(1, 12, 2026), 100);
    // WriteTalon takes the record as it was before the change beside the new one, so the copy is
    // made before any field is touched.
    const TA_RECORD viejo = lleno;
    lleno.Asignado = 100;
    ASSERT_EQ(WriteTalon(lleno, viejo), 0);
    NuevoTalon(Day(2, 12, 2026), 100);
    // The invoice computation's collection, agency 0.
    TA_RECORD propio{};
    propio.Estado = ' ';
    propio.Fecha = Day(3, 12, 2026);
    propio.Importe = propio.Asignado = 50;
    {
        // Added straight through the index, with its number set by hand, as WriteTalon would
        // number a new collection itself.
        TDbIndex& ix = DbCatalog().Index("TAFECHA");
        ix.Clear();
        ix.Rec<TA_RECORD>() = propio;
        ix.Rec<TA_RECORD>().Numero = 1;
        ASSERT_TRUE(ix.Add());
    }
    TTalForm& f = Open('F');
    EXPECT_EQ(f.Caption(), "Cobros");
    EXPECT_FALSE(f.Group(1)->Visible());  // no PayLink terminal
    // The agency 0 collection is a row only in debug mode. It has the latest date and so comes
    // last, which keeps rows 1 and 2 the same in both modes: row 1 has 100 of 100 assigned and the
    // plain colour, row 2 has 0 of 100 and the role colour.
    EXPECT_EQ(Column(0).size(), DebugMode() ? 3u : 2u);
    EXPECT_EQ(f.Panel()->Grid()->CellColor(0, 1), TColor{0});
    EXPECT_EQ(f.Panel()->Grid()->CellColor(0, 2), static_cast<TColor>(GetColorRol(53)));
}

// The pending amount is 2147483647 - (-2147483648) = 4294967295 cents, shown as 42.949.672,95.
// Subtracting in 32 bits would overflow, so the expected value is widened before the subtraction
// too.
TEST_F(TalFormTest, APendingAmountPastThirtyTwoBitsShowsWhole)
{
    TA_RECORD ta = NuevoTalon(Day(1, 12, 2026), std::numeric_limits<int32_t>::max());
    const TA_RECORD viejo = ta;
    ta.Asignado = std::numeric_limits<int32_t>::min();  // a returned amount past the collection
    ASSERT_EQ(WriteTalon(ta, viejo), 0);
    Open('F');
    const int col = Col("Pendiente");
    ASSERT_LT(col, form_->Panel()->Grid()->ColCount());
    EXPECT_THAT(Column(col), ElementsAre(MaskEdit(int64_t{ta.Importe} - ta.Asignado, "M12")));
    EXPECT_THAT(Column(col)[0], HasSubstr("42.949.672,95"));
}

// Bank 7 has collections on the 1st, 3rd and 5th, so a search from the 2nd leaves two, the 3rd
// first. The collection of the 4th has no bank; if it slipped in, the counts would be 4 and 3
// instead of 3 and 2.
TEST_F(TalFormTest, TheSearchOfABankStartsAtItsFirstCollectionOnOrAfterTheDate)
{
    for (int d : {1, 3, 5}) {
        TA_RECORD t{};
        t.Estado = ' ';
        t.Agencia = kAgencia;
        t.Fecha = Day(d, 12, 2026);
        t.Banco = 7;
        ASSERT_EQ(WriteTalon(t, TA_RECORD{}), 0);
    }
    NuevoTalon(Day(4, 12, 2026), 10);  // no bank
    BaRecord banco{};
    banco.Numero = 7;
    form_ = CreateUnique<TTalForm>(nullptr);
    form_->SetBaRecord(banco);
    Shown();
    Wait();
    EXPECT_EQ(Column(0).size(), 3u);
    TypeField(*form_->Panel()->FechaEdit, ShowDate(Day(2, 12, 2026)));
    testhelp::Click(*form_->Panel()->SearchButton);
    Wait();
    ASSERT_EQ(Column(0).size(), 2u);
    TTalPanel* p = form_->Panel();
    TA_RECORD primero{};
    // The page hands out the record's bytes, so they are copied into a typed record. Its records
    // count from 1, like the grid's data rows.
    std::memcpy(&primero, p->Pages()->GetRecord(1), sizeof primero);
    EXPECT_EQ(+primero.Fecha, Day(3, 12, 2026));
}

TEST_F(TalFormTest, IntroducirOpensThePaymentDetailOnlyForAStoredCollection)
{
    TTalForm& f = Open('A');
    EXPECT_EQ(f.Panel()->Modo(), 'A');
    OnForms(nullptr);  // the collection form cancelled
    // Row 1 is empty here, but this command makes a new collection and needs none under it, unlike
    // kModificar and kBorrar.
    Command(1, TTalPanel::kIntroducir);
    EXPECT_THAT(captions_, ElementsAre("Cobro de crédito"));
    EXPECT_THAT(All<TA_RECORD>("TAFECHA"), IsEmpty());

    captions_.clear();
    // Called for both forms: the payment detail is no TNewTalonForm, so the cast gives null and
    // that form stays unanswered.
    OnForms([](TForm& form) {
        if (auto* t = dynamic_cast<TNewTalonForm*>(&form)) {
            EXPECT_TRUE(t->AgenciaEdit->ReadOnly());  // mode 'A': the agency is fixed
            TypeField(*t->FechaEdit, ShowDate(Day(10, 12, 2026)));
            TypeField(*t->ImporteEdit, "3,00");
            testhelp::Click(*t->Bar->AcceptButton());
        }
    });
    Command(1, TTalPanel::kIntroducir);
    EXPECT_THAT(captions_, ElementsAre("Cobro de crédito", "Detalle de cobro"));
    EXPECT_EQ(All<TA_RECORD>("TAFECHA").size(), 1u);
    EXPECT_EQ(Column(0).size(), 1u);  // the page read again
}

TEST_F(TalFormTest, ModificarChangesTheRowsCollectionInTheCollectionForm)
{
    const TA_RECORD t = NuevoTalon(Day(10, 12, 2026), 500);
    Open('F');
    OnForms([&t](TForm& form) {
        // The cast to a reference throws if another form opens, so the test cannot pass with the
        // wrong one.
        auto& f = dynamic_cast<TNewTalonForm&>(form);
        EXPECT_EQ(+f.TaRecord().Numero, +t.Numero);
        TypeField(*f.ImporteEdit, "6,00");
        testhelp::Click(*f.Bar->AcceptButton());  // a change leaves the form open: closed by its exit
    });
    Command(1, TTalPanel::kModificar);
    EXPECT_THAT(captions_, ElementsAre("Cobro de crédito"));
    // The typed 6,00 is stored as 600 cents under the same date and number.
    EXPECT_EQ(+StoredTalon(t.Fecha, t.Numero).Importe, 600);
    EXPECT_TRUE(form_->Panel()->Enabled());
    EXPECT_NE(Column(Col("Importe")).at(0).find("6,00"), std::string::npos);
}

TEST_F(TalFormTest, BorrarRefusesAnAssignedCollectionAsksForATransferredOneAndTakesTheMovementAlong)
{
    // Switched on before the collections are stored, because the cash movement counted below is
    // made when the reception one is written.
    SetOption(kFacturasEnCaja, true);
    TA_RECORD asignado = NuevoTalon(Day(1, 12, 2026), 100);
    TA_RECORD viejo = asignado;
    asignado.Asignado = 40;
    ASSERT_EQ(WriteTalon(asignado, viejo), 0);
    TA_RECORD traspasado = NuevoTalon(Day(2, 12, 2026), 100);
    viejo = traspasado;
    traspasado.FechaTraspaso = Day(3, 12, 2026);
    ASSERT_EQ(WriteTalon(traspasado, viejo), 0);
    NuevoTalon(Day(14, 12, 2026), 200, true);  // reception: a cash movement of the open period
    ASSERT_EQ(All<LC_RECORD>("LCFECHA").size(), 1u);
    Open('F');

    // The list runs by date: row 1 is the assigned collection, row 2 the transferred one, row 3
    // the reception one. The first two attempts delete nothing, so these row numbers hold until
    // the last.
    Command(1, TTalPanel::kBorrar);
    EXPECT_THAT(Messages(), ElementsAre("Talon ya adjudicado a facturas"));
    EXPECT_EQ(All<TA_RECORD>("TAFECHA").size(), 3u);

    bool asked = false;
    OnForms([&](TForm& q) {
        asked = testhelp::Find(q, "Talon ya contabilizado") != nullptr;
        testhelp::Click(*testhelp::Find(q, "No"));
    });
    Command(2, TTalPanel::kBorrar);
    EXPECT_TRUE(asked);
    EXPECT_EQ(All<TA_RECORD>("TAFECHA").size(), 3u);  // "No" deletes nothing

    OnForms([&](TForm& q) {
        asked = testhelp::Find(q, "Talon ya contabilizado") != nullptr;
        testhelp::Click(*testhelp::Find(q, "Si"));
    });
    Command(3, TTalPanel::kBorrar);
    // The previous answer left asked true, so false here also proves that a confirmation form did
    // come up and lacked the text about the transfer.
    EXPECT_FALSE(asked);  // not transferred: no question of its own
    EXPECT_EQ(All<TA_RECORD>("TAFECHA").size(), 2u);
    // The movement goes with its collection because no closing has been made after it.
    EXPECT_THAT(All<LC_RECORD>("LCFECHA"), IsEmpty());
    EXPECT_EQ(Column(0).size(), 2u);
}

// The invoice of 300 is assigned from a collection of 500, which leaves 200 pending. The list is
// not opened again in between, so the new text must reach the row that is already shown.
TEST_F(TalFormTest, ADoubleClickAssignsInThePaymentDetailAndTheRowShowsItAtOnce)
{
    AddFactura(2600001, Day(1, 12, 2026), 300);
    NuevoTalon(Day(10, 12, 2026), 500);
    TTalForm& f = Open('A');
    const int pendiente = Col("Pendiente");
    const std::string antes = Column(pendiente).at(0);
    OnForms([](TForm& form) {
        auto& pa = dynamic_cast<TPaForm&>(form);
        // Row 1 holds the agency's only invoice; the double click assigns it to the collection.
        DoubleClickGridRow(*pa.FAGRID, 1);
    });
    DoubleClickGridRow(*f.Panel()->Grid(), 1);
    EXPECT_THAT(captions_, ElementsAre("Detalle de cobro"));
    EXPECT_EQ(+f.Panel()->Talon().Asignado, 300);
    EXPECT_NE(Column(pendiente).at(0), antes);
    EXPECT_NE(Column(pendiente).at(0).find("2,00"), std::string::npos);  // 200 cents left
}

TEST_F(TalFormTest, WithPayLinkTheOptionsOfferTheCardOperations)
{
    TSyncTable t;
    SyncCatalog().Table("GENDAT").Clone(t);
    // An existing record 1 is copied so that its other fields keep their values; without one, the
    // record starts zeroed.
    GD_RECORD gd = t.Find(1) ? t.Rec<GD_RECORD>() : GD_RECORD{};
    t.FreeRecord();
    gd.Estado = ' ';
    gd.Numero = 1;
    gd.Intermediario = 2;
    TSyncTable& table = SyncCatalog().Table("GENDAT");
    table.Rec<GD_RECORD>() = gd;
    ASSERT_EQ(table.Add(), 0);
    // Set before the form opens, so that the layout checks work with a known screen size.
    const testhelp::TScreenSize screen(1280, 1024);
    TTalForm& f = Open('F');
    EXPECT_TRUE(f.Group(1)->Visible());
    // The card panel does not exist until its button is first pressed, so code using CardPanel()
    // before that gets null.
    EXPECT_EQ(f.CardPanel(), nullptr);
    ExpectLaidOut(f);  // the options and the list under their boxes' captions
    testhelp::Click(*f.PayLinkButton);
    ASSERT_NE(f.CardPanel(), nullptr);
    EXPECT_EQ(f.CardPanel()->Modo(), 'T');
    EXPECT_TRUE(f.Group(3)->Visible());
    EXPECT_FALSE(f.Group(2)->Visible());
    // The card panel has a reader of its own, which Wait() does not watch.
    ASSERT_TRUE(RunUntil([&] { return !f.CardPanel()->Reading(); }));
    ExpectLaidOut(f);
    // Groups 2 and 3 take turns: showing the collections hides the card operations and the other
    // way round.
    testhelp::Click(*f.CobrosButton);
    EXPECT_TRUE(f.Group(2)->Visible());
    EXPECT_FALSE(f.Group(3)->Visible());
}

TEST_F(TalFormTest, TheChequeListIsRegisteredByClassName)
{
    // TFactForm is looked up as the sign that the billing classes are registered, since another
    // test in the process may have done it.
    if (!ClassRegistry().Contains("TFactForm")) RegisterBillingClasses();  // once per process
    std::unique_ptr<TObject> made = ClassRegistry().Create("TTalForm");
    ASSERT_NE(dynamic_cast<TTalForm*>(made.get()), nullptr);
    // The object is created as a plain TObject, so its mode is set through the TMenuArea interface
    // without naming the form's class.
    auto* area = dynamic_cast<TMenuArea*>(made.get());
    ASSERT_NE(area, nullptr);
    area->SetModo('F');
    auto* form = dynamic_cast<TTalForm*>(made.get());
    // This form is not form_, which is null here, so Wait() cannot be used.
    ASSERT_TRUE(RunUntil([&] { return !form->Panel()->Reading(); }));
    EXPECT_EQ(form->Panel()->Modo(), 'F');
}

TEST_F(TalFormTest, ACommandOnTheEmptyFirstRowSaysSo)
{
    Open('F');  // no collection stored: the first row is empty
    for (int32_t command : {TTalPanel::kModificar, TTalPanel::kBorrar}) {
        SCOPED_TRACE(command);
        OnForms(nullptr);
        // Cleared in each round, so that each command must give exactly one message of its own.
        Application->MessageLog.clear();
        Command(1, command);
        EXPECT_THAT(captions_, IsEmpty());  // no form opened
        ASSERT_EQ(Application->MessageLog.size(), 1u);
        EXPECT_EQ(Application->MessageLog[0].Text, kFilaVacia);
    }
}
