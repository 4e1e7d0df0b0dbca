// The charges detail "Detalle de gastos" headless on the embedded database: which charges open,
// "~Borrar" carried to the apartment line and the settlement, and a new charge on an empty line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/qcform.h"
#include "frontoffice/apartments/windows/qcscroll.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/client/records/mpcargos.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/userinput.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

namespace {

using ::testing::ElementsAre;

// Owner 7's settlement of 14 April 2026; apartment 101's line with "Limpieza" (kind 1, by hand)
// 100, "Comunidad" (kind 2, fixed 5000) and a charge of kind 9, which MPCARGOS does not know, 30;
// apartment 102's line without charges.
class QcScrollTest : public ApartWindowsTest {
protected:
    // Writes the data in the order it is needed: client 7, the charge kinds, the settlement, its
    // two apartment lines, then the charges. The ASSERT macros stop the set-up at the first record
    // that cannot be added, so a test does not start on half of the data.
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        SetToday(Day(1, 5, 2026));
        ASSERT_NE(Add(Client(7, "GARCIA", "Ana", "11111111H")), 0);
        const struct {
            int32_t numero;
            const char* texto;
            // An amount of 0 makes a kind whose charge is entered by hand. Any other amount is the
            // fixed one, which is why 5000 goes with "Comunidad".
            int32_t importe;
        } tipos[] = {{1, "Limpieza", 0}, {2, "Comunidad", 5000}};
        for (const auto& t : tipos) {
            QT_RECORD qt{};
            qt.Numero = t.numero;
            (void)qt.Descripcion.SetText(t.texto);
            qt.Importe = t.importe;
            ApartStore("MPCARGOS", qt);
        }
        ApartSettle();
        TDbIndex& lqIx = DbCatalog().Index("LQCLFE");
        lqIx.Clear();
        LQ_RECORD& lq = lqIx.Rec<LQ_RECORD>();
        lq.Estado = ' ';
        lq.Fecha = QcsFecha();
        lq.Periodo = 7;
        lq.Propietario = 7;
        // The figures must agree with the line of apartment 101: charges 100 + 5000 + 30 = 5130,
        // and a total of 5130 + 100 commission - 1000 income = 4230. The line of 102 adds nothing.
        lq.Cargos = 5130;
        lq.Ingresos = 1000;
        lq.Total = 4230;
        lq.Pendiente = 1;
        ASSERT_TRUE(lqIx.Add());
        // Copied after Add, so the form later receives the record as the index holds it once
        // stored.
        lq_ = lqIx.Rec<LQ_RECORD>();
        qh101_ = QcsLinea(101, 5130);
        qh102_ = QcsLinea(102, 0);
        // Kind 9 gets a charge here but no MPCARGOS record above, which gives the tests a charge
        // whose kind cannot be looked up.
        for (const auto& [tipo, importe] : {std::pair{1, 100}, std::pair{2, 5000}, std::pair{9, 30}}) {
            TDbIndex& ix = DbCatalog().Index("QCHDFE");
            ix.Clear();
            QC_RECORD& c = ix.Rec<QC_RECORD>();
            c.Estado = ' ';
            c.Fecha = QcsFecha();
            c.Apartamento = 101;
            c.TipoCargo = tipo;
            c.Importe = importe;
            (void)c.Descripcion.SetText(tipo == 1 ? "Limpieza" : tipo == 2 ? "Comunidad" : "Otros");
            ASSERT_TRUE(ix.Add());
        }
    }
    void TearDown() override
    {
        // The form goes first, while the fixture it was opened on is still up.
        form_.reset();
        ApartWindowsTest::TearDown();
    }

    static uint16_t QcsFecha() { return Day(14, 4, 2026); }

