// The collections and payments lists headless on the embedded database: a settlement's list in the
// collections form and in its box, the proposal of "~Introducir", every owner's list editing each
// row for its own owner, one owner's list with the period text, "~Borrar", the row count of the
// layout, reading and paging through a few hundred records, and the payment form of an owner.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apartwindowstest.h"
#include "frontoffice/apartments/liqentrada.h"
#include "frontoffice/apartments/windows/liqbevel.h"
#include "frontoffice/apartments/windows/lpform.h"
#include "frontoffice/apartments/windows/lpscroll.h"
#include "frontoffice/apartments/windows/lpscrollform.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/controls/qpopupmenu.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qform.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tmenu.h"
#include "platform/classlib/types.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Column codes as ListCell() takes them. They are not positions: the same code finds its column in
// each layout, however many columns stand before it.
constexpr int32_t kLpsColFecha = 1, kLpsColNombre = 93, kLpsColTexto = 87, kLpsColImporte = 8;

// Owners 7 (GARCIA, Ana) and 8 (LOPEZ, Luis); their settlements of 14 April 2026 (period 7).
class LpScrollTest : public ApartWindowsTest {
protected:
    // The base fixture comes first, since the clients and the DETDIA record need its database.
    // Clock and DETDIA both say 1 May 2026, the date the entry form later proposes.
    void SetUp() override
    {
        ApartWindowsTest::SetUp();
        SetToday(Day(1, 5, 2026));
        SetTime(9, 30);
        ASSERT_NE(Add(Client(7, "GARCIA", "Ana", "11111111H")), 0);
        ASSERT_NE(Add(Client(8, "LOPEZ", "Luis", "22222222J")), 0);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(1, 5, 2026);
        ApartStore("DETDIA", dt);
        holder_ = CreateUnique<TQForm>(nullptr);
        holder_->SetBounds(0, 0, 900, 700);
    }
    // The holder goes before the base fixture is taken down. Left to the destructor, it and the
    // panels in it would outlive that step.
    void TearDown() override
    {
        holder_.reset();
        ApartWindowsTest::TearDown();
    }

    // The collected amount is written straight into the settlement with no collection record
    // behind it: 600 and 200 give 400 pending while the list of collections is still empty.
    static LQ_RECORD LpsLq(int32_t propietario, int32_t total, int32_t cobrado = 0)
    {
        return ApartSettlement(propietario, Day(14, 4, 2026), total, cobrado);
    }
    // Reads the settlement back from the database, because a copy taken earlier misses what a
    // collection changed since. The first match is enough, as each test here stores at most one
    // settlement per owner. On a miss the test is marked failed and an empty record lets it run
    // on.
    static LQ_RECORD LpsStoredLq(int32_t propietario)
    {
        for (const LQ_RECORD& lq : StoredInKeyOrder<LQ_RECORD>("LQCLFE"))
            if (lq.Propietario == propietario) return lq;
        ADD_FAILURE() << "no settlement of owner " << propietario;
        return {};
    }
    // A collection stored as the entry form stores it (its settlement recomputed); settlement
    // null: on account.
    static LP_RECORD LpsPago(int32_t propietario, uint16_t fecha, const LQ_RECORD* lq, int32_t importe)
    {
        TUpdateLp u;
        u.New.Estado = ' ';
        u.New.Fecha = fecha;
        u.New.Propietario = propietario;
        u.New.Importe = importe;
        // Owner, settlement date and period tie a collection to its settlement. Without lq only
        // the owner is set and no settlement is recomputed.
        if (lq) {
            u.New.FechaLiquidacion = lq->Fecha;
            u.New.Periodo = lq->Periodo;
        }
        u.Old = u.New;
        u.Old.Sello = 0;
        EXPECT_EQ(u.Save(), 0);
        return u.New;
    }

