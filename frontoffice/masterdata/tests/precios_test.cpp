/*
 * Checks the editor of an agency's price periods against the stored records: new periods, moved
 * ends, copied and increased prices, locked fields and deletion. A test stores periods with
 * AddPeriod and their prices with AddDetail, opens the editor through Open, types and calls Save,
 * then reads the files back with Stored and Detail. A detail's key holds the period's end date and
 * a segment letter, so changing an end means moving its details as well. The records belong to
 * agency kAgenciaTarifa with kind 'A', and days up to 10 December 2026 are closed. A period whose
 * Sello is 0 counts as new, any other as stored.
 */
#include "frontoffice/masterdata/precios.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/conceptos.h"
#include "frontoffice/masterdata/prperiodo.h"
#include "frontoffice/masterdata/tests/partnertest.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "frontoffice/testkit/userinput.h"
#include "frontoffice/testkit/windowchecks.h"

using ::testing::ElementsAre;

namespace {

constexpr int16_t kAgenciaTarifa = 7;

// A period not yet stored: its Sello stays 0. The tests pass 0 as hasta for a new period whose end
// the editor has to fill in.
PrRecord Period(uint16_t desde, uint16_t hasta, char kind = 'A', int16_t number = kAgenciaTarifa)
{
    PrRecord p{};
    p.Estado = ' ';
    p.Tipo = kind;
    p.Numero = number;
    p.Desde = desde;
    p.Hasta = hasta;
    return p;
}

}  // namespace

class TPreciosTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        // Makes 11 December 2026 the first open day, which the tests of the closed period count
        // on.
        SetGendat({}, Day(10, 12, 2026));
    }

    // Returns the record as the index holds it after the add, with the Sello by which Open tells a
    // stored period from a new one.
    static PrRecord AddPeriod(const PrRecord& p)
    {
        TDbIndex& ix = DbCatalog().Index("PRAGFE");
        ix.Clear();
        ix.Rec<PrRecord>() = p;
        EXPECT_TRUE(ix.Add()) << ix.Result;
        return ix.Rec<PrRecord>();
    }
    // Stores one segment's prices for the period ending on hasta. The period itself is not checked
    // here, so the test must add one with the same end. Each entry gives concept, season and
    // price, in that order.
    static void AddDetail(uint16_t hasta, char segment, const std::vector<PdEntrada>& entries)
    {
        PdRecord d = PriceDetailKey('A', kAgenciaTarifa, hasta, segment);
        d.Entradas = static_cast<int16_t>(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) d.Precios[i] = entries[i];
        TDbIndex& ix = DbCatalog().Index("PDAGFE");
        ix.Clear();
        ix.Rec<PdRecord>() = d;
        EXPECT_TRUE(ix.Add()) << ix.Result;
    }
    // The record is copied to out even when nothing was found, so its contents count only when the
    // result is true.
    static bool Detail(uint16_t hasta, char segment, PdRecord* out = nullptr)
    {
        PdRecord d{};
        const bool found = ReadPriceDetail(PriceDetailKey('A', kAgenciaTarifa, hasta, segment), d);
        if (out) *out = d;
        return found;
    }
    // The start and end of each period the agency has, for comparing the whole set before and
    // after a save.
    static std::vector<std::pair<uint16_t, uint16_t>> Stored()
    {
        std::vector<std::pair<uint16_t, uint16_t>> dates;
        for (const PrRecord& p : PeriodosPrecio('A', kAgenciaTarifa)) dates.emplace_back(uint16_t{p.Desde}, uint16_t{p.Hasta});
        return dates;
    }

    // The editor of a period of the agency, as the price window opens it.
    std::unique_ptr<TPrecios> Open(const PrRecord& period, bool editable = true, AG_RECORD ag = Agency(kAgenciaTarifa))
    {
        auto editor = CreateUnique<TPrecios>(nullptr);
        // The agency goes in before the period, because a new period takes its VAT tick from the
        // agency.
        editor->SetAgRecord(ag);
        editor->SetRecord(period);
        // A new period is already being edited once it is set, so the editable argument matters
        // only for a stored one.
        if (period.Sello != 0) editor->SetEditable(editable);
        return editor;
    }
};

