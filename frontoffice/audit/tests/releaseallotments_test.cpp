// The allotment release at the date change: the unsold rooms of passed deadlines leave FECHA's
// free allotment (code 70).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audittest.h"
#include "frontoffice/audit/rackdatechange.h"
#include "frontoffice/client/records/cudetail.h"
#include "frontoffice/client/records/cugrupo.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// Runs the allotment release against stored records and compares the resulting date totals. Each
// case of a table gives periods with release days, rooms per agency, date and level, and the
// totals before and after. Three helpers store these through cursors, then one TRackDateChange
// first works out the releases and afterwards applies them inside a write group, so both calls
// must be made on the same object and in that order. A last test runs the complete date change and
// looks at the same total.
struct Periodo {
    int16_t agencia;
    uint16_t desde, hasta;
    int16_t dias[4];  // release days of levels 1 to 4
};
// Allotted and used rooms of one level on one stay date.
struct Cupo {
    int16_t agencia;
    uint16_t fecha;
    int nivel;  // 1 to 4
    int16_t cupo, usadas;
};
// The whole entry list of one date: antes is stored before the run and despues is expected after
// it, in slot order.
struct TotalFecha {
    uint16_t fecha;
    std::vector<FeConcepto> antes, despues;
};
struct ReleaseCase {
    const char* name;
    // The deadlines that pass run from oldDate to the day before newDate, and a deadline plus a
    // level's days gives the stay date.
    uint16_t oldDate, newDate;
    std::vector<Periodo> periodos;
    std::vector<Cupo> cupos;
    std::vector<TotalFecha> totales;
};

const uint16_t k14 = Day(14, 12, 2026);

