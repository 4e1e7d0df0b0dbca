/*
 * Drives the season calendars of an agency and of a tariff by clicks, then checks the cells'
 * colours, the form's record and what the database holds. A test may first store a year, then
 * opens the form, picks a season, clicks days and saves, cancels or leaves. Season buttons 1 to 3
 * give the day codes 0 to 2, while button 4 gives code 4; the colour roles for codes 0, 1, 2 and 4
 * are 11, 12, 13 and 14. The form holds one year's record at a time and loads another when the
 * month shown crosses into January or back.
 */
#include "frontoffice/masterdata/calendario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/tempora.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/colours.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/masterdata/tests/partnertest.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/countingengine.h"
#include "frontoffice/testkit/leavewithedits.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"

namespace {
constexpr int16_t kAgenciaCalendario = 12;
constexpr int32_t kTarifa = 3;
}  // namespace

class TCalendarioTest : public PartnerTest {
protected:
    void SetUp() override
    {
        PartnerTest::SetUp();
        ASSERT_EQ(SetColoresDefecto(true), 0);
        // The season names end up in the button captions: record 4, named T4, gives "Tarifa T4".
        for (int32_t season = 1; season <= 4; ++season) {
            TM_RECORD tm{};
            tm.Numero = season;
            ASSERT_TRUE(tm.Nombre.SetText(std::string("T") + std::to_string(season)));
            Store("TEMPORA", tm);
        }
        // Today decides the month a form opens on. The tests count their month steps and day cells
        // from December 2026, so this must be set before a form is created.
        SetToday(Day(14, 12, 2026));
    }
    void TearDown() override
    {
        // The operator outlives the form, so the one set by the read-only test has to be cleared
        // or it would reach the next test.
        ClearOperador();
        PartnerTest::TearDown();
    }
    std::unique_ptr<TAgCalendarioForm> OpenAgency()
    {
        auto form = CreateUnique<TAgCalendarioForm>(nullptr);
        form->SetAgRecord(Agency(kAgenciaCalendario));
        return form;
    }
    // Stores the agency's calendar of date's year with code on date and minimum stay 3 on every day.
    static void StoreAgencyYear(uint16_t date, uint8_t code)
    {
        TDbIndex& ix = DbCatalog().Index("APAGFE");
        // The index and its record buffer are shared through the catalogue; clearing first keeps
        // values of an earlier use out of the new record.
        ix.Clear();
        AP_RECORD& ap = ix.Rec<AP_RECORD>();
        ap.Estado = ' ';
        ap.Agencia = kAgenciaCalendario;
        ap.Anyo = FirstDayOfYear(date);
        // The days are indexed from 0 at 1 January: 3 December 2026 is the 337th day, so its code
        // goes to index 336.
        ap.Temporada[DateDiff(ap.Anyo, date)] = code;
        // All 366 places are filled, the last one too, although 2026 has only 365 days.
        for (size_t i = 0; i < 366; ++i) ap.EstanciaMinima[i] = 3;
        ASSERT_TRUE(ix.Add());
    }
    // The stored calendar of the agency for date's year; Agencia 0 when there is none.
    static AP_RECORD StoredAgencyYear(uint16_t date)
    {
        TDbIndex& ix = DbCatalog().Index("APAGFE");
        ix.Clear();
        ix.Rec<AP_RECORD>().Agencia = kAgenciaCalendario;
        ix.Rec<AP_RECORD>().Anyo = FirstDayOfYear(date);
        // Returned by value, so a later search through the same index does not change a record a
        // test still holds.
        return ix.Find() ? ix.Rec<AP_RECORD>() : AP_RECORD{};
    }
    // The cell of day d of the shown month.
    static TQPanel* Cell(TCalendarioForm& form, int d) { return form.Cells[static_cast<size_t>(form.FirstCell() + d - 1)]; }
    static void Paint(TCalendarioForm& form, int season, int d)
    {
        // The season has to be picked first, since the click on the cell paints with the season
        // chosen at that moment. Seasons count from 1 here, the array from 0.
        testhelp::Click(*form.Seasons[static_cast<size_t>(season - 1)]);
        testhelp::Click(*Cell(form, d));
    }
    static void Month(TCalendarioForm& form, int steps)
    {
        // Positive steps go forward, negative ones back, and 0 clicks nothing. Siguiente is
        // disabled while painted days are unsaved, so move before painting or after saving.
        for (; steps > 0; --steps) testhelp::Click(*form.Siguiente);
        for (; steps < 0; ++steps) testhelp::Click(*form.Anterior);
    }
};