// With an end of 0 the editor proposes the start day as the end. Only a new period offers to copy
// prices from another.
TEST_F(TPreciosTest, ANewPeriodAfterTheClosedDayEndsOnItsStartAndIsBeingEdited)
{
    auto editor = Open(Period(Day(1, 1, 2027), 0));
    EXPECT_EQ(editor->HastaEdit->Date(), Day(1, 1, 2027));
    EXPECT_FALSE(editor->HastaEdit->ReadOnly());
    EXPECT_TRUE(editor->Bar->Editing());
    EXPECT_TRUE(editor->CopiarBox->Visible());
}

// The period's dialog opens as wide as its fields, for a new period and a stored one alike.
TEST_F(TPreciosTest, TheDialogShowsEveryFieldWhole)
{
    // Both list elements are built before the first round, so the new period too is shown with a
    // stored one in the file.
    for (const PrRecord& p : {Period(Day(1, 1, 2027), 0), AddPeriod(Period(Day(1, 1, 2027), Day(31, 1, 2027)))}) {
        SCOPED_TRACE(p.Sello != 0 ? "stored" : "new");
        auto editor = Open(p);
        editor->Show();
        testhelp::ProcessEvents();
        ExpectLaidOut(*editor);
    }
}

// The closed day is 10 December. A period that ended before it is locked whole; one that began
// before it but ends later can still have its end moved, though not its payment terms; one that
// starts on the 11th has both open.
TEST_F(TPreciosTest, TheClosedPeriodLocksTheEndOrThePaymentTerms)
{
    struct Case {
        const char* name;
        uint16_t desde, hasta;
        bool hastaReadOnly, termsLocked;
        // Compared only where the end can be edited, so the 0 of the first row is not used.
        uint16_t earliestEnd;
    };
    const Case cases[] = {
        {"wholly closed", Day(1, 12, 2026), Day(5, 12, 2026), true, true, 0},
        {"start closed", Day(1, 12, 2026), Day(20, 12, 2026), false, true, Day(11, 12, 2026)},
        {"open", Day(11, 12, 2026), Day(20, 12, 2026), false, false, Day(11, 12, 2026)},
    };
    // The editor is opened without editing, so the end being writable here comes from the period's
    // dates and not from an edit in progress.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrRecord stored = AddPeriod(Period(c.desde, c.hasta));
        auto editor = Open(stored, false);
        EXPECT_EQ(editor->HastaEdit->ReadOnly(), c.hastaReadOnly);
        if (!c.hastaReadOnly) { EXPECT_EQ(editor->HastaEdit->MinDate(), c.earliestEnd); }
        EXPECT_EQ(editor->DiasEdit->ReadOnly(), c.termsLocked);
        EXPECT_EQ(editor->VinculadaEdit->ReadOnly(), c.termsLocked);
        EXPECT_EQ(editor->IvaBox->Enabled(), !c.termsLocked);
        EXPECT_TRUE(editor->DesdeEdit->ReadOnly());
        EXPECT_FALSE(editor->CopiarBox->Visible());
        EXPECT_TRUE(editor->IncrementoEdit->ReadOnly());
        EXPECT_FALSE(editor->Bar->Editing());
        // The rows' dates overlap, so each period is removed before the next is stored.
        ASSERT_EQ(BorrarPeriodo(stored), 0);
    }
}

