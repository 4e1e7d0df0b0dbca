// The settlement boxes and the collections form "Cobros - pagos" headless: records shown in every
// field, editing started only by the user or a new record, a save carried to the settlement shown,
// a read-only operator, and a settlement changed at the second workstation (also on PostgreSQL).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "apartwindowstest.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpform.h"
#include "frontoffice/apartments/windows/qcform.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/windows/altaincierta.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/keepimage.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Owner 7's settlement of 14 April 2026 (period 7): charges 1500, income 1000, total 600.
class LiqEntradaWinTest : public ApartWindowsTest {
protected:
    // The store is chosen at construction, before SetUp runs. Plain tests take the embedded one by
    // default; the parameterised classes below pass their parameter up through here.
    explicit LiqEntradaWinTest(Store store = Store::Embedded) : ApartWindowsTest(store) {}

    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so each derived SetUp has to
        // test for it before touching the database.
        if (IsSkipped()) return;
        SetToday(Day(1, 5, 2026));
        SetTime(9, 30);
        ASSERT_NE(Add(Client(7, "GARCIA", "Ana", "11111111H")), 0);
        TDbIndex& ix = DbCatalog().Index("LQCLFE");
        ix.Clear();
        LQ_RECORD& lq = ix.Rec<LQ_RECORD>();
        lq.Estado = ' ';
        lq.Fecha = Day(14, 4, 2026);
        lq.Periodo = 7;
        lq.Propietario = 7;
        lq.Cargos = 1500;
        lq.Ingresos = 1000;
        // Charges less income give 500. The other 100 is the commission that QcFormWinTest puts on
        // the line of apartment 101: 1500 - 1000 + 100 = 600.
        lq.Total = 600;
        lq.Pendiente = 1;
        ASSERT_TRUE(ix.Add());
        // Copied back from the cursor after the add, so lq_ also has whatever the add filled in.
        // Forms are opened with this copy, and a save is refused when the stored settlement no
        // longer agrees with it.
        lq_ = ix.Rec<LQ_RECORD>();
    }
    // Reads the settlement as stored now, with `clave` serving only to find it, so an outdated
    // copy such as lq_ after a save still works. The cursor is its own, which leaves the shared
    // catalogue's record alone.
    static LQ_RECORD WinLq(const LQ_RECORD& clave)
    {
        OwnCursor ix("LQCLFE");
        ix->Clear();
        ix->Rec<LQ_RECORD>() = clave;
        // A non-fatal check, because the fatal ones cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(ix->Find());
        return ix->Rec<LQ_RECORD>();
    }
    // A new collection of the settlement's pending amount, as its list prepares it.
    LP_RECORD WinNuevoPago() const
    {
        LP_RECORD lp{};
        lp.Estado = ' ';
        lp.Fecha = Day(20, 4, 2026);
        lp.Propietario = 7;
        lp.FechaLiquidacion = lq_.Fecha;
        lp.Periodo = lq_.Periodo;
        // What is still owed: 600 - 0 = 600 for the settlement as SetUp leaves it. Sello stays
        // zero, as in a record not yet stored, and the form then opens in editing.
        lp.Importe = lq_.Total - lq_.Cobrado;
        return lp;
    }
    // The form as the settlement's list opens it.
    std::unique_ptr<TLpForm> WinLpForm(const LP_RECORD& lp)
    {
        auto form = CreateUnique<TLpForm>(nullptr);
        form->SetLiquidacion(lq_);
        form->SetPago(lp);
        // Type 'L' goes with a collection made against a settlement. The record and the type are
        // set before the form is shown, and the events are handled before a test looks at it.
        form->SetTipo('L');
        form->Show();
        testhelp::ProcessEvents();
        return form;
    }

    // The settlement changed at the second workstation by `cambio`.
    template <typename F> void WinCambioEnOtroPuesto(const F& cambio)
    {
        // The second workstation is fetched on the test's thread, when the lambda is built; the
        // connection on it is opened and closed inside the new thread.
        std::thread otro([&, second = SecondWorkstationPtr()] {
            TWorkerConnection conexion(second);
            OwnCursor ix("LQCLFE");
            ix->Clear();
            ix->Rec<LQ_RECORD>() = lq_;
            ASSERT_TRUE(ix->Find());
            // The change is applied to the record just read, so only the fields touched by
            // `cambio` differ from what was stored.
            cambio(ix->Rec<LQ_RECORD>());
            EXPECT_TRUE(ix->Update());
        });
        // Joined at once: the other workstation's update is over before the test goes on, so there
        // is no race, and the captured references stay valid.
        otro.join();
    }

    // The settlement as this workstation last read it. It is both the record handed to the forms
    // and the key for reading the stored one.
    LQ_RECORD lq_{};
};

