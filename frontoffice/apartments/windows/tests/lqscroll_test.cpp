// The settlement lists and the settlement detail headless on the embedded database: every owner's
// list from the newest with the pending amounts, one owner's form, the row's detail and collections
// forms handing the settlement back, the printed settlement started by class name, and the detail's
// payments and charges carried to its settlement box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/apartments/liqentrada.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpform.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/apartments/windows/lpscrollform.h"
#include "frontoffice/apartments/windows/lqscroll.h"
#include "frontoffice/apartments/windows/qcscroll.h"
#include "frontoffice/apartments/windows/qhscroll.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/listingrecorder.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"

namespace {

using ::testing::ElementsAre;

// Codes for ListCell(), not positions. The Pendiente column shows total less collected as an
// amount.
constexpr int32_t kLqsColNombre = 93, kLqsColPendiente = 29, kLqsColApartamento = 92, kLqsColTotal = 28;

// Owners 7 (GARCIA, Ana) and 8 (LOPEZ, Luis); the business date 1 May 2026.
class LqScrollTest : public ApartWindowsTest {
protected:
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        SetToday(Day(1, 5, 2026));
        SetTime(9, 30);
        cl7_ = Client(7, "GARCIA", "Ana", "11111111H");
        ASSERT_NE(Add(cl7_), 0);
        ASSERT_NE(Add(Client(8, "LOPEZ", "Luis", "22222222J")), 0);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(1, 5, 2026);
        ApartStore("DETDIA", dt);
        // The recorder stands in under the class name by which the lists start the printed
        // settlement, so a run is noted with its parameters. The runs are static and outlast a
        // fixture, hence the Clear() here and in TearDown().
        TListingRecorder::Install("TPrintLiquidacion");
        TListingRecorder::Clear();
        holder_ = CreateUnique<TQForm>(nullptr);
        holder_->SetBounds(0, 0, 900, 700);
        // One hook serves every modal form, including those opened from inside a handler, as when
        // a collections form opens an entry form. Each type goes to its handler and is closed
        // afterwards; a list or entry form whose handler is empty is just closed.
        Application->OnModalForm = [this](TForm& f) {
            if (auto* qh = dynamic_cast<TScrollQhForm*>(&f); qh && onQh_) onQh_(*qh);
            else if (auto* lp = dynamic_cast<TScrollLpForm*>(&f); lp && onLp_) onLp_(*lp);
            else if (auto* lpf = dynamic_cast<TLpForm*>(&f); lpf && onLpForm_) onLpForm_(*lpf);
            else if (auto* qc = dynamic_cast<TScrollQcForm*>(&f); qc && onQc_) onQc_(*qc);
            else if (!dynamic_cast<TScrollForm*>(&f) && !dynamic_cast<TScrollLpForm*>(&f) && !dynamic_cast<TLpForm*>(&f)) {
                // Whatever is neither a list nor an entry form is taken as the confirmation
                // question. The result set here is its answer, so it returns without the Close()
                // below.
                f.SetModalResult(mrYes);  // "¿Está seguro?"
                return;
            }
            f.Close();
        };
    }
    // The holder goes first, so that its panels are gone before the base fixture is taken down.
    void TearDown() override
    {
        holder_.reset();
        TListingRecorder::Clear();
        ApartWindowsTest::TearDown();
    }