    // One column's cells, top row first. Row 0 holds the titles, and rows without a record are
    // left out, so the size of the result is the number of records shown. A list that has no page
    // buffer to give yields an empty vector.
    template <class L> static std::vector<std::string> LpsColumn(L& list, int32_t code)
    {
        std::vector<std::string> cells;
        for (int row = 1; row < list.Grid()->RowCount(); ++row)
            if (list.Pages() && list.Pages()->GetRecord(row)) cells.push_back(ListCell(list, code, row));
        return cells;
    }
    // Settlement and owner are set before SetTipo(), which starts the reading and so must find
    // them in place. The panel is owned by holder_, so a test may create several without deleting
    // them. It is returned only once its reading has ended.
    TScrollLpPanel* LpsPanel(char tipo, const LQ_RECORD& lq = {}, const CL_RECORD& cl = {})
    {
        auto* list = Create<TScrollLpPanel>(holder_.get());
        list->SetParent(holder_.get());
        list->Liquidacion = lq;
        list->Propietario = cl;
        list->SetTipo(tipo);
        holder_->Show();
        ListWait(*list);
        return list;
    }
    // The entry forms shown: each answered by `fn` and closed; their proposals kept.
    template <class F> void LpsAnswer(F fn)
    {
        // The hook stays until the next assignment, so each call replaces the answer given before.
        // Modal forms of other types are left unanswered here.
        Application->OnModalForm = [this, fn](TForm& f) {
            auto* form = dynamic_cast<TLpForm*>(&f);
            if (!form) return;
            // Copied before fn types anything, so shown_ keeps what the form proposed and not what
            // was finally stored.
            shown_.push_back(form->Pago());
            fn(*form);
            form->Close();
        };
    }

    std::unique_ptr<TQForm> holder_;
    std::vector<LP_RECORD> shown_;  // the records the entry forms opened on
};

TEST_F(LpScrollTest, ACollectionEnteredInASettlementsListShowsInItsFormAndItsBox)
{
    const LQ_RECORD lq = LpsLq(7, 600);
    (void)LpsPago(7, Day(16, 4, 2026), &lq, 200);
    auto form = CreateUnique<TScrollLpForm>(nullptr);
    // The settlement is read again because lq dates from before the collection and still has
    // nothing collected.
    form->SetLiquidacion(LpsStoredLq(7));
    form->Show();
    testhelp::ProcessEvents();
    ListWait(*form->List);
    EXPECT_EQ(form->Caption(), "Cobros - Pagos de liquidaciones");
    ASSERT_NE(form->ClBevel, nullptr);
    EXPECT_EQ(form->ClBevel->Caption(), "Propietario");
    // Amounts are whole hundredths: 600 less the 200 collected leaves 400, shown as 4,00.
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 400);
    EXPECT_THAT(ListTitles(*form->List), ElementsAre("Fecha", "Importe"));
    EXPECT_EQ(form->List->Grid()->RowCount(), TScrollLpPanel::kFilas);
    // Vertical positions grow upwards, so a greater Bottom() means higher on the form: the list
    // lowest, the settlement box above it and the owner box on top.
    EXPECT_GT(form->LqBevel->Bottom(), form->List->Bottom());
    EXPECT_GT(form->ClBevel->Bottom(), form->LqBevel->Bottom());

    // "~Introducir" proposes the rest of the settlement on the business date; stored, the form's
    // settlement box shows it collected.
    LpsAnswer([](TLpForm& f) { testhelp::Click(*f.Bar->AcceptButton()); });
    ListCommand(*form->List, 1, TScrollLpPanel::kComandoIntroducir);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(+shown_[0].Importe, 400);
    EXPECT_EQ(+shown_[0].Fecha, Day(1, 5, 2026));
    EXPECT_EQ(+shown_[0].Propietario, 7);
    EXPECT_EQ(+shown_[0].FechaLiquidacion, Day(14, 4, 2026));
    EXPECT_EQ(+shown_[0].Periodo, 7);
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 0);
    // The form's own copy of the settlement must follow as well as the stored one, since the next
    // proposal has to start from 600 collected.
    EXPECT_EQ(+form->Liquidacion().Cobrado, 600);
    EXPECT_EQ(+LpsStoredLq(7).Cobrado, 600);
    EXPECT_EQ(+LpsStoredLq(7).Pendiente, 0);
    ListWait(*form->List);
    EXPECT_EQ(LpsColumn(*form->List, kLpsColImporte).size(), 2u);

    // The settlement detail's box: four rows; a collection changed there reaches its holder.
    auto* box = Create<TLpBevel>(holder_.get());
    box->SetParent(holder_.get());
    int changes = 0;
    // The count proves that the box tells its holder exactly once for one stored change.
    box->OnChange = [&changes](TObject*) { ++changes; };
    box->SetLiquidacion(LpsStoredLq(7));
    holder_->Show();
    ListWait(*box->List);
    EXPECT_EQ(box->Caption(), "Cobros / Pagos");
    EXPECT_EQ(box->List->Grid()->RowCount(), TScrollLpPanel::kFilasBevel);
    EXPECT_GE(box->Height(), box->List->Top());
    // Replaces the earlier answer. Row 1 is the collection of 16 April, which sorts before the one
    // just entered on 1 May, so its 200 becomes 150.
    LpsAnswer([](TLpForm& f) {
        TypeField(*f.Importe, "1,50");
        testhelp::Click(*f.Bar->AcceptButton());
    });
    ListCommand(*box->List, 1, TScrollLpPanel::kComandoSeleccionar);
    EXPECT_EQ(changes, 1);
    // 150 from the changed row plus the 400 entered before make 550. The new amount replaces the
    // old 200 instead of being added to it.
    EXPECT_EQ(+box->Liquidacion().Cobrado, 550);
    // In the record Pendiente is a mark and not an amount: 1 while something is open, 0 once
    // settled. Here 50 is still open and the field is 1; the amount itself is what the box's
    // Pendiente control shows.
    EXPECT_EQ(+box->Liquidacion().Pendiente, 1);
    EXPECT_EQ(+LpsStoredLq(7).Cobrado, 550);
}