// Each box is handed two records that differ in every field, so a field filled only the first time
// would still show the old value.
TEST_F(LiqEntradaWinTest, EachBoxShowsARecordHandedAgainInAllFiveFields)
{
    auto holder = CreateUnique<TQForm>(nullptr);
    auto* lqBox = Create<TLqBevel>(holder.get());
    lqBox->SetParent(holder.get());
    auto* qhBox = Create<TQhBevel>(holder.get());
    qhBox->SetParent(holder.get());
    EXPECT_EQ(lqBox->Caption(), "Liquidación");
    EXPECT_EQ(qhBox->Caption(), "Liquidación de apartamento");

    LQ_RECORD lq{};
    lq.Fecha = Day(14, 4, 2026);
    lq.Cargos = 1500;
    lq.Ingresos = 1000;
    lq.Total = 600;
    lq.Cobrado = 200;
    lqBox->SetLiquidacion(lq);
    lq.Fecha = Day(30, 4, 2026);
    lq.Cargos = 1550;
    lq.Ingresos = 900;
    lq.Total = 750;
    lq.Cobrado = 1000;  // more collected than owed
    // The pending amount is worked out by the box as Total - Cobrado: 600 - 200 = 400 for the
    // first record, 750 - 1000 = -250 for this one. It is shown negative, not held at zero.
    lqBox->SetLiquidacion(lq);
    EXPECT_EQ(lqBox->Fecha->Date(), Day(30, 4, 2026));
    EXPECT_EQ(lqBox->Gastos->GetELongInt(), 1550);
    EXPECT_EQ(lqBox->Ingresos->GetELongInt(), 900);
    EXPECT_EQ(lqBox->Importe->GetELongInt(), 750);
    EXPECT_EQ(lqBox->Pendiente->GetELongInt(), -250);

    QH_RECORD qh{};
    qh.Fecha = Day(14, 4, 2026);
    qh.Apartamento = 101;
    qh.Cargos = 100;
    qh.Ingresos = 50;
    qh.Total = 55;
    qhBox->SetLiqHab(qh);
    qh.Fecha = Day(30, 4, 2026);
    qh.Apartamento = 102;
    qh.Cargos = 180;
    qh.Ingresos = 20;
    // This total does not follow from 180 and 20, so the box can only pass by showing the record's
    // own Total, sign included.
    qh.Total = -162;
    qhBox->SetLiqHab(qh);
    EXPECT_EQ(qhBox->Apartamento->GetELongInt(), 102);
    EXPECT_EQ(qhBox->Fecha->Date(), Day(30, 4, 2026));
    EXPECT_EQ(qhBox->Gastos->GetELongInt(), 180);
    EXPECT_EQ(qhBox->Ingresos->GetELongInt(), 20);
    EXPECT_EQ(qhBox->Importe->GetELongInt(), -162);

    // The fields are of different edit classes; the casts give the list the single element type it
    // needs.
    for (TQEdit* e : {static_cast<TQEdit*>(lqBox->Fecha), static_cast<TQEdit*>(lqBox->Pendiente),
                      static_cast<TQEdit*>(qhBox->Apartamento), static_cast<TQEdit*>(qhBox->Importe)})
        EXPECT_TRUE(e->ReadOnly());
    // "Ingresos" beside "Gastos", "Pendiente" beside "Importe", the top row "Fecha".
    EXPECT_EQ(lqBox->Ingresos->Bottom(), lqBox->Gastos->Bottom());
    // The third label starts to the right of the "Gastos" field, so the two do not overlap.
    EXPECT_GT(lqBox->Labels[2]->Left(), lqBox->Gastos->Left() + lqBox->Gastos->Width());
    // Bottom grows upwards in these windows: the larger value is the higher row.
    EXPECT_GT(lqBox->Fecha->Bottom(), lqBox->Gastos->Bottom());
    EXPECT_GT(lqBox->Gastos->Bottom(), lqBox->Importe->Bottom());
    EXPECT_LE(lqBox->Ingresos->Left() + lqBox->Ingresos->Width(), lqBox->Width());
    EXPECT_GT(qhBox->Apartamento->Bottom(), qhBox->Fecha->Bottom());
}