TEST_F(TCalendarioTest, TheFirstOfTheMonthSitsInItsWeekdaysColumn)
{
    struct Case {
        int month;  // of 2026
        int first;  // cell of the 1st
        int last;   // cell of the last day
    };
    // Weeks start on Sunday. August 2026 starts on a Saturday, cell 6, and its 31 days end in cell
    // 6 + 30 = 36, the furthest cell a month can reach.
    const Case cases[] = {{2, 0, 27} /* Sunday */, {8, 6, 36} /* Saturday */, {12, 2, 32} /* Tuesday */};
    auto form = OpenAgency();
    EXPECT_EQ(form->Caption(), "Calendario");
    EXPECT_EQ(form->Seasons[3]->Caption(), "Tarifa T4");
    EXPECT_EQ(form->WeekDays[0]->Caption(), "Domingo");
    EXPECT_EQ(form->WeekDays[6]->Caption(), "Sábado");
    EXPECT_EQ(form->Title->Caption(), "Diciembre 2026");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        // February gives 2 - 12 = -10, ten clicks back; the call at the end of the loop undoes
        // them so that each case starts from December.
        Month(*form, c.month - 12);
        EXPECT_EQ(form->Month, Day(1, c.month, 2026));
        for (int k = 0; k < TCalendarioForm::kCells; ++k) {
            SCOPED_TRACE(k);
            const bool shown = k >= c.first && k <= c.last;
            ASSERT_EQ(form->Cells[static_cast<size_t>(k)]->Visible(), shown);
            if (shown) { EXPECT_EQ(form->Cells[static_cast<size_t>(k)]->Caption(), std::to_string(k - c.first + 1)); }
        }
        Month(*form, 12 - c.month);
    }
}

TEST_F(TCalendarioTest, APromotionDayIsStoredAsCodeFourBesideTheMinimumStays)
{
    // Code 2 on 3 December is there to show that saving other days keeps the codes already stored.
    StoreAgencyYear(Day(3, 12, 2026), 2);
    auto form = OpenAgency();
    EXPECT_EQ(Cell(*form, 3)->Color(), GetColorRol(13));
    EXPECT_EQ(Cell(*form, 4)->Color(), GetColorRol(11));
    Paint(*form, 4, 20);
    EXPECT_EQ(Cell(*form, 20)->Color(), GetColorRol(14));
    EXPECT_TRUE(form->Editing);
    EXPECT_FALSE(form->Siguiente->Enabled());
    Paint(*form, 2, 21);
    ASSERT_TRUE(form->Save());
    EXPECT_FALSE(form->Editing);
    EXPECT_TRUE(form->Siguiente->Enabled());
    const AP_RECORD stored = StoredAgencyYear(Day(1, 12, 2026));
    const uint16_t year = Day(1, 1, 2026);
    EXPECT_EQ(stored.Temporada[DateDiff(year, Day(20, 12, 2026))], 4);
    // The second season button stores 1, one less than its number, unlike the fourth, which stores
    // 4.
    EXPECT_EQ(stored.Temporada[DateDiff(year, Day(21, 12, 2026))], 1);
    EXPECT_EQ(stored.Temporada[DateDiff(year, Day(3, 12, 2026))], 2);
    EXPECT_EQ(+stored.EstanciaMinima[100], 3);  // kept as read
    // Still one record: the save updated the stored year instead of adding a second one.
    EXPECT_EQ(DbCatalog().File("AGTEMP").UsedRecs(), 1);
    EXPECT_NE(+form->Record.Sello, 0);  // the stored stamp: a second save updates again
    // Season 1 is the normal one, code 0, so painting with it takes the promotion off the day
    // again.
    Paint(*form, 1, 20);
    ASSERT_TRUE(form->Save());
    EXPECT_EQ(StoredAgencyYear(Day(1, 12, 2026)).Temporada[DateDiff(year, Day(20, 12, 2026))], 0);
}

TEST_F(TCalendarioTest, MovingIntoJanuaryLoadsTheNextYearAndAYearNeverStoredIsAllNormal)
{
    StoreAgencyYear(Day(5, 1, 2027), 1);
    auto form = OpenAgency();
    for (int d = 1; d <= 31; ++d) ASSERT_EQ(Cell(*form, d)->Color(), GetColorRol(11)) << d;
    // A stamp of 0 marks a year that has not been stored.
    EXPECT_EQ(+form->Record.Sello, 0);
    Month(*form, 1);
    EXPECT_EQ(form->Title->Caption(), "Enero 2027");
    EXPECT_EQ(+form->Record.Anyo, Day(1, 1, 2027));
    EXPECT_EQ(Cell(*form, 5)->Color(), GetColorRol(12));
    // Going back must give an empty 2026 again, with nothing left of the 2027 record just shown.
    Month(*form, -1);
    EXPECT_EQ(+form->Record.Anyo, Day(1, 1, 2026));
    EXPECT_EQ(+form->Record.Sello, 0);
}

