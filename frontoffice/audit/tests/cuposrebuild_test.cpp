// The allotment nights rebuilt from the release entries and the allotment bookings, agency by
// agency under the CUPODET lock; the repair of damaged periods.
#include "frontoffice/audit/cuposrebuild.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/recoverprogress.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/testkit/countingengine.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct CupoRooms {
    int tipo;
    int16_t n;
};

class CuposRebuildTest : public AuditTest {
protected:
    static constexpr int kUsarCupos = 54, kNoSobrepasar = 88, kModificarCupoDiario = 90;
    static constexpr int16_t kAgencia = 7;
    static inline const uint16_t d0 = Day(19, 12, 2026), d1 = Day(20, 12, 2026), d2 = Day(21, 12, 2026), d3 = Day(22, 12, 2026),
                                 d5 = Day(25, 12, 2026);

    explicit CuposRebuildTest(Store store = Store::Embedded) : AuditTest(store) {}
    void SetUp() override
    {
        AuditTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        SetOption(kUsarCupos, true);
    }
    static void Entrada(uint16_t desde, uint16_t hasta, int16_t dias, int16_t nivel, std::initializer_list<CupoRooms> rooms,
                        int16_t agencia = kAgencia)
    {
        CP_RECORD cp{};
        cp.Estado = ' ';
        cp.Agencia = agencia;
        cp.Desde = desde;
        cp.Hasta = hasta;
        cp.Dias = dias;
        cp.Nivel = nivel;
        for (const CupoRooms& r : rooms) cp.Habitaciones[r.tipo - 1] = r.n;
        AddThrough("CPAGFE", cp);
    }
    static void Periodo(int16_t agencia, uint16_t desde, uint16_t hasta)
    {
        CG_RECORD cg{};
        cg.Estado = ' ';
        cg.Agencia = agencia;
        cg.Desde = desde;
        cg.Hasta = hasta;
        AddThrough("CGAGFE", cg);
    }
    // An allotment booking's header and its nights' rooms (written straight, as a damaged store holds them).
    static void Reserva(int32_t loc, uint8_t cupo, uint16_t creacion,
                        std::vector<std::pair<uint16_t, std::vector<CupoRooms>>> dias)
    {
        EG_RECORD h = Booking(loc, dias.front().first, dias.back().first);
        h.Agencia = kAgencia;
        h.Cupo = cupo;
        h.Creacion = creacion;
        ASSERT_NE(Add(h), 0);
        for (const auto& [fecha, rooms] : dias) {
            ED_RECORD d{};
            d.Estado = ' ';
            d.Localizador = loc;
            d.Fecha = fecha;
            int i = 0;
            for (const CupoRooms& r : rooms) d.Conceptos[i++] = ConceptSlot{static_cast<uint8_t>(r.tipo), r.n, 0, 0, 0};
            AddThrough("EDREFE", d);
        }
    }
    static CqNivel Nivel(uint16_t liberacion, std::initializer_list<CupoRooms> cupo,
                         std::initializer_list<CupoRooms> reservadas = {})
    {
        CqNivel l{};
        l.Liberacion = liberacion;
        for (const CupoRooms& r : cupo) l.Cupo[r.tipo - 1] = r.n;
        for (const CupoRooms& r : reservadas) l.Reservadas[r.tipo - 1] = r.n;
        return l;
    }
    static void Noche(uint16_t noche, std::initializer_list<CqNivel> niveles)
    {
        CQ_RECORD cq = AllotmentNight(kAgencia, noche, 0);
        int i = 0;
        for (const CqNivel& l : niveles) cq.Niveles[i++] = l;
        ASSERT_NE(Add(cq), 0);
    }
    static std::vector<CQ_RECORD> Noches() { return StoredInKeyOrder<CQ_RECORD>("CQAGFE"); }
    static CQ_RECORD NocheDe(uint16_t noche)
    {
        for (const CQ_RECORD& cq : Noches())
            if (cq.Noche == noche) return cq;
        return CQ_RECORD{};
    }
    static void ExpectNiveles(const CQ_RECORD& cq, std::initializer_list<CqNivel> niveles)
    {
        SCOPED_TRACE(ShowDate(cq.Noche));
        int i = 0;
        for (const CqNivel& l : niveles) {
            SCOPED_TRACE(i + 1);
            const CqNivel& got = cq.Niveles[i++];
            EXPECT_EQ(+got.Liberacion, +l.Liberacion);
            for (int t = 0; t < 10; ++t) {
                EXPECT_EQ(+got.Cupo[t], +l.Cupo[t]) << "cupo tipo " << t + 1;
                EXPECT_EQ(+got.Reservadas[t], +l.Reservadas[t]) << "reservadas tipo " << t + 1;
            }
        }
    }
    static int Rebuild(const std::function<void(int16_t, const char*)>& onAgency = {})
    {
        CountedRecoverProgress progress;
        return RecalcularCupos(progress, onAgency);
    }
    // Five entries on d1 from three contracts, six bookings, and two nights stored before.
    void Allotment()
    {
        Entrada(d1, d1, 10, 1, {{1, 5}});
        Entrada(d1, d1, 0, 2, {{1, 4}});  // 0 release days: released on the night itself
        Entrada(d1, d2, 5, 1, {{2, 3}});
        Entrada(d1, d3, 3, 1, {{1, 2}});
        Entrada(d1, d3, 1, 2, {{1, 1}});  // the fifth on d1: finds its four levels in use
        Reserva(31, 1, d1 - 20, {{d1, {{1, 1}}}, {d2, {}}});
        Reserva(32, 1, d1 - 4, {{d1, {{1, 2}, {12, 1}}}});  // code 12 is no room type of an allotment
        Reserva(33, 1, d1 + 5, {{d1, {{2, 1}}}, {d2, {{2, 1}}}});
        Reserva(34, 0, d1 - 20, {{d1, {{1, 3}}}});  // not charged to the allotment
        Reserva(35, 1, d1 - 20, {{d5, {{1, 1}}}});  // a night without record: counts nowhere
        Reserva(36, 1, d1 - 20, {{d0, {{1, 1}}}});
        Noche(d0, {Nivel(d0 - 2, {{1, 9}}, {{1, 4}})});
        Noche(d1, {Nivel(d1 - 30, {{1, 7}}, {{1, 9}})});
    }
};