// Follows one collection from a new record to a stored one, then opens the stored one again, as
// the two start differently: the first in editing, the second only once the user types.
TEST_F(LiqEntradaWinTest, ANewCollectionOpensEditingAndItsSaveShowsTheSettlementSettled)
{
    auto form = WinLpForm(WinNuevoPago());
    EXPECT_EQ(form->Caption(), "Cobros - pagos");
    EXPECT_TRUE(form->Bar->Editing());
    ASSERT_NE(form->ClBevel, nullptr);
    EXPECT_EQ(form->ClBevel->Caption(), "Propietario");
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 600);
    EXPECT_EQ(form->Importe->GetELongInt(), 600);
    // These two fields tie the collection to its settlement, so the user may not alter them even
    // while editing.
    EXPECT_TRUE(form->FechaLiquidacion->ReadOnly());
    EXPECT_TRUE(form->Periodo->ReadOnly());
    EXPECT_GT(form->LqBevel->Bottom(), form->Fecha->Bottom());
    EXPECT_GT(form->ClBevel->Bottom(), form->LqBevel->Bottom());
    KeepImage(*form, "lpform");

    testhelp::Click(*form->Bar->AcceptButton());
    EXPECT_FALSE(form->Bar->Editing());
    EXPECT_NE(+form->Pago().Sello, 0.0);
    // The box shows the settlement after the save, 600 - 600 = 0, without the form being opened
    // again.
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 0);
    EXPECT_EQ(+WinLq(lq_).Cobrado, 600);
    // In the record Pendiente is a mark, set to 1 in SetUp, while the box's field of that name is
    // an amount. Collecting everything clears the mark.
    EXPECT_EQ(+form->Liquidacion().Pendiente, 0);

    // A stored record shown: not editing until the user changes something.
    auto again = WinLpForm(form->Pago());
    EXPECT_FALSE(again->Bar->Editing());
    TypeField(*again->Importe, "500,00");
    EXPECT_TRUE(again->Bar->Editing());
    testhelp::Click(*again->Bar->CancelButton());
    // Cancel brings back the stored 600, that is 6,00, in place of the typed 500,00.
    EXPECT_EQ(again->Importe->GetELongInt(), 600);
    EXPECT_FALSE(again->Bar->Editing());
}

TEST_F(LiqEntradaWinTest, AReadOnlyOperatorsFormAcceptsNothing)
{
    // The operator is changed before the form opens. A new record would otherwise start editing by
    // itself.
    ApartOperator(true);
    auto form = WinLpForm(WinNuevoPago());
    EXPECT_FALSE(form->Bar->Editing());
    EXPECT_TRUE(form->Fecha->ReadOnly());
    EXPECT_TRUE(form->Importe->ReadOnly());
    EXPECT_FALSE(form->Bar->AcceptButton()->Visible());
    // Accept returns 0 here although nothing is saved, so the result alone proves nothing; the
    // empty index below does.
    EXPECT_EQ(form->Accept(), 0);  // not offered: called to prove it stores nothing
    EXPECT_THAT(StoredInKeyOrder<LP_RECORD>("LPCLPR"), IsEmpty());
}