// A date's code 70 falls by cupo minus usadas of each released level, so 9 with 2 and 3 unsold
// becomes 4. Entries with codes 1 and 71 must keep their quantities, and rows for dates outside
// the release show that their totals stay as they were.
const ReleaseCase kCases[] = {
    {"OneDayReleasesTheStayDateOfTheOldDatePlusItsDays",  // 14-12 + 3 = 17-12 loses 5 - 2
     k14,
     Day(15, 12, 2026),
     {{7, Day(1, 12, 2026), Day(31, 12, 2026), {3, 0, 0, 0}}},
     {{7, Day(17, 12, 2026), 1, 5, 2}, {7, Day(18, 12, 2026), 1, 5, 2}},
     {{Day(17, 12, 2026), {{1, 4}, {70, 6}}, {{1, 4}, {70, 3}}}, {Day(18, 12, 2026), {{70, 6}}, {{70, 6}}}}},
    {"AJumpReleasesEveryDeadlineToTheDayBeforeTheNewDate",  // deadlines 14 to 16: stays 16 to 18
     k14,
     Day(17, 12, 2026),
     {{7, Day(1, 12, 2026), Day(31, 12, 2026), {0, 2, 0, 0}}},
     {{7, Day(16, 12, 2026), 2, 4, 0}, {7, Day(18, 12, 2026), 2, 4, 1}, {7, Day(19, 12, 2026), 2, 4, 0}},
     {{Day(16, 12, 2026), {{70, 5}}, {{70, 1}}},
      {Day(18, 12, 2026), {{70, 5}}, {{70, 2}}},
      {Day(19, 12, 2026), {{70, 5}}, {{70, 5}}}}},
    {"ADecemberDeadlineReadsTheNextYearsDetail",  // 30-12 + 5 = 04-01-2027, levels 3 and 4
     Day(30, 12, 2026),
     Day(31, 12, 2026),
     {{7, Day(1, 12, 2026), Day(31, 1, 2027), {0, 0, 5, 5}}},
     {{7, Day(4, 1, 2027), 3, 3, 0},
      {7, Day(4, 1, 2027), 4, 2, 1},
      {7, Day(4, 1, 2026), 3, 9, 0}},  // the same day of the old year
     {{Day(4, 1, 2027), {{70, 10}}, {{70, 6}}}}},
    {"ReleasesForOneDateAddUpAcrossPeriodsAndLevels",
     k14,
     Day(15, 12, 2026),
     {{7, Day(1, 12, 2026), Day(31, 12, 2026), {3, 0, 0, 0}}, {8, Day(10, 12, 2026), Day(20, 12, 2026), {0, 3, 0, 0}}},
     {{7, Day(17, 12, 2026), 1, 2, 0}, {8, Day(17, 12, 2026), 2, 3, 0}},
     {{Day(17, 12, 2026), {{70, 9}}, {{70, 4}}}}},
    {"AnEntryReachingZeroIsRemovedAndTheLaterOnesCloseUp",  // one below zero stays negative
     k14,
     Day(15, 12, 2026),
     {{7, Day(1, 12, 2026), Day(31, 12, 2026), {3, 4, 0, 0}}},
     {{7, Day(17, 12, 2026), 1, 4, 0}, {7, Day(18, 12, 2026), 2, 4, 0}},
     {{Day(17, 12, 2026), {{1, 2}, {70, 4}, {71, 1}}, {{1, 2}, {71, 1}}},
      {Day(18, 12, 2026), {{70, 1}, {71, 1}}, {{70, -3}, {71, 1}}}}},
    {"APeriodEndedBeforeTheOldDateAndLevelsWithoutDaysReleaseNothing",
     k14,
     Day(15, 12, 2026),
     {{7, Day(1, 11, 2026), Day(13, 12, 2026), {-3, 0, 0, 0}}, {8, Day(1, 12, 2026), Day(31, 12, 2026), {0, 0, 0, 0}}},
     {{7, Day(11, 12, 2026), 1, 4, 0}, {8, Day(14, 12, 2026), 1, 4, 0}},
     {{Day(11, 12, 2026), {{70, 4}}, {{70, 4}}}, {Day(14, 12, 2026), {{70, 4}}, {{70, 4}}}}},
    // Deadline 14-12: level 1 (3 days) reaches 17-12 inside the first period, level 2 (5 days)
    // 19-12 inside the second; each night is released by its own period only, once.
    {"TwoAdjacentPeriodsOfOneAgencyReleaseANightOnce",
     k14,
     Day(15, 12, 2026),
     {{7, Day(1, 12, 2026), Day(18, 12, 2026), {3, 5, 0, 0}}, {7, Day(19, 12, 2026), Day(31, 12, 2026), {3, 5, 0, 0}}},
     {{7, Day(17, 12, 2026), 1, 4, 0}, {7, Day(19, 12, 2026), 2, 4, 1}},
     {{Day(17, 12, 2026), {{70, 6}}, {{70, 2}}}, {Day(19, 12, 2026), {{70, 6}}, {{70, 3}}}}},
    {"ANegativeReleaseOfDamagedDataIsSkipped",  // stay date 11-12 lies before the release array
     k14,
     Day(15, 12, 2026),
     {{7, Day(1, 12, 2026), Day(31, 12, 2026), {-3, 0, 0, 0}}},
     {{7, Day(11, 12, 2026), 1, 4, 0}},
     {{Day(11, 12, 2026), {{70, 4}}, {{70, 4}}}}},
};