// The nights against hand counts, with "Modificar cupo diario" on (the stored nights as they were)
// and then off.
TEST_F(CuposRebuildTest, NightsAreRebuiltFromTheEntriesAndTheAllotmentBookings)
{
    Allotment();
    struct Case {
        const char* name;
        bool modificar;
    };
    for (const Case c : {Case{"modificar cupo diario", true}, Case{"cupo diario fijo", false}}) {
        SCOPED_TRACE(c.name);
        SetOption(kModificarCupoDiario, c.modificar);
        ClearMessages();
        ASSERT_EQ(Rebuild(), 0);
        const std::vector<CQ_RECORD> noches = Noches();
        ASSERT_EQ(noches.size(), 4u);  // d0, d1 and the new d2, d3; none for d5
        if (c.modificar) {
            // Stored nights keep their release dates and rooms; only their reservations are counted.
            ExpectNiveles(noches[0], {Nivel(d0 - 2, {{1, 9}}, {{1, 1}}), Nivel(0, {})});
            ExpectNiveles(noches[1], {Nivel(d1 - 30, {{1, 7}}, {{1, 3}, {2, 1}}), Nivel(0, {})});
        } else {
            ExpectNiveles(noches[0], {Nivel(0, {}, {{1, 1}}), Nivel(0, {}), Nivel(0, {}), Nivel(0, {})});
            ExpectNiveles(noches[1], {Nivel(d1 - 10, {{1, 5}}, {{1, 1}}), Nivel(d1 - 5, {{2, 3}}),
                                      Nivel(d1 - 3, {{1, 2}}, {{1, 2}}), Nivel(d1, {{1, 4}}, {{2, 1}})});
        }
        ExpectNiveles(noches[2],
                      {Nivel(d2 - 5, {{2, 3}}), Nivel(d2 - 3, {{1, 2}}), Nivel(d2 - 1, {{1, 1}}, {{2, 1}}), Nivel(0, {})});
        ExpectNiveles(noches[3], {Nivel(d3 - 3, {{1, 2}}), Nivel(d3 - 1, {{1, 1}}), Nivel(0, {})});
        const std::vector<std::string> lines = LogLines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("cuatro niveles") != std::string::npos; }),
                  c.modificar ? 0 : 1);
        EXPECT_TRUE(Messages().empty());
    }
    // Rebuilt again, every night equals what is stored: nothing is written.
    EngineCounts().Reset();
    ASSERT_EQ(Rebuild(), 0);
    EXPECT_TRUE(EngineCounts().Writes("CUPODET").empty());
}

// The agency's lock and the stale night, on the embedded database and on PostgreSQL, where the locks
// and the second workstation are another session's.
class CuposRebuildStoresTest : public CuposRebuildTest, public ::testing::WithParamInterface<FrontOfficeTest::Store> {
protected:
    CuposRebuildStoresTest() : CuposRebuildTest(GetParam()) {}
};