TEST_F(LpScrollTest, IntroducirOpensOnlyForAnOpenSettlementAndProposesWhatIsPending)
{
    struct Caso {
        int32_t owner, total, cobrado;
        bool abre;
        int32_t propuesta;
    };
    // The proposal is total less collected, sign included: 600 - 200 = 400, -300 - 100 = -400, 600
    // - 800 = -200. Only a difference of zero keeps the form shut, whether nothing was ever due or
    // all of it is collected.
    const Caso casos[] = {{7, 0, 0, false, 0},
                          {8, 600, 600, false, 0},
                          {9, 600, 200, true, 400},
                          {10, -300, 100, true, -400},
                          {11, 600, 800, true, -200}};
    // Cancelling leaves nothing stored, which the check after the loop confirms for all the cases
    // together.
    LpsAnswer([](TLpForm& f) { testhelp::Click(*f.Bar->CancelButton()); });
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.owner);
        // Records from the case before would otherwise be counted in this one.
        shown_.clear();
        TScrollLpPanel* list = LpsPanel('L', LpsLq(c.owner, c.total, c.cobrado));
        EXPECT_THAT(LpsColumn(*list, kLpsColImporte), IsEmpty());  // works on an empty list
        ListCommand(*list, 1, TScrollLpPanel::kComandoIntroducir);
        ASSERT_EQ(shown_.size(), c.abre ? 1u : 0u);
        if (c.abre) { EXPECT_EQ(+shown_[0].Importe, c.propuesta); }
    }
    EXPECT_THAT(StoredInKeyOrder<LP_RECORD>("LPCLPR"), IsEmpty());
}