    // Looks by owner and date, since an owner may have several settlements here, such as owner 7's
    // of 31 March and 14 April.
    static LQ_RECORD LqsStoredLq(int32_t propietario, uint16_t fecha)
    {
        for (const LQ_RECORD& lq : StoredInKeyOrder<LQ_RECORD>("LQCLFE"))
            if (lq.Propietario == propietario && lq.Fecha == fecha) return lq;
        ADD_FAILURE() << "no settlement of owner " << propietario;
        return {};
    }
    // Stores one apartment's line of a settlement, tied to it by date and owner. The total is
    // stored as given, so callers must keep the lines in agreement with the settlement.
    static QH_RECORD LqsLinea(const LQ_RECORD& lq, int32_t apartamento, int32_t cargos, int32_t total)
    {
        TDbIndex& ix = DbCatalog().Index("QHCLFE");
        ix.Clear();
        QH_RECORD& l = ix.Rec<QH_RECORD>();
        l.Estado = ' ';
        l.Fecha = lq.Fecha;
        l.Apartamento = apartamento;
        l.Propietario = lq.Propietario;
        l.Cargos = cargos;
        l.Total = total;
        EXPECT_TRUE(ix.Add());
        return ix.Rec<QH_RECORD>();
    }

    // The records of the page shown, top row first.
    template <class R, class L> static std::vector<R> LqsRows(L& list)
    {
        std::vector<R> rows;
        for (int row = 1; row < list.Grid()->RowCount(); ++row)
            if (const uint8_t* p = list.Pages() ? list.Pages()->GetRecord(row) : nullptr) {
                R r;
                std::memcpy(&r, p, sizeof r);
                rows.push_back(r);
            }
        return rows;
    }
    // Each call adds a new panel to holder_ and leaves earlier ones alive. A test that changes the
    // operator calls it again to get a menu made for that operator.
    TScrollLqPanel* LqsPanel()
    {
        auto* list = Create<TScrollLqPanel>(holder_.get());
        list->SetParent(holder_.get());
        list->SetTipo('M');
        holder_->Show();
        ListWait(*list);
        return list;
    }

    CL_RECORD cl7_{};
    std::unique_ptr<TQForm> holder_;
    // Handlers for the modal forms, empty until a test sets them. They stay set for the rest of
    // the test, so a later command meets the same answer.
    std::function<void(TScrollQhForm&)> onQh_;
    std::function<void(TScrollLpForm&)> onLp_;
    std::function<void(TLpForm&)> onLpForm_;
    std::function<void(TScrollQcForm&)> onQc_;
};

TEST_F(LqScrollTest, EveryOwnersListOpensOnTheNewestWithNamesAndWhatIsPending)
{
    // Amounts of 1000 times the day make each row recognisable: row 1 is 10 March, with 10000
    // pending, shown as 100,00.
    for (int d = 1; d <= 16; ++d) (void)ApartSettlement(d % 2 == 0 ? 7 : 8, Day(d, 3, 2026), 1000 * d);
    (void)ApartSettlement(9, Day(17, 3, 2026), 500);  // owner 9 is no client
    (void)ApartSettlement(7, Day(30, 4, 2026), 600, 200);

    TScrollLqPanel* list = LqsPanel();
    EXPECT_THAT(ListTitles(*list), ElementsAre("Fecha", "", "Propietario", "Gastos", "Ingresos", "Importe", "Pendiente"));
    const auto rows = LqsRows<LQ_RECORD>(*list);
    ASSERT_EQ(rows.size(), 9u);  // the newest nine (five rows left empty): 10 March to 30 April
    EXPECT_EQ(+rows.front().Fecha, Day(10, 3, 2026));
    EXPECT_EQ(+rows.back().Fecha, Day(30, 4, 2026));
    EXPECT_EQ(ListCell(*list, kLqsColNombre, 1), "GARCIA, Ana");
    EXPECT_EQ(ListCell(*list, kLqsColNombre, 2), "LOPEZ, Luis");
    EXPECT_EQ(ListCell(*list, kLqsColNombre, 8), "");  // owner 9
    // The settlement of 30 April came to 600 and has 200 collected, so 4,00 is pending.
    EXPECT_EQ(ListCell(*list, kLqsColPendiente, 9), "4,00");
    EXPECT_EQ(ListCell(*list, kLqsColPendiente, 1), "100,00");
}