// A save checked against the allotment at another workstation waits for the agency's rebuild and
// then counts on the rebuilt night.
TEST_P(CuposRebuildStoresTest, ASaveCheckedAgainstTheAllotmentWaitsForTheAgencysRebuild)
{
    SetOption(kNoSobrepasar, true);
    Entrada(d1, d1, 3, 1, {{1, 5}});
    Noche(d1, {Nivel(d1 - 30, {{1, 1}}, {{1, 1}})});  // drifted: full before the rebuild
    std::atomic<bool> ready{false}, saved{false}, savedOk{false};
    std::thread other;
    EXPECT_EQ(Rebuild([&](int16_t, const char* step) {
                  if (std::string(step) != "grupo") return;
                  other = std::thread([&] {
                      TWorkerConnection connection(SecondWorkstationPtr());
                      ASSERT_EQ(connection.Status(), 0);
                      TRedodid r;
                      EG_RECORD h = Booking(0, d1, d2, "Cupo Otro Puesto");
                      h.Agencia = kAgencia;
                      h.Cupo = 1;
                      r.LoadEgRecord(h);
                      for (uint16_t d : {d1, d2}) {
                          ED_RECORD day{};
                          day.Fecha = d;
                          day.Personas = 2;
                          if (d == d1) day.Conceptos[0] = ConceptSlot{1, 1, 8000, 0, 0};
                          ASSERT_TRUE(r.PutEdRecord(0, day));
                      }
                      ready = true;
                      savedOk = r.Save();
                      saved = true;
                  });
                  while (!ready) std::this_thread::yield();
                  std::this_thread::sleep_for(std::chrono::milliseconds(300));
                  EXPECT_FALSE(saved) << "the save went past the agency's lock";
              }),
              0);
    ASSERT_TRUE(other.joinable());
    other.join();
    EXPECT_TRUE(savedOk);
    ExpectNiveles(NocheDe(d1), {Nivel(d1 - 3, {{1, 5}}, {{1, 1}})});
}

// A night changed at another workstation without the lock fails the agency's group: nothing of it
// is written and the task stops with the stale record's message.
TEST_P(CuposRebuildStoresTest, ANightChangedElsewhereWithoutTheLockStopsTheTaskWithNothingOfTheAgencyWritten)
{
    Entrada(d1, d2, 3, 1, {{1, 5}});
    Noche(d1, {Nivel(d1 - 30, {{1, 1}})});
    std::vector<CQ_RECORD> before;
    const int rc = Rebuild([&](int16_t, const char* step) {
        if (std::string(step) != "grupo") return;
        TDbIndex& theirs = SecondWorkstation().DbCatalog().Index("CQAGFE");
        theirs.Clear();
        theirs.Rec<CQ_RECORD>().Agencia = kAgencia;
        theirs.Rec<CQ_RECORD>().Noche = d1;
        ASSERT_TRUE(theirs.Find());
        theirs.Rec<CQ_RECORD>().Niveles[0].Reservadas[0] = 2;
        ASSERT_TRUE(theirs.Update());
        before = Noches();
    });
    EXPECT_EQ(rc, recordstore::kChanged);
    const std::vector<CQ_RECORD> after = Noches();
    ASSERT_EQ(after.size(), before.size());  // d2 not added
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(CQ_RECORD)), 0);
    EXPECT_THAT(Messages(), Contains(HasSubstr("modificado en otro puesto")));
}

// Damaged periods: the one just before a sound one of its agency ends the day before it; one whose
// agency has release entries takes their dates; one with neither goes.
TEST_F(CuposRebuildTest, DamagedPeriodsAreCompletedFromTheirNeighbourOrTheirEntriesOrDeleted)
{
    Periodo(5, Day(1, 2, 2027), 0);
    Periodo(5, Day(1, 3, 2027), Day(31, 3, 2027));
    Periodo(6, 0, 0);
    Entrada(Day(1, 5, 2027), Day(31, 5, 2027), 3, 1, {{1, 1}}, 6);
    Entrada(Day(1, 6, 2027), Day(30, 6, 2027), 3, 1, {{1, 1}}, 6);
    Periodo(8, 0, 0);
    CountedRecoverProgress progress;
    ASSERT_EQ(CorregirPeriodos(progress), 0);
    const std::vector<CG_RECORD> periodos = StoredInKeyOrder<CG_RECORD>("CGAGFE");
    ASSERT_EQ(periodos.size(), 3u);
    EXPECT_EQ(+periodos[0].Agencia, 5);
    EXPECT_EQ(+periodos[0].Desde, Day(1, 2, 2027));
    EXPECT_EQ(+periodos[0].Hasta, Day(28, 2, 2027));
    EXPECT_EQ(+periodos[1].Hasta, Day(31, 3, 2027));
    EXPECT_EQ(+periodos[2].Agencia, 6);
    EXPECT_EQ(+periodos[2].Desde, Day(1, 5, 2027));
    EXPECT_EQ(+periodos[2].Hasta, Day(30, 6, 2027));
    EXPECT_EQ(progress.steps_, 4);
    for (const char* line :
         {"Cg, agencia 5 tiene cupo erroneo", "Cg, agencia 6 tiene cupo erroneo", "Cg, agencia 8 tiene cupo erroneo",
          "Fechas cambiados a  01-02-27 28-02-27", "Fechas cambiados a  01-05-27 30-06-27"})
        EXPECT_THAT(LogLines(), Contains(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Stores, CuposRebuildStoresTest,
                         ::testing::Values(FrontOfficeTest::Store::Embedded, FrontOfficeTest::Store::Postgres),
                         [](const auto& info) { return FrontOfficeTest::StoreName(info.param); });

}  // namespace