TEST_F(LpScrollTest, EveryOwnersListOpensNewestWithNamesAndEditsEachRowForItsOwnOwner)
{
    const LQ_RECORD lq7 = LpsLq(7, 600);
    const LQ_RECORD lq8 = LpsLq(8, 400);
    // Even days go to owner 7 and odd ones to owner 8, all on account, so neighbouring rows have
    // different owners and a name taken from the wrong row shows.
    for (int d = 1; d <= 16; ++d) (void)LpsPago(d % 2 == 0 ? 7 : 8, Day(d, 3, 2026), nullptr, 10 * d);
    (void)LpsPago(9, Day(17, 3, 2026), nullptr, 5);  // owner 9 is no client
    (void)LpsPago(7, Day(20, 4, 2026), &lq7, 100);
    (void)LpsPago(8, Day(21, 4, 2026), &lq8, 100);

    // No settlement or owner is passed, so the list has no one to enter a collection for and its
    // menu lacks "~Introducir".
    TScrollLpPanel* list = LpsPanel('M');
    EXPECT_EQ(list->PopupMenu()->Item(TScrollLpPanel::kComandoIntroducir), nullptr);
    EXPECT_THAT(ListTitles(*list), ElementsAre("Fecha", "", "Propietario", "Fecha liquidación", "Periodo", "Importe"));
    // The newest nine (five rows left empty): 11 to 17 March, then the two of April.
    const auto nombres = LpsColumn(*list, kLpsColNombre);
    ASSERT_EQ(nombres.size(), 9u);
    EXPECT_EQ(nombres[0], "LOPEZ, Luis");  // 11 March
    EXPECT_EQ(nombres[1], "GARCIA, Ana");
    EXPECT_EQ(nombres[6], "");  // owner 9
    EXPECT_EQ(nombres[7], "GARCIA, Ana");
    EXPECT_EQ(nombres[8], "LOPEZ, Luis");

    // Owner 7's collection, then owner 8's: each form on the row's owner and settlement.
    std::vector<std::string> propietarios;
    // Notes the owner box's caption with the owner of the settlement the form holds, so a form
    // opened on the previous row's owner would give a wrong string.
    LpsAnswer([&propietarios](TLpForm& f) {
        propietarios.push_back(f.ClBevel ? f.ClBevel->Caption() + ":" + std::to_string(+f.Liquidacion().Propietario) : "");
        TypeField(*f.Importe, "2,50");
        testhelp::Click(*f.Bar->AcceptButton());
    });
    // Row 8 is owner 7's collection of 20 April and row 9 owner 8's of 21 April. The first goes
    // through the menu and the second by double click, and both must open the same kind of form.
    ListCommand(*list, 8, TScrollLpPanel::kComandoSeleccionar);
    ListWait(*list);
    DoubleClickGridRow(*list->Grid(), 9);
    ListWait(*list);
    EXPECT_THAT(propietarios, ElementsAre("Propietario:7", "Propietario:8"));
    // By date the 19 collections end with the two of April, at indexes 17 and 18. The count also
    // shows that both edits changed records and added none.
    const auto pagos = StoredInKeyOrder<LP_RECORD>("LPFECL");
    ASSERT_EQ(pagos.size(), 19u);
    EXPECT_EQ(+pagos[17].Propietario, 7);
    EXPECT_EQ(+pagos[18].Propietario, 8);
    EXPECT_EQ(+pagos[18].Importe, 250);
    // Each settlement had 100 collected. Editing that collection to 250 gives 250, not 350.
    EXPECT_EQ(+LpsStoredLq(7).Cobrado, 250);
    EXPECT_EQ(+LpsStoredLq(8).Cobrado, 250);
    EXPECT_EQ(ListCell(*list, kLpsColImporte, 9), "2,50");
}

TEST_F(LpScrollTest, OneOwnersListShowsThePeriodTextAndEntersOnAccount)
{
    const LQ_RECORD lq7 = LpsLq(7, 600);
    (void)LpsPago(7, Day(16, 4, 2026), &lq7, 200);
    (void)LpsPago(7, Day(18, 4, 2026), nullptr, 50);
    (void)LpsPago(8, Day(17, 4, 2026), nullptr, 70);
    auto form = CreateUnique<TScrollLpForm>(nullptr);
    // With only an owner given, the form has no settlement box and lists that owner's collections
    // of every kind, so owner 8's of 17 April must stay out.
    form->SetClRecord(Client(7, "GARCIA", "Ana", "11111111H"));
    form->Show();
    testhelp::ProcessEvents();
    ListWait(*form->List);
    EXPECT_EQ(form->LqBevel, nullptr);
    ASSERT_NE(form->ClBevel, nullptr);
    EXPECT_THAT(ListTitles(*form->List), ElementsAre("Fecha", "Fecha liquidación", "Periodo", "", "Importe"));
    // The first row belongs to period 7 and shows its text. The second is on account, with no
    // period, and its cell stays empty.
    EXPECT_THAT(LpsColumn(*form->List, kLpsColTexto), ElementsAre(GetTextoPeriodo(7), ""));
    EXPECT_THAT(LpsColumn(*form->List, kLpsColImporte), ElementsAre("2,00", "0,50"));

    // With no settlement there is nothing to propose, so the form opens on amount 0 and the test
    // has to type one.
    LpsAnswer([](TLpForm& f) {
        TypeField(*f.Importe, "0,30");
        testhelp::Click(*f.Bar->AcceptButton());
    });
    ListCommand(*form->List, 1, TScrollLpPanel::kComandoIntroducir);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(+shown_[0].Propietario, 7);
    EXPECT_EQ(+shown_[0].FechaLiquidacion, 0u);
    EXPECT_EQ(+shown_[0].Importe, 0);
    ListWait(*form->List);
    EXPECT_EQ(LpsColumn(*form->List, kLpsColImporte).size(), 3u);
    EXPECT_EQ(+LpsStoredLq(7).Cobrado, 200);  // on account: no settlement touched
}