TEST_F(TCalendarioTest, CancelAfterPaintingPutsTheStoredYearBack)
{
    struct Case {
        const char* name;
        bool stored;
    };
    // The order matters: both cases share one database, so the case without a stored year has to
    // run before the other adds one.
    for (const Case c : {Case{"year never stored", false}, Case{"stored year", true}}) {
        SCOPED_TRACE(c.name);
        if (c.stored) StoreAgencyYear(Day(8, 12, 2026), 2);
        auto form = OpenAgency();
        Paint(*form, 3, 8);
        Paint(*form, 4, 9);
        form->CancelEdit();
        EXPECT_FALSE(form->Editing);
        EXPECT_EQ(Cell(*form, 8)->Color(), GetColorRol(c.stored ? 13 : 11));
        EXPECT_EQ(Cell(*form, 9)->Color(), GetColorRol(11));
        EXPECT_EQ(form->Record.Temporada[DateDiff(Day(1, 1, 2026), Day(9, 12, 2026))], 0);
        EXPECT_EQ(DbCatalog().File("AGTEMP").UsedRecs(), c.stored ? 1 : 0);
    }
}

TEST_F(TCalendarioTest, AnOperatorWhoMayOnlyReadBrowsesButPaintsNothing)
{
    SetOperadorIdentificado(5, true);
    auto form = OpenAgency();
    Paint(*form, 4, 10);
    EXPECT_FALSE(form->Editing);
    EXPECT_EQ(Cell(*form, 10)->Color(), GetColorRol(11));
    // Changing the month still works, because the refused click did not start an edit.
    Month(*form, 1);
    EXPECT_EQ(form->Title->Caption(), "Enero 2027");
}

TEST_F(TCalendarioTest, ATariffsCalendarIsStoredWithoutDayValues)
{
    TtRecord tt{};
    tt.Estado = ' ';
    tt.Numero = kTarifa;
    ASSERT_TRUE(tt.Nombre.SetText("Verano"));
    auto form = CreateUnique<TTtCalendarioForm>(nullptr);
    form->SetTtRecord(tt);
    // Reset after loading and just before painting, so that the writes counted below come from
    // painting and saving alone.
    EngineCounts().Reset();
    Paint(*form, 3, 31);
    ASSERT_TRUE(form->Save());
    ASSERT_EQ(EngineCounts().Writes().size(), 1u);
    EXPECT_EQ(EngineCounts().Writes()[0].file, "TTTEMP");
    const TeRecord stored = Stored<TeRecord>("TTTEMP", EngineCounts().Writes()[0].recno);
    EXPECT_EQ(+stored.Tarifa, kTarifa);
    EXPECT_EQ(+stored.Anyo, Day(1, 1, 2026));
    // Index 364 is 31 December, the 365th day of 2026, and season 3 stores code 2.
    EXPECT_EQ(stored.Temporada[364], 2);
    // After saving, the form's record must match the stored one byte for byte, or the next save
    // would start from different data.
    EXPECT_EQ(std::memcmp(&stored, &form->Record, sizeof stored), 0);
    // Fixes the record's size: 381 bytes leave no room for 366 minimum stays beside the season
    // codes.
    EXPECT_EQ(sizeof stored, 381u);
}

// The calendar left by its close box with days painted and not yet accepted.
TEST_F(TCalendarioTest, LeftWithUnsavedDaysItAsksWhetherToSaveThem)
{
    StoreAgencyYear(Day(20, 12, 2026), 2);
    // Declared outside the callbacks because the first one fills it and the second paints on it.
    std::unique_ptr<TAgCalendarioForm> form;
    ExpectLeavingAsksToSave({"Calendario",
                             [&]() -> TForm& {
                                 form = OpenAgency();
                                 form->Show();
                                 testhelp::ProcessEvents();
                                 return *form;
                             },
                             [&](TForm&) { Paint(*form, 4, 20); },
                             [] {
                                 // Gives the stored code of the painted day as text: "2" as long
                                 // as nothing is saved, "4" once the painted day is.
                                 const uint16_t d = Day(20, 12, 2026);
                                 return std::to_string(StoredAgencyYear(d).Temporada[DateDiff(FirstDayOfYear(d), d)]);
                             },
                             "2", "4"});
}