    // Stores an apartment line of owner 7 and returns it as stored. The total follows from the
    // other amounts: 5130 + 100 - 1000 = 4230 for apartment 101, and 0 for 102, which has neither
    // income nor commission.
    static QH_RECORD QcsLinea(int32_t apartamento, int32_t cargos)
    {
        TDbIndex& ix = DbCatalog().Index("QHHDFE");
        ix.Clear();
        QH_RECORD& l = ix.Rec<QH_RECORD>();
        l.Estado = ' ';
        l.Fecha = QcsFecha();
        l.Apartamento = apartamento;
        l.Propietario = 7;
        l.Cargos = cargos;
        if (cargos != 0) {
            l.Ingresos = 1000;
            l.Comision = 100;
        }
        l.Total = l.Cargos + l.Comision - l.Ingresos;
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(ix.Add());
        return ix.Rec<QH_RECORD>();
    }
    // Reads the line back from the database and not from the form. When the apartment has no line
    // the test is marked as failed and an empty record returned, so the caller can go on
    // comparing.
    static QH_RECORD QcsStoredLinea(int32_t apartamento)
    {
        for (const QH_RECORD& qh : StoredInKeyOrder<QH_RECORD>("QHHDFE"))
            if (qh.Apartamento == apartamento) return qh;
        ADD_FAILURE() << "no line of apartment " << apartamento;
        return {};
    }
    static std::vector<int32_t> QcsKinds()
    {
        std::vector<int32_t> kinds;
        // Apartment and kind packed in one number to compare the whole file at once: apartment 101
        // with kind 2 gives 10102. The packing is unambiguous while kinds stay below 100.
        for (const QC_RECORD& qc : StoredInKeyOrder<QC_RECORD>("QCHDFE")) kinds.push_back(qc.Apartamento * 100 + qc.TipoCargo);
        return kinds;
    }
    // The form as the apartment settlement detail opens it, its first page read.
    TScrollQcForm& QcsOpen(const QH_RECORD& qh)
    {
        form_ = CreateUnique<TScrollQcForm>(nullptr);
        // The settlement, the client and the line are handed over before Show, and the wait after
        // it lets the first page arrive before a test looks at the grid.
        form_->Liquidacion = lq_;
        form_->SetCliente(Client(7, "GARCIA", "Ana", "11111111H"));
        form_->SetLiqHab(qh);
        form_->Show();
        QcsWait();
        return *form_;
    }
    // Runs events until the reader is idle. The outcome of the wait is dropped because the
    // assertion repeats the check; a failure there leaves this helper but not the test that called
    // it.
    void QcsWait()
    {
        (void)testhelp::ProcessEventsUntil([&] { return !form_->Reading(); });
        ASSERT_FALSE(form_->Reading()) << "the reader did not end";
    }
    int QcsRows() const
    {
        // Rows count from 1, so the first missing record after n gives the count. Without pages
        // the count is 0.
        int n = 0;
        while (form_->Pages() && form_->Pages()->GetRecord(n + 1)) ++n;
        return n;
    }
    void QcsCommand(int row, int32_t command)
    {
        // The click comes first because the command acts on the row selected. The command must
        // exist in the menu before it is chosen, or the helper returns there.
        ClickGridRow(*form_->Grid(), row);
        ASSERT_NE(form_->PopupMenu()->Item(command), nullptr) << command;
        ChooseCommand(*form_->PopupMenu(), command);
        QcsWait();
    }
    // Each charge form shown: its charge kept, `fn` run, then closed.
    template <class F> void QcsAnswer(F fn)
    {
        // The handler outlives this call, so `fn` is captured by value. Modal forms of another
        // type are passed over without being closed or recorded.
        Application->OnModalForm = [this, fn](TForm& f) {
            auto* form = dynamic_cast<TQcForm*>(&f);
            if (!form) return;
            // Kept before `fn` runs, so it shows the charge the form was opened with and not what
            // the test types into it.
            opened_.push_back(form->Cargo());
            fn(*form);
            form->Close();
        };
    }

    LQ_RECORD lq_{};
    QH_RECORD qh101_{}, qh102_{};
    std::unique_ptr<TScrollQcForm> form_;
    std::vector<QC_RECORD> opened_;
};