// The second workstation's change on the embedded database and on PostgreSQL.
class LiqEntradaWinPuestosTest : public LiqEntradaWinTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    // GoogleTest builds the fixture without arguments, so the parameter is read here and handed to
    // the base, which needs the store before SetUp.
    LiqEntradaWinPuestosTest() : LiqEntradaWinTest(GetParam()) {}
};

TEST_P(LiqEntradaWinPuestosTest, ASettlementChangedAtTheSecondWorkstationMakesTheSaveWriteNothing)
{
    // The form is opened first, so it holds the settlement with total 600 when the other
    // workstation stores 800.
    auto form = WinLpForm(WinNuevoPago());
    WinCambioEnOtroPuesto([](LQ_RECORD& lq) {
        lq.Cargos = 1700;
        lq.Total = 800;
    });
    testhelp::Click(*form->Bar->AcceptButton());
    EXPECT_THAT(StoredInKeyOrder<LP_RECORD>("LPCLPR"), IsEmpty());
    // Exactly one message: the refusal is not followed by a second one about the failed save.
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Los datos han sido modificado en otro puesto")));
    EXPECT_EQ(form->LqBevel->Importe->GetELongInt(), 800);  // the settlement as stored
    // Neither the collection nor its effect on the settlement was written; the two go together.
    EXPECT_EQ(+WinLq(lq_).Cobrado, 0);
}

// A new collection whose commit answer was lost stays in editing, said; the next accept looks for
// the record the save added first: stored, it is not added again (the settlement counts it once);
// not stored, it is added once.
TEST_P(LiqEntradaWinPuestosTest, ANewCollectionWhoseCommitAnswerWasLostIsAddedOnce)
{
    std::vector<std::string> avisos;
    const auto antes = Application->OnMessageBox;
    // The test gathers the boxes itself and answers each with OK. The handler refers to the local
    // list, so the former one is put back at the end.
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        avisos.push_back(box.Text);
        return static_cast<int>(mrOk);
    };
    // The answer is lost in both rounds; what differs is whether the commit had reached the store.
    // The form cannot tell these apart when it first fails.
    for (const bool guardado : {true, false}) {
        SCOPED_TRACE(guardado ? "stored" : "not stored");
        {
            // Each round starts from no collections and an uncollected settlement. Without this
            // the second round would find 600 already collected and prepare a collection of 600 -
            // 600 = 0.
            OwnCursor ix("LPCLPR");
            ix->Clear();
            while (ix->First()) ASSERT_TRUE(ix->Delete());
            OwnCursor lq("LQCLFE");
            lq->Clear();
            lq->Rec<LQ_RECORD>() = lq_;
            ASSERT_TRUE(lq->Find());
            lq->Rec<LQ_RECORD>().Cobrado = 0;
            lq->Rec<LQ_RECORD>().Pendiente = 1;
            ASSERT_TRUE(lq->Update());
            // lq_ takes the settlement as just updated; a form opened with the older copy would be
            // refused as changed elsewhere.
            lq_ = lq->Rec<LQ_RECORD>();
        }
        auto form = WinLpForm(WinNuevoPago());
        ASSERT_TRUE(form->Bar->Editing());
        avisos.clear();
        // Armed only once the form is open, so that the commit lost is the one made by the save.
        LoseNextCommit(guardado);
        testhelp::Click(*form->Bar->AcceptButton());
        // Called before the store is read and before the second accept, which both need a working
        // connection.
        FailNthWrite(0);  // the server back
        EXPECT_THAT(avisos, ElementsAre(kAltaIncierta));
        EXPECT_TRUE(form->Bar->Editing());
        // The typed data stays in the form, so the user can accept again without entering it anew.
        EXPECT_EQ(form->Importe->GetELongInt(), 600);
        // Confirms that the round really set up the case it is meant to test before the second
        // accept is tried.
        ASSERT_EQ(StoredInKeyOrder<LP_RECORD>("LPCLPR").size(), guardado ? 1u : 0u);
        avisos.clear();
        // This accept first looks for the earlier record. If it is stored, the form only takes it
        // as saved; if not, it adds it now.
        testhelp::Click(*form->Bar->AcceptButton());
        EXPECT_THAT(avisos, ElementsAre(guardado ? kAltaYaGrabada : kAltaNoGrabada));
        EXPECT_FALSE(form->Bar->Editing());
        EXPECT_EQ(StoredInKeyOrder<LP_RECORD>("LPCLPR").size(), 1u);  // one collection
        // A second add would have brought the settlement to 1200.
        EXPECT_EQ(+WinLq(lq_).Cobrado, 600);                          // counted once
        EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 0);
    }
    Application->OnMessageBox = antes;
}