// The next period must follow on without gap or overlap: an end moved to 15 February makes it
// start on the 16th, one moved to 10 March makes it start on the 11th. The period before stays as
// it was.
TEST_F(TPreciosTest, MovingTheEndReKeysTheDetailsAndMovesTheNextStart)
{
    struct Case {
        const char* name;
        uint16_t newEnd;
    };
    const Case cases[] = {{"earlier", Day(15, 2, 2027)}, {"later", Day(10, 3, 2027)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddPeriod(Period(Day(1, 1, 2027), Day(31, 1, 2027)));
        const PrRecord p = AddPeriod(Period(Day(1, 2, 2027), Day(28, 2, 2027)));
        AddPeriod(Period(Day(1, 3, 2027), Day(31, 3, 2027)));
        // Two segments under the old end, to show that the save moves more than one detail.
        AddDetail(Day(28, 2, 2027), 'G', {{1, 1, 500}});
        AddDetail(Day(28, 2, 2027), 'T', {{81, 1, 20}});
        auto editor = Open(p);
        editor->DiasEdit->SetText("30");
        Type(*editor->HastaEdit, c.newEnd);
        ASSERT_TRUE(editor->Save());
        EXPECT_THAT(Stored(), ElementsAre(std::pair{Day(1, 1, 2027), Day(31, 1, 2027)}, std::pair{Day(1, 2, 2027), c.newEnd},
                                          std::pair{NextDate(c.newEnd), Day(31, 3, 2027)}));
        // The plus sign compares a plain value instead of a reference to the record's field.
        EXPECT_EQ(+PeriodosPrecio('A', kAgenciaTarifa)[1].DiasCobro, 30);
        PdRecord g{};
        EXPECT_TRUE(Detail(c.newEnd, 'G', &g));
        EXPECT_EQ(+g.Precios[0].Precio, 500);
        EXPECT_TRUE(Detail(c.newEnd, 'T'));
        // Without this a save that copied the details and left the old ones behind would pass.
        EXPECT_FALSE(Detail(Day(28, 2, 2027), 'G'));
        EXPECT_FALSE(editor->Bar->Editing());
        for (const PrRecord& stored : PeriodosPrecio('A', kAgenciaTarifa)) ASSERT_EQ(BorrarPeriodo(stored), 0);
        // Deleting a period takes its details by their key, so one left under an outdated end
        // would still be counted here.
        EXPECT_EQ(DbCatalog().File("PRDETALL").UsedRecs(), 0);
    }
}

// The next period ends on 31 March. An end typed on that day would push its start to 1 April,
// after its own end, so the limit itself is refused as well as the later date.
TEST_F(TPreciosTest, AnEndOnOrAfterTheNextPeriodsEndIsRefused)
{
    const PrRecord p = AddPeriod(Period(Day(1, 2, 2027), Day(28, 2, 2027)));
    AddPeriod(Period(Day(1, 3, 2027), Day(31, 3, 2027)));
    const auto before = Stored();
    for (uint16_t end : {Day(31, 3, 2027), Day(5, 4, 2027)}) {
        boxes_.clear();
        auto editor = Open(p);
        Type(*editor->HastaEdit, end);
        EXPECT_FALSE(editor->Save());
        EXPECT_THAT(boxes_, ElementsAre(TextoPeriodo(kPeriodoSolapado)));
        EXPECT_EQ(Stored(), before);
    }
}

// Pins that the save is one grouped write: a failure after the period's update undoes it.
TEST_F(TPreciosTest, AFailedSaveLeavesEveryRecordAsItWas)
{
    const PrRecord p = AddPeriod(Period(Day(1, 2, 2027), Day(28, 2, 2027)));
    AddPeriod(Period(Day(1, 3, 2027), Day(31, 3, 2027)));
    AddDetail(Day(28, 2, 2027), 'G', {{1, 1, 500}});
    const auto before = Stored();
    auto editor = Open(p);
    Type(*editor->HastaEdit, Day(15, 2, 2027));
    // The first write goes through and the second fails, so there is a change to undo.
    FailNthWrite(2);
    EXPECT_FALSE(editor->Save());
    FailNthWrite(0);
    EXPECT_EQ(Stored(), before);
    EXPECT_TRUE(Detail(Day(28, 2, 2027), 'G'));
    EXPECT_FALSE(Detail(Day(15, 2, 2027), 'G'));
    // The editor's own record also keeps the old end, in step with the stored period.
    EXPECT_EQ(+editor->Record.Hasta, Day(28, 2, 2027));
}

TEST_F(TPreciosTest, IncreasedPricesRoundHalfAwayFromZeroAndRefuseAnOverflow)
{
    struct Case {
        int32_t price, increment;
        bool fits;
        int32_t result;
    };
    // 15 plus 10 percent is 16.5 and becomes 17, and -15 gives -16.5 and becomes -17, while 14
    // gives 15.4 and becomes 15. In the last row the increased price itself exceeds 32 bits, so
    // the function returns false and the result is not compared.
    const Case cases[] = {{1000, 10, true, 1100},
                          {15, 10, true, 17},
                          {-15, 10, true, -17},
                          {14, 10, true, 15},
                          {5, 0, true, 5},
                          {30000000, 10, true, 33000000},  // the product no longer fits 32 bits, the price does
                          {std::numeric_limits<int32_t>::max(), 10, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " +" + std::to_string(c.increment) + "%");
        int32_t result = 0;
        EXPECT_EQ(IncrementarPrecio(c.price, c.increment, result), c.fits);
        if (c.fits) { EXPECT_EQ(result, c.result); }
    }
}

TEST_F(TPreciosTest, ANewPeriodCopiesTheChosenPeriodsPricesIncreased)
{
    AddPeriod(Period(Day(1, 1, 2027), Day(31, 1, 2027)));
    AddPeriod(Period(Day(1, 2, 2027), Day(28, 2, 2027)));
    AddPeriod(Period(Day(1, 3, 2027), Day(31, 3, 2027)));
    // The prices differ between the periods, so a copy taken from January or March instead of
    // February would show in the amounts.
    AddDetail(Day(31, 1, 2027), 'G', {{1, 1, 1}});
    // The second entry rounds, 16.5 to 17, and keeps its season. The third has concept 0 and must
    // stay 9; increased it would be 9.9 and round to 10.
    AddDetail(Day(28, 2, 2027), 'G', {{1, 1, 1000}, {2, 2, 15}, {0, 0, 9}});
    AddDetail(Day(28, 2, 2027), 'A', {{61, 1, 200}});
    AddDetail(Day(31, 3, 2027), 'P', {{1, 1, 3}});
    auto editor = Open(Period(Day(1, 4, 2027), 0));
    EXPECT_THAT(Lines(*editor->CopiarBox),
                ElementsAre("01-01-27 hasta 31-01-27", "01-02-27 hasta 28-02-27", "01-03-27 hasta 31-03-27"));
    Type(*editor->HastaEdit, Day(30, 4, 2027));
    // Positions count from 0, so this is the February period.
    editor->CopiarBox->ItemSelect(1);
    editor->IncrementoEdit->SetText("10");
    ASSERT_TRUE(editor->Save());
    PdRecord g{};
    ASSERT_TRUE(Detail(Day(30, 4, 2027), 'G', &g));
    EXPECT_EQ(+g.Entradas, 3);
    EXPECT_EQ(+g.Precios[0].Precio, 1100);
    EXPECT_EQ(+g.Precios[1].Precio, 17);
    EXPECT_EQ(+g.Precios[1].Temporada, 2);
    EXPECT_EQ(+g.Precios[2].Precio, 9);  // concept 0: untouched
    PdRecord a{};
    ASSERT_TRUE(Detail(Day(30, 4, 2027), 'A', &a));
    EXPECT_EQ(+a.Precios[0].Precio, 220);
    // Only the chosen period's segments are copied: the P detail belongs to March, and no period
    // has a T one.
    EXPECT_FALSE(Detail(Day(30, 4, 2027), 'P'));
    EXPECT_FALSE(Detail(Day(30, 4, 2027), 'T'));
    // Stored now: a second accept updates the same period and offers no copy.
    EXPECT_NE(+editor->Record.Sello, 0);
    EXPECT_FALSE(editor->CopiarBox->Visible());
    // The three periods from the start and the new one.
    EXPECT_EQ(DbCatalog().File("PRECIOS").UsedRecs(), 4);
}

TEST_F(TPreciosTest, WithNothingChosenOrAPriceTooLargeNoDetailIsCreated)
{
    AddPeriod(Period(Day(1, 1, 2027), Day(31, 1, 2027)));
    // Close enough to the 32-bit limit that 10 percent more cannot be stored.
    AddDetail(Day(31, 1, 2027), 'G', {{1, 1, std::numeric_limits<int32_t>::max() - 5}});
    {
        auto editor = Open(Period(Day(1, 2, 2027), 0));
        Type(*editor->HastaEdit, Day(28, 2, 2027));
        editor->CopiarBox->ItemSelect(0);
        editor->IncrementoEdit->SetText("10");
        EXPECT_FALSE(editor->Save());
        EXPECT_THAT(boxes_, ElementsAre(TextoPeriodo(kPrecioFueraDeRango)));
        // The refused price stops the whole save: the new period is not stored either, only
        // January is there.
        EXPECT_EQ(DbCatalog().File("PRECIOS").UsedRecs(), 1);
    }
    auto editor = Open(Period(Day(1, 2, 2027), 0));
    Type(*editor->HastaEdit, Day(28, 2, 2027));
    // An increase without a chosen period has nothing to work on: the period is stored, and
    // January's detail remains the only one.
    editor->IncrementoEdit->SetText("10");
    ASSERT_TRUE(editor->Save());
    EXPECT_EQ(DbCatalog().File("PRECIOS").UsedRecs(), 2);
    EXPECT_EQ(DbCatalog().File("PRDETALL").UsedRecs(), 1);
}

// The agency's flag decides for a new period, where the box is ticked and cannot be changed. The
// stored period was saved with the flag at 0 and keeps it, and its box is enabled because its
// start is open.
TEST_F(TPreciosTest, AnAgencyWithVatIncludedTicksANewPeriodButAStoredOneShowsItsOwnFlag)
{
    AG_RECORD ag = Agency(kAgenciaTarifa);
    ag.IvaIncluido = 1;
    auto fresh = Open(Period(Day(1, 1, 2027), 0), true, ag);
    EXPECT_TRUE(fresh->IvaBox->Checked());
    EXPECT_FALSE(fresh->IvaBox->Enabled());
    const PrRecord stored = AddPeriod(Period(Day(1, 1, 2027), Day(31, 1, 2027)));
    auto old = Open(stored, true, ag);
    EXPECT_FALSE(old->IvaBox->Checked());
    EXPECT_TRUE(old->IvaBox->Enabled());
}

TEST_F(TPreciosTest, DeletingAPeriodRemovesItsDetailsAndItAlone)
{
    AddPeriod(Period(Day(1, 1, 2027), Day(31, 1, 2027)));
    const PrRecord p = AddPeriod(Period(Day(1, 2, 2027), Day(28, 2, 2027)));
    // The same segment as one of February's details, so a deletion that ignored the end date would
    // take this one too.
    AddDetail(Day(31, 1, 2027), 'G', {{1, 1, 1}});
    AddDetail(Day(28, 2, 2027), 'G', {{1, 1, 2}});
    AddDetail(Day(28, 2, 2027), 'T', {{81, 1, 2}});
    ASSERT_EQ(BorrarPeriodo(p), 0);
    EXPECT_THAT(Stored(), ElementsAre(std::pair{Day(1, 1, 2027), Day(31, 1, 2027)}));
    EXPECT_EQ(DbCatalog().File("PRDETALL").UsedRecs(), 1);
    EXPECT_TRUE(Detail(Day(31, 1, 2027), 'G'));
}

// A stored period left by its close box with its payment days typed and not yet accepted.
TEST_F(TPreciosTest, LeftWithUnsavedTermsItAsksWhetherToSaveThem)
{
    AddPeriod(Period(Day(1, 2, 2027), Day(28, 2, 2027)));
    // Declared outside the functions below because one opens the window and another types into it.
    std::unique_ptr<TPrecios> editor;
    // The third function reads the payment days from the file, not from the window: 0 as Period
    // leaves them, 30 once the typed value is saved.
    ExpectLeavingAsksToSave({"Precios",
                             [&]() -> TForm& {
                                 editor = Open(PeriodosPrecio('A', kAgenciaTarifa)[0]);
                                 editor->Show();
                                 testhelp::ProcessEvents();
                                 return *editor;
                             },
                             [&](TForm&) { TypeField(*editor->DiasEdit, "30"); },
                             [] { return std::to_string(+PeriodosPrecio('A', kAgenciaTarifa)[0].DiasCobro); }, "0", "30"});
}