class ReleaseAllotmentsTest : public AuditTest, public ::testing::WithParamInterface<ReleaseCase> {
protected:
    static void StorePeriodo(const Periodo& p)
    {
        CG_RECORD cg{};
        cg.Estado = ' ';
        cg.Agencia = p.agencia;
        cg.Desde = p.desde;
        cg.Hasta = p.hasta;
        // Entradas counts from 0, so level 1 is entry 0.
        for (int l = 0; l < 4; ++l) cg.Entradas[l].Dias = p.dias[l];
        AddThrough("CGFECHA", cg);
    }
    // One record holds a whole year of an agency, so a second row for the same agency and year has
    // to change the record already stored, not add another.
    static void StoreCupo(const Cupo& c)
    {
        OwnCursor cd("CDAGFE");
        cd->Clear();
        cd->Rec<CD_RECORD>().Agencia = c.agencia;
        // The year's last day is part of the key: 04-01-2027 and 04-01-2026 therefore land in
        // different records.
        cd->Rec<CD_RECORD>().FinAnyo = LastDayOfYear(c.fecha);
        const bool found = cd->Find();
        CD_RECORD& rec = cd->Rec<CD_RECORD>();
        // Days count from 0 at the year's first day, so 17-12-2026 is index 350. Levels 1 and 2
        // share one array, 3 and 4 the other; within a pair the odd level takes the first fields,
        // so level 3 is Cupo1 of Niveles34.
        CdDia& dia = (c.nivel <= 2 ? rec.Niveles12 : rec.Niveles34)[c.fecha - FirstDayOfYear(c.fecha)];
        (c.nivel % 2 == 1 ? dia.Cupo1 : dia.Cupo2) = c.cupo;
        (c.nivel % 2 == 1 ? dia.Usadas1 : dia.Usadas2) = c.usadas;
        ASSERT_TRUE(found ? cd->Update() : cd->Add());
    }
    // Replaces the date's entries whether or not the fixture already has a record for it.
    static void StoreTotal(uint16_t fecha, const std::vector<FeConcepto>& conceptos)
    {
        OwnCursor fe("FEFE");
        fe->Clear();
        fe->Rec<FE_RECORD>().Fecha = fecha;
        const bool found = fe->Find();
        FE_RECORD& rec = fe->Rec<FE_RECORD>();
        // Wiped first so that antes is the complete list; an entry left by the fixture would fail
        // the slot by slot comparison in the test.
        std::memset(rec.Conceptos, 0, sizeof rec.Conceptos);
        for (size_t i = 0; i < conceptos.size(); ++i) rec.Conceptos[i] = conceptos[i];
        ASSERT_TRUE(found ? fe->Update() : fe->Add());
    }
};

TEST_P(ReleaseAllotmentsTest, SubtractsTheUnsoldRoomsOfPassedDeadlines)
{
    const ReleaseCase& c = GetParam();
    for (const Periodo& p : c.periodos) StorePeriodo(p);
    for (const Cupo& q : c.cupos) StoreCupo(q);
    for (const TotalFecha& t : c.totales) StoreTotal(t.fecha, t.antes);
    // The object carries the releases between the two calls, as ApplyReleases takes no argument.
    TRackDateChange change(c.newDate);
    ASSERT_EQ(change.ReleaseAllotments(c.oldDate), 0);
    {
        // Only the applying step runs inside the group, and the totals are read after its commit.
        recordstore::WriteGroup group(DbEngine());
        ASSERT_EQ(change.ApplyReleases(), 0);
        ASSERT_EQ(group.Commit(), 0);
    }
    for (const TotalFecha& t : c.totales) {
        SCOPED_TRACE(ShowDate(t.fecha));
        const FE_RECORD fe = Fecha(t.fecha);
        // Compares the slots past despues as well, which must be zero: this shows that a removed
        // entry left no gap and no copy at the end.
        for (size_t i = 0; i < 20; ++i) {
            const FeConcepto want = i < t.despues.size() ? t.despues[i] : FeConcepto{};
            // The unary plus hands EXPECT_EQ a plain arithmetic value, since the macro takes its
            // arguments by reference.
            EXPECT_EQ(+fe.Conceptos[i].Codigo, +want.Codigo) << i;
            EXPECT_EQ(+fe.Conceptos[i].Cantidad, +want.Cantidad) << i;
        }
    }
}

// The case names become test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ReleaseAllotmentsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

// A whole change applies the releases of its old date's deadlines in its group.
TEST_F(AuditTest, TheDateChangeReleasesTheAllotmentOfTheOldDatesDeadlines)
{
    UnsoldAllotment(Day(17, 12, 2026), 3);
    // Checks the starting total; without it a date that had no free allotment at all would also
    // pass the check for 0 below.
    ASSERT_EQ(Total(Day(17, 12, 2026), 70), 3);
    TRackDateChange change(kNew);
    ASSERT_EQ(change.Execute(), TDateChangeEnd::Done);
    EXPECT_EQ(Total(Day(17, 12, 2026), 70), 0);
    EXPECT_EQ(Total(Day(17, 12, 2026), 1), 1);  // booking 2's room; the rest of the entries kept
}

}  // namespace