// The charge form on owner 7's settlement: apartment 101's line with "Limpieza" (kind 1) at 100;
// kinds 1 to 3 have no fixed amount.
class QcFormWinTest : public LiqEntradaWinTest {
protected:
    // Passes the store on, so that these tests too can run against either database.
    explicit QcFormWinTest(Store store = Store::Embedded) : LiqEntradaWinTest(store) {}

    void SetUp() override
    {
        LiqEntradaWinTest::SetUp();
        if (IsSkipped()) return;
        const char* textos[] = {"Limpieza", "Luz", "Agua"};
        for (int32_t n = 1; n <= 3; ++n) {
            // Importe stays zero, which leaves the kind without a fixed amount, so the tests can
            // type their own.
            QT_RECORD qt{};
            qt.Numero = n;
            (void)qt.Descripcion.SetText(textos[n - 1]);
            ApartStore("MPCARGOS", qt);
        }
        ApartSettle();
        TDbIndex& qh = DbCatalog().Index("QHHDFE");
        qh.Clear();
        QH_RECORD& l = qh.Rec<QH_RECORD>();
        l.Estado = ' ';
        // The line and its charge share the settlement's date and the apartment; these tie the
        // three records together.
        l.Fecha = lq_.Fecha;
        l.Apartamento = 101;
        l.Propietario = 7;
        l.Cargos = 1500;
        l.Ingresos = 1000;
        l.Comision = 100;
        l.Total = 600;
        ASSERT_TRUE(qh.Add());
        qh_ = qh.Rec<QH_RECORD>();
        TDbIndex& qc = DbCatalog().Index("QCHDFE");
        qc.Clear();
        QC_RECORD& c = qc.Rec<QC_RECORD>();
        c.Estado = ' ';
        c.Fecha = lq_.Fecha;
        c.Apartamento = 101;
        c.TipoCargo = 1;
        // One charge of 100 under a line whose Cargos is 1500: the two need not add up, as a save
        // moves the totals by the difference only.
        c.Importe = 100;
        (void)c.Descripcion.SetText("Limpieza");
        ASSERT_TRUE(qc.Add());
        qc_ = qc.Rec<QC_RECORD>();
    }
    // The form as the charges detail opens it.
    std::unique_ptr<TQcForm> WinQcForm(const QC_RECORD& qc)
    {
        // The form gets copies of the line, the charge and the settlement. After a save the caller
        // must take the line and the settlement back from the form.
        auto form = CreateUnique<TQcForm>(nullptr);
        form->SetLiqHab(qh_);
        form->SetCargo(qc);
        form->Liquidacion = lq_;
        form->Show();
        testhelp::ProcessEvents();
        return form;
    }
    // A charge with no kind and no amount yet. It already has the date and apartment of the line,
    // which the user does not enter.
    QC_RECORD WinNuevoCargo() const
    {
        QC_RECORD qc{};
        qc.Fecha = lq_.Fecha;
        qc.Apartamento = 101;
        return qc;
    }

    QH_RECORD qh_{};
    QC_RECORD qc_{};
};

