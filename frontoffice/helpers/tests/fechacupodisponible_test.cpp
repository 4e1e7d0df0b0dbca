/*
 * Checks the list of allotment nights that TFechaCupoDisponible loads for one date, and the free
 * rooms it adds up from them. AddNoche stores the nights, LoadFecha reads those of the date for
 * one agency or for all, and GetDisponible sums allotted minus reserved over the loaded list. The
 * result also depends on the working date, because a level past its release date offers nothing.
 */
#include "frontoffice/helpers/fechacupodisponible.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>

#include "frontoffice/client/workerconnection.h"
#include "frontoffice/testkit/builders.h"
#include "helperstest.h"

class FechaCupoDisponibleTest : public HelpersTest {
protected:
    void SetUp() override
    {
        HelpersTest::SetUp();
        // The working date lies before the release date of 31.12.2026 that AddNoche gives its
        // nights, so their levels count as open unless a test moves the date.
        SetBusinessDate(Day(14, 12, 2026));
    }
    // One agency's night with a single open level: type 1 allotted/reserved, type 2 allotted/reserved.
    void AddNoche(int16_t agencia, uint16_t noche, int16_t cupo1, int16_t res1, int16_t cupo2 = 0, int16_t res2 = 0)
    {
        CQ_RECORD rec = AllotmentNight(agencia, noche, Day(31, 12, 2026));
        rec.Niveles[0].Cupo[0] = cupo1;
        rec.Niveles[0].Reservadas[0] = res1;
        rec.Niveles[0].Cupo[1] = cupo2;
        rec.Niveles[0].Reservadas[1] = res2;
        ASSERT_NE(Add(rec), 0);
    }
    static std::set<int> Agencias(const TFechaCupoDisponible& f)
    {
        std::set<int> s;
        for (std::size_t i = 0; i < f.Count(); ++i) {
            const uint16_t noche = f.Record(i).Noche;  // a copy: the packed field may be misaligned
            EXPECT_EQ(noche, f.Fecha());
            s.insert(f.Record(i).Agencia);
        }
        return s;
    }
};

TEST_F(FechaCupoDisponibleTest, AllAgenciesOfTheDateAndOnlyThemAreLoaded)
{
    const uint16_t dia = Day(20, 12, 2026);
    AddNoche(4, dia, 5, 2);         // 3 free
    AddNoche(9, dia, 1, 3);         // overbooked: -2, left out of the sum
    AddNoche(-3, dia, 2, 0, 1, 0);  // an agency number below zero still belongs to the date
    AddNoche(7, dia - 1, 8, 0);     // neighbouring dates
    AddNoche(7, dia + 1, 8, 0);
    // 32767 is the highest agency number the 16-bit field holds; together with -3 it checks that a
    // load by date covers both ends of the range.
    AddNoche(32767, dia + 1, 8, 0);
    TFechaCupoDisponible fecha;
    ASSERT_EQ(fecha.LoadFecha(dia), 0);
    EXPECT_EQ(Agencias(fecha), (std::set<int>{-3, 4, 9}));
    // Agency 4 gives 5 - 2 = 3 and agency -3 gives 2 + 1 = 3 over its two types. Agency 9 counts
    // as 0, not as -2. Argument 0 takes all types, 1 or 2 just that one.
    EXPECT_EQ(fecha.GetDisponible(0), 3 + 3);
    EXPECT_EQ(fecha.GetDisponible(1), 3 + 2);
    EXPECT_EQ(fecha.GetDisponible(2), 1);

    // A second load replaces the first.
    ASSERT_EQ(fecha.LoadFecha(dia + 1), 0);
    EXPECT_EQ(Agencias(fecha), (std::set<int>{7, 32767}));
    EXPECT_EQ(fecha.GetDisponible(), 16);
}

TEST_F(FechaCupoDisponibleTest, OneAgencyLoadsOnlyItsNight)
{
    const uint16_t dia = Day(20, 12, 2026);
    AddNoche(4, dia, 5, 2);
    AddNoche(4, dia + 1, 6, 0);
    AddNoche(5, dia, 7, 0);
    TFechaCupoDisponible fecha;
    fecha.SetAgencia(4);
    ASSERT_EQ(fecha.LoadFecha(dia), 0);
    EXPECT_EQ(Agencias(fecha), (std::set<int>{4}));
    EXPECT_EQ(fecha.GetDisponible(), 3);

    fecha.SetAgencia(0);  // every agency again
    ASSERT_EQ(fecha.LoadFecha(dia), 0);
    EXPECT_EQ(Agencias(fecha), (std::set<int>{4, 5}));
}

TEST_F(FechaCupoDisponibleTest, NoNightGivesAnEmptyListAndNothingFree)
{
    AddNoche(4, Day(20, 12, 2026), 5, 0);
    struct Caso {
        const char* name;
        int32_t agencia;
        uint16_t dia;
    } const casos[] = {
        {"a date without allotment", 0, Day(21, 12, 2026)},
        {"an agency without allotment that date", 6, Day(20, 12, 2026)},
        {"an agency number no record can hold", 4 + 65536, Day(20, 12, 2026)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.name);
        TFechaCupoDisponible fecha;
        fecha.SetAgencia(caso.agencia);
        ASSERT_EQ(fecha.LoadFecha(caso.dia), 0);
        EXPECT_EQ(fecha.Count(), 0u);
        EXPECT_EQ(fecha.GetDisponible(), 0);
    }
}

TEST_F(FechaCupoDisponibleTest, ReleasedLevelsFollowTheWorkingDate)
{
    const uint16_t dia = Day(20, 12, 2026);
    AddNoche(4, dia, 5, 2);  // released on 31.12.2026
    TFechaCupoDisponible fecha;
    ASSERT_EQ(fecha.LoadFecha(dia), 0);
    // The list is not loaded again after the date moves, so the drop to 0 shows that release is
    // judged when GetDisponible is called, not when the nights are read.
    SetBusinessDate(Day(2, 1, 2027));
    EXPECT_EQ(fecha.GetDisponible(), 0);
}

TEST_F(FechaCupoDisponibleTest, AWorkerThreadLoadsThroughItsOwnConnection)
{
    const uint16_t dia = Day(20, 12, 2026);
    AddNoche(4, dia, 5, 2);
    AddNoche(5, dia, 2, 0);
    // The starting values of -1 can't be mistaken for a successful load. The thread only fills
    // these variables, and they are checked after join, when it can no longer write to them.
    int32_t libres = -1;
    std::size_t cargadas = 0;
    int rc = -1;
    std::thread worker([&] {
        // The connection must exist before the load and outlive it, since the thread reaches the
        // database through it.
        TWorkerConnection conn(SecondWorkstationPtr());
        TFechaCupoDisponible fecha;
        rc = fecha.LoadFecha(dia);
        cargadas = fecha.Count();
        libres = fecha.GetDisponible();
    });
    worker.join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(cargadas, 2u);
    EXPECT_EQ(libres, 5);
}