TEST_F(LqScrollTest, APendingAmountPastThirtyTwoBitsShowsWholeInTheListAndTheSettlementsBox)
{
    // A settlement returned past what it came to: 21.474.836,47 less -21.474.836,48.
    const LQ_RECORD lq =
        ApartSettlement(7, Day(14, 4, 2026), std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min());
    TScrollLqPanel* list = LqsPanel();
    ASSERT_EQ(LqsRows<LQ_RECORD>(*list).size(), 1u);
    EXPECT_EQ(ListCell(*list, kLqsColPendiente, 1), "42.949.672,95");

    auto* box = Create<TLqBevel>(holder_.get());
    box->SetParent(holder_.get());
    box->SetLiquidacion(lq);
    // The box works out the amount apart from the list, so it is checked too, by the text it
    // displays.
    EXPECT_EQ(box->Pendiente->Text(), "42.949.672,95");
}

TEST_F(LqScrollTest, AnOwnersFormListsOnlyTheirsAndCollectionsEnteredShowInTheRow)
{
    (void)ApartSettlement(7, Day(31, 3, 2026), 300);
    (void)ApartSettlement(8, Day(14, 4, 2026), 900);
    const LQ_RECORD lq = ApartSettlement(7, Day(14, 4, 2026), 600);
    auto form = CreateUnique<TScrollLqForm>(nullptr);
    form->SetClRecord(cl7_);
    form->Show();
    testhelp::ProcessEvents();
    ListWait(*form->List);
    EXPECT_EQ(form->Caption(), "Liquidaciones");
    ASSERT_NE(form->ClBevel, nullptr);
    EXPECT_EQ(form->ClBevel->Caption(), "Propietario");
    // Positions grow upwards, so the owner box stands above the list.
    EXPECT_GT(form->ClBevel->Bottom(), form->List->Bottom());
    EXPECT_THAT(ListTitles(*form->List), ElementsAre("Fecha", "Gastos", "Ingresos", "Importe", "Pendiente"));
    const auto rows = LqsRows<LQ_RECORD>(*form->List);
    // Owner 8's settlement of the same 14 April is left out, and the newest of owner 7 comes last,
    // in row 2.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(+rows[0].Propietario, 7);
    EXPECT_EQ(+rows[1].Fecha, +lq.Fecha);
    EXPECT_EQ(ListCell(*form->List, kLqsColPendiente, 2), "6,00");

    // "Cobros - pagos liquidaciones": the rest collected there; closed, the row shows it.
    int shown = 0;
    // Runs inside the ListCommand() below, while the collections form is open. Its list is empty,
    // but "~Introducir" needs no record in row 1 and proposes the whole 600.
    onLp_ = [&](TScrollLpForm& f) {
        ++shown;
        EXPECT_EQ(+f.Liquidacion().Fecha, +lq.Fecha);
        ListWait(*f.List);
        ListCommand(*f.List, 1, TScrollLpPanel::kComandoIntroducir);
        ListWait(*f.List);
    };
    onLpForm_ = [](TLpForm& f) { testhelp::Click(*f.Bar->AcceptButton()); };
    ListCommand(*form->List, 2, TScrollLqPanel::kComandoCobros);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(+LqsStoredLq(7, lq.Fecha).Cobrado, 600);
    // Read without a ListWait(): the row has to show the new amount as soon as the command
    // returns.
    EXPECT_EQ(ListCell(*form->List, kLqsColPendiente, 2), "0,00");
}