TEST_F(QcFormWinTest, AChargeSavedFromTheFormReachesTheLineAndTheSettlementShown)
{
    auto form = WinQcForm(qc_);
    EXPECT_EQ(form->Caption(), "Detalle de cargos");
    EXPECT_FALSE(form->Bar->Editing());
    EXPECT_EQ(form->Concepto->GetCode(), 1);
    EXPECT_EQ(form->QhBevel->Importe->GetELongInt(), 600);
    TypeField(*form->Importe, "1,50");
    EXPECT_TRUE(form->Bar->Editing());
    testhelp::Click(*form->Bar->AcceptButton());
    EXPECT_FALSE(form->Bar->Editing());
    EXPECT_EQ(+form->Cargo().Importe, 150);
    // The charge went from 100 to 150, and the difference of 50 is carried up: Cargos 1500 + 50 =
    // 1550, total 600 + 50 = 650, on the line and on the settlement alike.
    EXPECT_EQ(form->QhBevel->Gastos->GetELongInt(), 1550);
    EXPECT_EQ(form->QhBevel->Importe->GetELongInt(), 650);
    EXPECT_EQ(+form->Liquidacion.Cargos, 1550);
    EXPECT_EQ(+form->Liquidacion.Total, 650);
    EXPECT_EQ(+WinLq(lq_).Total, 650);
    // Without taking these back, the next form would hold the settlement with Cargos 1500 while
    // 1550 is stored, and its save would be refused as changed elsewhere.
    qh_ = form->LiqHab();  // what the caller takes back on close
    lq_ = form->Liquidacion;

    // A new charge: a kind already charged is refused and the previous kind comes back; another
    // kind is stored with its description.
    auto nuevo = WinQcForm(WinNuevoCargo());
    const std::vector<std::string> kinds = Lines(*nuevo->Concepto);
    // The kind is looked up by its text, so the test does not depend on the order in which the box
    // lists the kinds.
    const auto limpieza = std::find(kinds.begin(), kinds.end(), "Limpieza");
    ASSERT_NE(limpieza, kinds.end());
    // Chosen, and refused: the box goes back to no kind.
    EXPECT_FALSE(testhelp::ChooseItem(*nuevo->Concepto, static_cast<int>(limpieza - kinds.begin())));
    EXPECT_EQ(nuevo->Concepto->GetCode(), 0);
    // A refused choice does not count as an edit; editing starts only with the accepted kind
    // below.
    EXPECT_FALSE(nuevo->Bar->Editing());
    EXPECT_THAT(boxes_, ElementsAre("Ya hay un cargo de este concepto"));
    ChooseText(*nuevo->Concepto, "Agua");
    EXPECT_TRUE(nuevo->Bar->Editing());
    TypeField(*nuevo->Importe, "0,80");
    testhelp::Click(*nuevo->Bar->AcceptButton());
    // The description comes from the chosen kind; nobody typed it.
    EXPECT_STREQ(nuevo->Cargo().Descripcion.Chars, "Agua");
    EXPECT_EQ(+nuevo->Cargo().Importe, 80);
    // 1550 after the first form's save plus the new 80 gives 1630.
    EXPECT_EQ(+WinLq(lq_).Cargos, 1630);
}

TEST_F(QcFormWinTest, AReadOnlyOperatorsChargeFormAcceptsNothing)
{
    ApartOperator(true);
    auto form = WinQcForm(qc_);
    EXPECT_TRUE(form->Importe->ReadOnly());
    form->Importe->SetFocus();  // read-only: the keys type nothing
    testhelp::TypeText(*form->Importe, "9,00");
    // Tab leaves the field, so any text that had been typed would be taken up before the checks.
    testhelp::PressKey(*form->Importe, vk::Tab);
    EXPECT_FALSE(form->Bar->AcceptButton()->Visible());
    EXPECT_EQ(form->Accept(), 0);  // not offered: called to prove it stores nothing
    EXPECT_EQ(+WinLq(lq_).Cargos, 1500);
    EXPECT_EQ(form->Importe->GetELongInt(), 100);
}

class QcFormWinPuestosTest : public QcFormWinTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    QcFormWinPuestosTest() : QcFormWinTest(GetParam()) {}
    // A free function holds the steps shared by the two lost-commit tests. It needs friendship to
    // reach the fixture's protected members, those inherited included, through its `t`.
    friend void CargoPerdido(QcFormWinPuestosTest& t, bool guardado);
};
void CargoPerdido(QcFormWinPuestosTest& t, bool guardado);