TEST_F(LpScrollTest, AnOwnersPaymentFormEntersOnAccountAndKeepsAStoredRecordsOwner)
{
    const LQ_RECORD lq7 = LpsLq(7, 600);
    const LQ_RECORD lq8 = LpsLq(8, 400);
    // Opens the form for owner 7 whatever record it is given. The recno is 0 in both uses below,
    // so it is not what tells a new record from a stored one.
    auto abrir = [](const LP_RECORD& lp, int32_t recno) {
        auto form = CreateUnique<TLpForm>(nullptr);
        form->SetCliente(Client(7, "GARCIA", "Ana", "11111111H"));
        form->SetPago(lp, recno);
        form->SetTipo('P');
        form->Show();
        testhelp::ProcessEvents();
        return form;
    };
    // The owner is left at zero on purpose: the form has to fill it in from the client it was
    // given.
    LP_RECORD nuevo{};
    nuevo.Estado = ' ';
    nuevo.Fecha = Day(1, 5, 2026);
    auto form = abrir(nuevo, 0);
    EXPECT_TRUE(form->Bar->Editing());
    EXPECT_EQ(form->LqBevel, nullptr);
    ASSERT_NE(form->ClBevel, nullptr);
    form->Importe->SetCaption("1,20");
    EXPECT_EQ(form->Accept(), 0);
    auto pagos = StoredInKeyOrder<LP_RECORD>("LPCLPR");
    ASSERT_EQ(pagos.size(), 1u);
    EXPECT_EQ(+pagos[0].Propietario, 7);  // the form's owner, on account
    EXPECT_EQ(+pagos[0].FechaLiquidacion, 0u);
    EXPECT_EQ(+pagos[0].Periodo, 0);
    EXPECT_EQ(+pagos[0].Importe, 120);
    // Owner 7 has an open settlement, yet the payment on account must not touch it: it still
    // carries the Sello it was stored with.
    EXPECT_EQ(+LpsStoredLq(7).Sello, +lq7.Sello);

    // Another owner's stored collection opened here keeps its owner and settlement.
    const LP_RECORD suyo = LpsPago(8, Day(20, 4, 2026), &lq8, 100);
    // The second form is built before the assignment destroys the first. A stored record opens out
    // of editing, unlike the new one above.
    form = abrir(suyo, 0);
    EXPECT_FALSE(form->Bar->Editing());
    form->Importe->SetCaption("1,50");
    EXPECT_EQ(form->Accept(), 0);
    pagos = StoredInKeyOrder<LP_RECORD>("LPCLPR");
    // LPCLPR sorts by owner first: owner 7's payment of 1 May comes before owner 8's of 20 April,
    // so index 1 is the record just changed.
    ASSERT_EQ(pagos.size(), 2u);
    EXPECT_EQ(+pagos[1].Propietario, 8);
    EXPECT_EQ(+pagos[1].FechaLiquidacion, +lq8.Fecha);
    EXPECT_EQ(+pagos[1].Importe, 150);
    EXPECT_EQ(+LpsStoredLq(8).Cobrado, 150);
    EXPECT_EQ(+LpsStoredLq(7).Sello, +lq7.Sello);
}