TEST_F(QcScrollTest, OnlyAChargeOfAKindWithoutAFixedAmountOpensByCommandOrDoubleClick)
{
    TScrollQcForm& form = QcsOpen(qh101_);
    EXPECT_EQ(form.Caption(), "Detalle de gastos");
    EXPECT_EQ(form.Grid()->RowCount(), TScrollQcForm::kFilas);
    ASSERT_NE(form.ClBevel, nullptr);
    EXPECT_EQ(form.QhBevel->Gastos->GetELongInt(), 5130);
    // The three parts are stacked: grid, apartment line, then client, the last two equally wide.
    EXPECT_GT(form.QhBevel->Bottom(), form.Grid()->Bottom());
    EXPECT_GT(form.ClBevel->Bottom(), form.QhBevel->Bottom());
    EXPECT_EQ(form.ClBevel->Width(), form.QhBevel->Width());
    ASSERT_EQ(QcsRows(), 3);

    // Cancelling leaves the charges as they were, so the row numbers in the cases below hold
    // through all the passes.
    QcsAnswer([](TQcForm& f) { f.Cancel(); });
    struct Caso {
        int row;
        int32_t tipo;
        bool abre;
    };
    // Kind 2 has a fixed amount and must stay shut. Kind 1 has amount 0 and kind 9 has no record
    // at all; both must open.
    const Caso casos[] = {{1, 1, true}, {2, 2, false}, {3, 9, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        for (bool dobleClick : {false, true}) {
            opened_.clear();
            if (dobleClick) {
                DoubleClickGridRow(*form.Grid(), c.row);
                QcsWait();
            } else {
                QcsCommand(c.row, TScrollQcForm::kComandoSeleccionar);
            }
            // Fatal, because the next line reads the first element, which is there only if the
            // form opened.
            ASSERT_EQ(opened_.size(), c.abre ? 1u : 0u);
            if (c.abre) { EXPECT_EQ(+opened_[0].TipoCargo, c.tipo); }
        }
    }
}

TEST_F(QcScrollTest, BorrarTakesAHandEnteredChargeOffTheLineAndTheSettlementButNotAFixedOne)
{
    TScrollQcForm& form = QcsOpen(qh101_);
    int preguntas = 0;
    // Answers yes to whatever modal form appears and counts it, so a refused deletion shows as a
    // count of 0.
    Application->OnModalForm = [&preguntas](TForm& f) {
        ++preguntas;
        f.SetModalResult(mrYes);
    };
    QcsCommand(2, TScrollQcForm::kComandoBorrar);  // "Comunidad": the run's own
    EXPECT_EQ(preguntas, 0);
    EXPECT_THAT(QcsKinds(), ElementsAre(10101, 10102, 10109));

    QcsCommand(1, TScrollQcForm::kComandoBorrar);
    EXPECT_EQ(preguntas, 1);
    EXPECT_THAT(QcsKinds(), ElementsAre(10102, 10109));
    // Taking off the 100 of "Limpieza" gives 5130 - 100 = 5030 in charges and 4230 - 100 = 4130 in
    // total; income and commission do not move.
    EXPECT_EQ(+QcsStoredLinea(101).Cargos, 5030);
    EXPECT_EQ(+QcsStoredLinea(101).Total, 4130);
    EXPECT_EQ(form.QhBevel->Gastos->GetELongInt(), 5030);
    EXPECT_EQ(+form.Liquidacion.Cargos, 5030);
    EXPECT_EQ(+form.Liquidacion.Total, 4130);
    // The stored settlement is checked besides the form's own copy, since the two could drift
    // apart.
    EXPECT_EQ(+StoredInKeyOrder<LQ_RECORD>("LQCLFE")[0].Cargos, 5030);
    EXPECT_EQ(QcsRows(), 2);
}

TEST_F(QcScrollTest, ANewChargeOnAnEmptyLineCarriesOnlyItsPlaceAndShowsTheLineStored)
{
    TScrollQcForm& form = QcsOpen(qh102_);
    ASSERT_EQ(QcsRows(), 0);
    QcsAnswer([](TQcForm& f) {
        // "2,00" is stored as 200, the amounts being whole hundredths. Accept returns 0 when the
        // charge was taken.
        f.Concepto->SetCode(1);
        f.Importe->SetCaption("2,00");
        EXPECT_EQ(f.Accept(), 0);
    });
    QcsCommand(1, TScrollQcForm::kComandoIntroducir);
    ASSERT_EQ(opened_.size(), 1u);
    QC_RECORD esperado{};
    esperado.Fecha = QcsFecha();
    esperado.Apartamento = 102;
    // A comparison of the raw bytes: a kind, an amount or a description already filled in when the
    // form opens would make it fail, without naming the fields one by one.
    EXPECT_EQ(std::memcmp(&opened_[0], &esperado, sizeof esperado), 0);
    EXPECT_EQ(form.QhBevel->Gastos->GetELongInt(), 200);
    EXPECT_EQ(+form.LiqHab().Cargos, 200);
    // The settlement had 5130 from apartment 101, so the new 200 brings it to 5330, while the line
    // of 102 goes from 0 to 200.
    EXPECT_EQ(+form.Liquidacion.Cargos, 5330);
    EXPECT_EQ(QcsRows(), 1);
    EXPECT_EQ(form.Grid()->InnerGrid().GetCell(1, 1).find("Limpieza") != std::string::npos, true);
}

}  // namespace