TEST_P(QcFormWinPuestosTest, ASettlementChangedAtTheSecondWorkstationMakesTheChargeSaveWriteNothing)
{
    auto form = WinQcForm(qc_);
    // Only the income changes, not the charge being edited: any difference in the settlement is
    // enough to refuse the save.
    WinCambioEnOtroPuesto([](LQ_RECORD& lq) { lq.Ingresos = 1200; });
    TypeField(*form->Importe, "1,50");
    testhelp::Click(*form->Bar->AcceptButton());
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("Los datos han sido modificado en otro puesto")));
    OwnCursor qc("QCHDFE");
    qc->Clear();
    qc->Rec<QC_RECORD>() = qc_;
    ASSERT_TRUE(qc->Find());
    EXPECT_EQ(+qc->Rec<QC_RECORD>().Importe, 100);
    // The typed 150 is dropped and the stored charge shown again. Unlike after a lost commit,
    // editing ends, so the user starts over from current data.
    EXPECT_EQ(form->Importe->GetELongInt(), 100);  // the charge as stored
    EXPECT_EQ(form->QhBevel->Gastos->GetELongInt(), 1500);
    EXPECT_EQ(+form->Liquidacion.Ingresos, 1200);  // the settlement as stored
    EXPECT_FALSE(form->Bar->Editing());
}

// A new charge whose commit answer was lost stays in editing, said; the next accept looks for the
// record the save added first: stored, it is not added again (the line and the settlement carry it
// once); not stored, it is added once.
void CargoPerdido(QcFormWinPuestosTest& t, bool guardado)
{
    // Reads the stored charges of kind 3, "Agua", afresh at each call. The fixture's own charge is
    // of kind 1 and is not counted.
    auto agua = [] {
        std::vector<QC_RECORD> v;
        for (const QC_RECORD& qc : StoredInKeyOrder<QC_RECORD>("QCHDFE"))
            if (qc.TipoCargo == 3) v.push_back(qc);
        return v;
    };
    auto form = t.WinQcForm(t.WinNuevoCargo());
    ChooseText(*form->Concepto, "Agua");
    TypeField(*form->Importe, "0,80");
    // Emptied so that the checks below see only the boxes of the accept that follows.
    t.boxes_.clear();
    // Armed after the kind and amount are entered, so that it falls on the save's commit.
    t.LoseNextCommit(guardado);
    testhelp::Click(*form->Bar->AcceptButton());
    t.FailNthWrite(0);  // the server back
    EXPECT_THAT(t.boxes_, ElementsAre(kAltaIncierta));
    // Still in editing with the amount kept, so the second accept works on the same charge.
    EXPECT_TRUE(form->Bar->Editing());
    EXPECT_EQ(form->Importe->GetELongInt(), 80);
    ASSERT_EQ(agua().size(), guardado ? 1u : 0u);
    t.boxes_.clear();
    testhelp::Click(*form->Bar->AcceptButton());
    EXPECT_THAT(t.boxes_, ElementsAre(guardado ? kAltaYaGrabada : kAltaNoGrabada));
    EXPECT_FALSE(form->Bar->Editing());
    EXPECT_EQ(agua().size(), 1u);             // one charge
    // 1500 + 80 = 1580; a charge added twice would give 1660. lq_ still holds the old totals but
    // serves to find the record.
    EXPECT_EQ(+t.WinLq(t.lq_).Cargos, 1580);  // carried once
    EXPECT_EQ(+form->Cargo().Importe, 80);
}

// The two outcomes are separate tests, each with a fixture of its own, so nothing has to be reset
// by hand between them as in the collections' loop.
TEST_P(QcFormWinPuestosTest, ANewChargeWhoseCommitAnswerWasLostAndStoredIsNotAddedAgain) { CargoPerdido(*this, true); }

TEST_P(QcFormWinPuestosTest, ANewChargeWhoseCommitAnswerWasLostAndNotStoredIsAddedOnce) { CargoPerdido(*this, false); }

// Each test of the suite runs once per store, with the store's name as the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Stores, LiqEntradaWinPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });
// The same two stores for the charge form; the prefix can be repeated because the suites differ.
INSTANTIATE_TEST_SUITE_P(Stores, QcFormWinPuestosTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