TEST_F(LpScrollTest, BorrarTakesACollectionOffItsSettlementAfterTheQuestion)
{
    const LQ_RECORD lq = LpsLq(7, 600);
    (void)LpsPago(7, Day(16, 4, 2026), &lq, 300);
    (void)LpsPago(7, Day(17, 4, 2026), &lq, 300);
    // The two collections of 300 close the settlement, so the deletion has to open it again.
    ASSERT_EQ(+LpsStoredLq(7).Pendiente, 0);
    auto form = CreateUnique<TScrollLpForm>(nullptr);
    form->SetLiquidacion(LpsStoredLq(7));
    form->Show();
    testhelp::ProcessEvents();
    ListWait(*form->List);

    std::vector<std::string> preguntas;
    // No comes first and must change nothing, then Yes deletes the same row 1. Two questions and
    // one record left prove that only the second answer counted.
    for (int respuesta : {static_cast<int>(mrNo), static_cast<int>(mrYes)}) {
        Application->OnModalForm = [&preguntas, respuesta](TForm& f) {
            preguntas.push_back(f.Caption());
            f.SetModalResult(respuesta);
        };
        ListCommand(*form->List, 1, TScrollLpPanel::kComandoBorrar);
        ListWait(*form->List);
    }
    EXPECT_EQ(preguntas.size(), 2u);
    EXPECT_EQ(StoredInKeyOrder<LP_RECORD>("LPCLPR").size(), 1u);
    EXPECT_EQ(+LpsStoredLq(7).Cobrado, 300);
    // One 300 of 600 remains collected, so the mark returns to 1 and the settlement box shows 300
    // pending.
    EXPECT_EQ(+LpsStoredLq(7).Pendiente, 1);
    EXPECT_EQ(form->LqBevel->Pendiente->GetELongInt(), 300);
    EXPECT_EQ(LpsColumn(*form->List, kLpsColImporte).size(), 1u);
}

TEST_F(LpScrollTest, AReadOnlyOperatorIsOfferedNeitherEntryNorDeletion)
{
    // Set before the panel is created, so that its menu is made for this operator. Storing through
    // TUpdateLp still succeeds below, so the limit lies in the list and not in the record update.
    ApartOperator(true);
    const LQ_RECORD lq = LpsLq(7, 600);
    (void)LpsPago(7, Day(16, 4, 2026), &lq, 300);
    TScrollLpPanel* list = LpsPanel('L', LpsStoredLq(7));
    EXPECT_NE(list->PopupMenu()->Item(TScrollLpPanel::kComandoSeleccionar), nullptr);
    EXPECT_EQ(list->PopupMenu()->Item(TScrollLpPanel::kComandoIntroducir), nullptr);
    EXPECT_EQ(list->PopupMenu()->Item(TScrollLpPanel::kComandoBorrar), nullptr);
    // A row with a record is made current, so that the refusal cannot come from having nothing to
    // delete.
    list->Grid()->SetRow(1);
    list->Borrar();  // also when called directly
    EXPECT_EQ(StoredInKeyOrder<LP_RECORD>("LPCLPR").size(), 1u);
    EXPECT_EQ(+LpsStoredLq(7).Cobrado, 300);
}

TEST_F(LpScrollTest, AComputedRowCountOfFourStaysAndOthersBelowFifteenBecomeFifteen)
{
    TScrollLpPanel* list = LpsPanel('M');
    TQPageGrid* grid = list->Grid();
    const int titulo = grid->RowHeight(0);
    struct Caso {
        int filas, filasLibres, esperadas;
    };
    // filasLibres: title rows of room above the grid, one gap more.
    const Caso casos[] = {{4, 0, 4}, {5, 0, 15}, {3, 1, 4}, {15, 3, 18}, {15, -2, 15}, {20, -2, 18}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filas * 100 + c.filasLibres);
        grid->SetRowCount(c.filas);
        grid->RecalcSize();
        // The panel is made as high as the grid, the spare title rows and one gap, which is the
        // room the layout computes its row count from.
        list->SetHeight(grid->Height() + c.filasLibres * titulo + GapWidth());
        EXPECT_EQ(grid->RowCount(), c.esperadas);
        // With positions growing upwards, this says that the grid's top edge ends level with the
        // panel's, whatever height was asked for.
        EXPECT_EQ(list->Height(), grid->Top());
        ListWait(*list);
    }
}