TEST_F(LqScrollTest, SeleccionarDetalleAndDoubleClickOpenTheSameDetailAndOnlySeleccionarReadsAgain)
{
    const LQ_RECORD lq7 = ApartSettlement(7, Day(31, 3, 2026), 300);
    (void)ApartSettlement(8, Day(14, 4, 2026), 900);
    TScrollLqPanel* list = LqsPanel();
    std::vector<std::string> opened;
    // Each opening leaves one string with caption, owner and owner box, so the three ways in can
    // be compared at the end.
    onQh_ = [&](TScrollQhForm& f) {
        opened.push_back(f.Caption() + ":" + std::to_string(+f.Liquidacion().Propietario) + ":" +
                         (f.ClBevel ? f.ClBevel->Caption() : std::string("-")));
        ListWait(f);
        // A settlement without apartment lines: an empty grid under both boxes.
        EXPECT_TRUE(LqsRows<QH_RECORD>(f).empty());
        EXPECT_NE(f.LqBevel, nullptr);
        EXPECT_NE(f.LpBevel, nullptr);
        // The payments box has a list that reads on its own, so waiting for the detail's grid does
        // not cover it.
        ListWait(*f.LpBevel->List);
    };
    // Stored behind the list's back: only a list read again shows it.
    TDbIndex& ix = DbCatalog().Index("LQCLFE");
    ix.Clear();
    // Owner and date make up the key. Find() then loads the whole record, so that Update() changes
    // only the collected amount: 900 less 100 leaves 8,00 where the list still shows 9,00.
    ix.Rec<LQ_RECORD>().Propietario = 8;
    ix.Rec<LQ_RECORD>().Fecha = Day(14, 4, 2026);
    ASSERT_TRUE(ix.Find());
    ix.Rec<LQ_RECORD>().Cobrado = 100;
    ASSERT_TRUE(ix.Update());

    const struct {
        int32_t command;  // 0: double click
        const char* pendiente;
    } cases[] = {{TScrollLqPanel::kComandoDetalle, "9,00"}, {0, "9,00"}, {TScrollLqPanel::kComandoSeleccionar, "8,00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        if (c.command == 0) {
            DoubleClickGridRow(*list->Grid(), 2);
        } else ListCommand(*list, 2, c.command);
        ListWait(*list);
        EXPECT_EQ(ListCell(*list, kLqsColPendiente, 2), c.pendiente);
    }
    EXPECT_THAT(opened, ElementsAre("Detalle liquidación:8:Propietario", "Detalle liquidación:8:Propietario",
                                    "Detalle liquidación:8:Propietario"));
    (void)lq7;
}

TEST_F(LqScrollTest, ImprimirStartsTheSettlementDocumentInPreviewAndAReadOnlyListHasNone)
{
    const LQ_RECORD lq = ApartSettlement(7, Day(14, 4, 2026), 600, 200);
    TScrollLqPanel* list = LqsPanel();
    // Printing from the list and from the detail's button must give the same run, so both go
    // through the one loop of checks below.
    ListCommand(*list, 1, TScrollLqPanel::kComandoImprimir);
    // The detail's button of the same settlement.
    onQh_ = [](TScrollQhForm& f) {
        ListWait(f);
        ListWait(*f.LpBevel->List);
        testhelp::Click(*f.PrintButton);
    };
    ListCommand(*list, 1, TScrollLqPanel::kComandoDetalle);
    const auto runs = TListingRecorder::Runs();
    ASSERT_EQ(runs.size(), 2u);
    for (const TRecordedListing& run : runs) {
        EXPECT_EQ(run.className, "TPrintLiquidacion");
        EXPECT_TRUE(run.preview);
        EXPECT_EQ(run.caption, "");
        const auto printed = run.Record<LQ_RECORD>("liquidacion");
        EXPECT_EQ(+printed.Propietario, 7);
        EXPECT_EQ(+printed.Fecha, +lq.Fecha);
        // The 200 collected shows that the settlement's data reached the document and not just its
        // key.
        EXPECT_EQ(+printed.Cobrado, 200);
        EXPECT_EQ(run.values.at("formato"), 0);
        EXPECT_EQ(run.values.at("fecha"), 0);
    }

    // A read-only operator: no "~Imprimir" in the list, the detail's button still previews.
    TListingRecorder::Clear();
    ApartOperator(true);
    TScrollLqPanel* soloLectura = LqsPanel();
    EXPECT_EQ(soloLectura->PopupMenu()->Item(TScrollLqPanel::kComandoImprimir), nullptr);
    // The handler set above is still in place and clicks the print button again, which accounts
    // for the single run.
    ListCommand(*soloLectura, 1, TScrollLqPanel::kComandoDetalle);
    EXPECT_EQ(TListingRecorder::Runs().size(), 1u);
}

