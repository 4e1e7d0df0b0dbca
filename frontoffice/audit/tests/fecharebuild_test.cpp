// The per-date counts rebuilt from the room-day records and the agencies' free allotment: the
// counts against hand counts, the damaged rows' purge, the empty case and a failed refill.
#include "frontoffice/audit/fecharebuild.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/recoverprogress.h"
#include "frontoffice/client/records/facturas.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct FechaSlot {
    uint8_t codigo;
    int16_t cantidad;
};

class FechaRebuildTest : public AuditTest {
protected:
    void SetUp() override
    {
        AuditTest::SetUp();
        for (const char* file : {"ENDIA", "ENGRUPO", "FECHA"}) ASSERT_TRUE(DbCatalog().File(file).Zap()) << file;
    }
    static void Header(int32_t loc, bool noShow = false)
    {
        EG_RECORD h = Booking(loc, kOld, kNew);
        SetNoShow(h, noShow);
        ASSERT_NE(Add(h), 0);
    }
    static void Dia(int32_t loc, uint16_t fecha, uint8_t tipo, int16_t personas, std::initializer_list<FechaSlot> slots)
    {
        ED_RECORD d{};
        d.Estado = ' ';
        d.Localizador = loc;
        d.Fecha = fecha;
        d.TipoDia = tipo;
        d.Personas = personas;
        int i = 0;
        for (const FechaSlot& s : slots) d.Conceptos[i++] = ConceptSlot{s.codigo, s.cantidad, 1000, 0, 0};
        AddThrough("EDREFE", d);
    }
    static bool HasHeader(int32_t loc)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        return eg->Find();
    }
    // An agency's allotment year: the period of its levels' release days and one day's counts.
    static void Allotment(int16_t agencia, uint16_t desde, uint16_t hasta, std::initializer_list<int16_t> dias)
    {
        CG_RECORD cg{};
        cg.Estado = ' ';
        cg.Agencia = agencia;
        cg.Desde = desde;
        cg.Hasta = hasta;
        int i = 0;
        for (int16_t d : dias) cg.Entradas[i++].Dias = d;
        AddThrough("CGAGFE", cg);
    }
    static void AllotmentDay(int16_t agencia, uint16_t day, CdDia niveles12, CdDia niveles34 = {})
    {
        OwnCursor cd("CDAGFE");
        cd->Clear();
        cd->Rec<CD_RECORD>().Agencia = agencia;
        cd->Rec<CD_RECORD>().FinAnyo = LastDayOfYear(day);
        const bool found = cd->Find();
        if (!found) {
            cd->Clear();
            cd->Rec<CD_RECORD>().Estado = ' ';
            cd->Rec<CD_RECORD>().Agencia = agencia;
            cd->Rec<CD_RECORD>().FinAnyo = LastDayOfYear(day);
        }
        cd->Rec<CD_RECORD>().Niveles12[day - FirstDayOfYear(day)] = niveles12;
        cd->Rec<CD_RECORD>().Niveles34[day - FirstDayOfYear(day)] = niveles34;
        ASSERT_TRUE(found ? cd->Update() : cd->Add());
    }
    static std::vector<FE_RECORD> Fechas() { return StoredInKeyOrder<FE_RECORD>("FEFE"); }
    static std::vector<FeConcepto> Entries(const FE_RECORD& f)
    {
        std::vector<FeConcepto> out;
        for (const FeConcepto& c : f.Conceptos)
            if (c.Codigo != 0) out.push_back(c);
        return out;
    }
    static std::vector<std::pair<int, int>> Pairs(const FE_RECORD& f)
    {
        std::vector<std::pair<int, int>> out;
        for (const FeConcepto& c : Entries(f)) out.emplace_back(+c.Codigo, +c.Cantidad);
        return out;
    }
};