TEST_F(LpScrollTest, WhileReadingNothingMovesAndPagingShowsOnlyWholePages)
{
    constexpr int kPagos = 300;
    {
        // One commit takes all 300 records. The inner block ends the group before the list starts
        // to read.
        recordstore::WriteGroup group(DbEngine());
        TDbIndex& ix = DbCatalog().Index("LPFECL");
        for (int n = 1; n <= kPagos; ++n) {
            ix.Clear();
            LP_RECORD& lp = ix.Rec<LP_RECORD>();
            lp.Estado = ' ';
            // Three consecutive n share a date and differ in owner: 3, 4 and 5 fall on 2 January
            // with owners 7, 8 and 9. No date and owner pair repeats, and key order is the order
            // of n, so the amounts rise from 0,01 to 3,00.
            lp.Fecha = static_cast<uint16_t>(Day(1, 1, 2026) + n / 3);
            lp.Propietario = 7 + n % 3;
            lp.Importe = n;
            ASSERT_TRUE(ix.Add());
        }
        ASSERT_EQ(group.Commit(), 0);
    }
    std::vector<std::string> todos;  // the amounts in key order (date, owner)
    for (const LP_RECORD& lp : StoredInKeyOrder<LP_RECORD>("LPFECL")) {
        char texto[16];
        std::snprintf(texto, sizeof texto, "%d,%02d", lp.Importe / 100, lp.Importe % 100);
        todos.push_back(texto);
    }

    // The holder is shown before the list exists and nothing waits after SetTipo(), so the checks
    // below meet the list while it is still reading.
    holder_->Show();
    auto* list = Create<TScrollLpPanel>(holder_.get());
    list->SetParent(holder_.get());
    list->SetTipo('M');
    ASSERT_TRUE(list->Reading());
    EXPECT_EQ(list->Pages(), nullptr);  // the buffer is the reader's
    // The page button and Enter, as the grid hands them on, with no event handled meanwhile (a
    // click would let the reader end first).
    list->PageButtonClick(list->Grid(), 0);
    // The handler gets the key by reference and could change it; a key that comes back as Return
    // was left alone.
    int enter = vk::Return;
    list->Grid()->OnScan(list->Grid(), enter);
    EXPECT_EQ(enter, vk::Return);  // not taken
    EXPECT_TRUE(list->Reading());
    ListWait(*list);

    // A page from the end leaves its last five rows empty; a page back is always whole, one
    // forward whole but at the end.
    const size_t pagina = static_cast<size_t>(list->Grid()->RowCount() - 1);
    const size_t total = todos.size();
    auto trozo = [&](size_t desde, size_t filas) {
        return std::vector<std::string>(todos.begin() + static_cast<long>(desde),
                                        todos.begin() + static_cast<long>(desde + filas));
    };
    // With 14 record rows the last page shows nine, so it starts at 300 - 9 = 291.
    size_t desde = total - (pagina - 5);
    EXPECT_EQ(LpsColumn(*list, kLpsColImporte), trozo(desde, pagina - 5));  // the page buttons ignored
    // Going back from 291 in steps of 14 reaches 11 and then stops at 0, where the page is still
    // full and overlaps the one before. The limit of 30 ends the loop if the list fails to move.
    for (int p = 0; p < 30 && desde > 0; ++p) {
        ClickPageButton(*list->Grid(), false);
        ListWait(*list);
        desde = desde > pagina ? desde - pagina : 0;
        EXPECT_EQ(LpsColumn(*list, kLpsColImporte), trozo(desde, pagina)) << desde;
    }
    EXPECT_EQ(desde, 0u);
    // From 0 the pages start at multiples of 14 up to 294, where only six records are left. That
    // is the one page forward that may be short.
    for (int p = 0; p < 30 && desde + pagina < total; ++p) {
        ClickPageButton(*list->Grid(), true);
        ListWait(*list);
        desde += pagina;
        EXPECT_EQ(LpsColumn(*list, kLpsColImporte), trozo(desde, std::min(pagina, total - desde))) << desde;
    }
    EXPECT_GE(desde + pagina, total);

    // Enter: the list from its lowest key.
    testhelp::PressKey(list->Grid()->InnerGrid(), vk::Return);
    ListWait(*list);
    EXPECT_EQ(LpsColumn(*list, kLpsColImporte), trozo(0, pagina));
}

}  // namespace