TEST_F(LqScrollTest, TheDetailShowsItsApartmentsAndCarriesCollectionsAndChargesToItsSettlement)
{
    (void)ApartSettlement(7, Day(14, 4, 2026), 5130);
    LQ_RECORD lq = LqsStoredLq(7, Day(14, 4, 2026));
    (void)LqsLinea(lq, 102, 30, 30);
    (void)LqsLinea(lq, 101, 5100, 5100);
    // Two charges of 100 and 5000 make up the 5100 of apartment 101's line, so deleting one has a
    // total to recompute.
    for (const auto& [tipo, importe] : {std::pair{1, 100}, std::pair{3, 5000}}) {
        TDbIndex& ix = DbCatalog().Index("QCHDFE");
        ix.Clear();
        QC_RECORD& c = ix.Rec<QC_RECORD>();
        c.Estado = ' ';
        c.Fecha = lq.Fecha;
        c.Apartamento = 101;
        c.TipoCargo = tipo;
        c.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    auto form = CreateUnique<TScrollQhForm>(nullptr);
    form->SetCliente(cl7_);
    form->Show();
    testhelp::ProcessEvents();
    // The settlement is given after the form is on screen, so the form must start reading then and
    // not only when first shown.
    form->SetLiquidacion(lq);
    ListWait(*form);
    ListWait(*form->LpBevel->List);
    EXPECT_THAT(ListTitles(*form), ElementsAre("Apartamento", "Gastos", "Ingresos", "Porc", "Comisión", "Total"));
    EXPECT_EQ(ListCell(*form, kLqsColApartamento, 1), "101");
    EXPECT_EQ(ListCell(*form, kLqsColTotal, 2), "0,30");
    // With positions growing upwards the order from the bottom is grid, payments box, settlement
    // box and owner box.
    EXPECT_GT(form->LpBevel->Bottom(), form->Grid()->Bottom());
    EXPECT_GT(form->LqBevel->Bottom(), form->LpBevel->Bottom());
    EXPECT_GT(form->ClBevel->Bottom(), form->LqBevel->Bottom());
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 5130);

    // A collection entered in the payments box: "Pendiente" at once.
    onLpForm_ = [](TLpForm& f) {
        TypeField(*f.Importe, "30,00");
        testhelp::Click(*f.Bar->AcceptButton());
    };
    // The form proposes the full 5130, but 30,00 is typed over it: 5130 - 3000 = 2130 pending.
    ListCommand(*form->LpBevel->List, 1, TScrollLpPanel::kComandoIntroducir);
    ListWait(*form->LpBevel->List);
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 2130);
    EXPECT_EQ(+form->Liquidacion().Cobrado, 3000);

    // Apartment 101's hand-entered charge deleted in its charges: the new totals and the grid again.
    onQc_ = [](TScrollQcForm& f) {
        ListWait(f);
        ListCommand(f, 1, TScrollQcForm::kComandoBorrar);
        ListWait(f);
    };
    // The double click is handed straight to the handler with no mouse position, so the row has to
    // be made current first.
    form->Grid()->SetRow(1);
    form->DblClickRow(form->Grid());
    ListWait(*form);
    // Without the charge of 100 the settlement comes to 5030. The 3000 collected before must
    // survive the recomputing, which leaves 2030 pending, and the apartment's line drops to 5000.
    EXPECT_EQ(form->LqBevel->Importe->GetELongInt(), 5030);
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 2030);
    EXPECT_EQ(+LqsStoredLq(7, lq.Fecha).Total, 5030);
    EXPECT_EQ(ListCell(*form, kLqsColTotal, 1), "50,00");
    EXPECT_EQ(+form->Liquidacion().Total, 5030);
}

}  // namespace