// Three bookings and two agencies' allotments against hand counts, with "No show" on and off.
TEST_F(FechaRebuildTest, CountsEqualHandCountsOfRoomsServicesPersonsAndFreeAllotment)
{
    const uint16_t d20 = Day(20, 12, 2026), d21 = Day(21, 12, 2026), d22 = Day(22, 12, 2026), d23 = Day(23, 12, 2026);
    const uint16_t d13 = Day(13, 12, 2026), d24 = Day(24, 12, 2026), finLeap = Day(31, 12, 2028);
    Header(11);
    Header(12);
    Header(13, true);  // a no-show
    Dia(11, d20, 1, 2, {{1, 1}, {51, 2}});
    Dia(11, d21, 3, 2, {{51, 2}});  // departure: services but no room, so no persons
    Dia(12, d20, 1, 3, {{2, 1}, {1, 1}, {53, 3}});
    Dia(12, d21, 2, 3, {{2, 1}, {53, 3}});
    Dia(12, d22, 3, 3, {{51, 3}});
    Dia(13, d21, 1, 1, {{1, 1}});
    Dia(13, d22, 3, 1, {{51, 1}});
    Dia(14, d13, 4, 2, {});  // starts the walk before the business date; no entries, no record
    Dia(14, d24, 4, 2, {});
    // 21 codes of 1 on one date: the 21st and code 120 do not fit and are left out.
    Dia(15, d23, 2, 0,
        {{21, 1},
         {22, 1},
         {23, 1},
         {24, 1},
         {25, 1},
         {26, 1},
         {27, 1},
         {28, 1},
         {29, 1},
         {30, 1},
         {31, 1},
         {32, 1},
         {33, 1},
         {34, 1},
         {35, 1}});
    Dia(16, d23, 2, 0, {{36, 1}, {37, 1}, {38, 1}, {39, 1}, {40, 1}, {41, 1}, {120, 5}});
    // Agency 7, level 1 without release days: the business date counts, the day before does not;
    // 2028 (leap): level 1 free 3, level 2 released only 800 days ahead, level 3 all used.
    Allotment(7, Day(1, 12, 2026), Day(31, 12, 2026), {0});
    AllotmentDay(7, d13, {2, 0, 0, 0});
    AllotmentDay(7, kOld, {2, 0, 0, 0});
    AllotmentDay(7, d20, {1, 0, 1, 0});
    Allotment(7, Day(1, 12, 2028), finLeap, {3, 800, 0});
    AllotmentDay(7, finLeap, {4, 5, 1, 0}, {2, 0, 2, 0});
    AllotmentDay(8, kOld, {9, 0, 0, 0});  // agency 8 has no period

    struct Case {
        const char* name;
        bool noShow;
        std::vector<std::pair<int, int>> d21;
        int personas21;
        std::vector<std::pair<int, int>> d22;
    };
    const Case kCases[] = {
        {"no show", true, {{2, 1}, {51, 2}, {53, 3}}, 3, {{51, 3}}},
        {"sin no show", false, {{1, 1}, {2, 1}, {51, 2}, {53, 3}}, 4, {{51, 4}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetOption(kNoShow, c.noShow);
        ClearMessages();
        CountedRecoverProgress progress;
        ASSERT_EQ(RecalcularFecha(progress), 0);
        EXPECT_EQ(progress.total_, 11);
        EXPECT_EQ(progress.steps_, 11);
        const std::vector<FE_RECORD> fechas = Fechas();
        ASSERT_EQ(fechas.size(), 6u);
        EXPECT_EQ(+fechas[0].Fecha, kOld);
        EXPECT_EQ(Pairs(fechas[0]), (std::vector<std::pair<int, int>>{{70, 2}}));
        EXPECT_EQ(+fechas[1].Fecha, d20);
        EXPECT_EQ(Pairs(fechas[1]), (std::vector<std::pair<int, int>>{{1, 2}, {2, 1}, {51, 2}, {53, 3}}));
        EXPECT_EQ(+fechas[1].Personas, 5);
        EXPECT_EQ(+fechas[2].Fecha, d21);
        EXPECT_EQ(Pairs(fechas[2]), c.d21);
        EXPECT_EQ(+fechas[2].Personas, c.personas21);
        EXPECT_EQ(+fechas[3].Fecha, d22);
        EXPECT_EQ(Pairs(fechas[3]), c.d22);
        EXPECT_EQ(+fechas[3].Personas, 0);
        EXPECT_EQ(+fechas[4].Fecha, d23);
        ASSERT_EQ(Entries(fechas[4]).size(), 20u);
        EXPECT_EQ(+Entries(fechas[4]).back().Codigo, 40);
        EXPECT_EQ(+fechas[5].Fecha, finLeap);
        EXPECT_EQ(Pairs(fechas[5]), (std::vector<std::pair<int, int>>{{70, 3}}));
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("23-12-26") != std::string::npos; }),
                  1);
        const DT_RECORD dt = TableRecord<DT_RECORD>("DETDIA", 1);
        EXPECT_EQ(+dt.Fecha, kOld);
        EXPECT_EQ(std::memcmp(dt.Conceptos, fechas[0].Conceptos, sizeof dt.Conceptos), 0);
        EXPECT_THAT(Messages(), IsEmpty());
    }
}

// With nothing to count FECHA ends empty and DETDIA holds the business date and no entries.
TEST_F(FechaRebuildTest, EmptyDaysAndAllotmentsLeaveFechaEmptyAndDetdiaWithTheBusinessDate)
{
    Dia(1, Day(20, 12, 2026), 2, 2, {{1, 1}});
    CountedRecoverProgress progress;
    ASSERT_EQ(RecalcularFecha(progress), 0);
    ASSERT_EQ(Fechas().size(), 1u);
    ASSERT_TRUE(DbCatalog().File("ENDIA").Zap());
    SetBusinessDate(kNew);
    ASSERT_EQ(RecalcularFecha(progress), 0);
    EXPECT_THAT(Fechas(), IsEmpty());
    const DT_RECORD dt = TableRecord<DT_RECORD>("DETDIA", 1);
    EXPECT_EQ(+dt.Fecha, kNew);
    for (const FeConcepto& c : dt.Conceptos) EXPECT_EQ(+c.Codigo, 0);
}

// Rows dated 32768 and above go before anything is counted; their header only when the booking
// has no sound row and no invoice. The walk ends at the last sound date.
TEST_F(FechaRebuildTest, DamagedRowsArePurgedAndOnlyBareHeadersGoWithThem)
{
    const uint16_t d20 = Day(20, 12, 2026);
    Header(21);  // only damaged rows: goes
    Dia(21, 0x8001, 2, 2, {{1, 1}});
    Dia(21, 0xF000, 2, 2, {{1, 1}});
    Header(22);  // a sound row too: kept, with its sound row
    Dia(22, d20, 1, 2, {{1, 1}});
    Dia(22, 0x9000, 2, 2, {{1, 1}});
    Header(23);  // an invoice: kept
    Dia(23, 0x8000, 2, 2, {{1, 1}});
    ASSERT_NE(Add(Invoice(1, 'C', kOld, 1000, 23)), 0);
    CountedRecoverProgress progress;
    ASSERT_EQ(RecalcularFecha(progress), 0);
    EXPECT_FALSE(HasHeader(21));
    EXPECT_TRUE(HasHeader(22));
    EXPECT_TRUE(HasHeader(23));
    const std::vector<ED_RECORD> days = StoredInKeyOrder<ED_RECORD>("EDREFE");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(+days[0].Localizador, 22);
    EXPECT_EQ(progress.steps_, 1);
    const std::vector<FE_RECORD> fechas = Fechas();
    ASSERT_EQ(fechas.size(), 1u);
    EXPECT_EQ(+fechas.back().Fecha, d20);
    for (const char* loc : {"Localizador 22", "Localizador 23"}) EXPECT_THAT(LogLines(), Contains(HasSubstr(loc))) << loc;
}

// A write failing anywhere in the refill leaves FECHA and DETDIA as they were.
TEST_F(FechaRebuildTest, AFailedRefillLeavesFechaAndDetdiaAsTheyWere)
{
    const uint16_t d20 = Day(20, 12, 2026);
    Dia(1, kOld, 1, 2, {{1, 1}});
    Dia(1, d20, 2, 2, {{1, 1}});
    CountedRecoverProgress progress;
    ASSERT_EQ(RecalcularFecha(progress), 0);
    Dia(2, Day(21, 12, 2026), 1, 3, {{2, 1}});
    const std::vector<FE_RECORD> before = Fechas();
    const DT_RECORD dtBefore = TableRecord<DT_RECORD>("DETDIA", 1);
    for (int n = 1; n <= 6; ++n) {  // zap, three adds, DETDIA, commit
        SCOPED_TRACE(n);
        FailNthWrite(n);
        EXPECT_NE(RecalcularFecha(progress), 0);
        FailNthWrite(0);
        SyncCatalog().WaitForNotices();
        const std::vector<FE_RECORD> after = Fechas();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(FE_RECORD)), 0) << i;
        const DT_RECORD dt = TableRecord<DT_RECORD>("DETDIA", 1);
        EXPECT_EQ(std::memcmp(&dt, &dtBefore, sizeof dt), 0);
    }
    ASSERT_EQ(RecalcularFecha(progress), 0);
    EXPECT_EQ(Fechas().size(), 3u);
}

}  // namespace
