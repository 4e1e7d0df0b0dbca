// Tasks 4, 5 and 10 started from their buttons of the recovery form, on data the booking model and
// the reception's allotment rewrite wrote: what they wrote is already in line, so nothing changes.
#include "frontoffice/audit/windows/bookingthreads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frontoffice/audit/windows/tests/recovertasktest.h"
#include "frontoffice/booking/updatecupos.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/testkit/countingengine.h"

namespace {

class BookingThreadsTest : public RecoverTaskTest {
protected:
    static constexpr int kUsarCupos = 54;
    static constexpr int16_t kAgencia = 7;

    void SetUp() override
    {
        RecoverTaskTest::SetUp();
        RegisterBookingRepairTasks();
        SetOption(kUsarCupos, true);
    }
    // A contract of five nights from d written by the reception's rewrite, its entries given in
    // an order it sorts again (release days 2, 14 and 7).
    static void Contract(uint16_t d)
    {
        CG_RECORD cg{};
        cg.Agencia = kAgencia;
        cg.Desde = d;
        cg.Hasta = static_cast<uint16_t>(d + 4);
        TUpdateCupos contrato;
        ASSERT_EQ(contrato.SetCgRecord(CG_RECORD{}, cg), 0);
        TUpdateCupos u;
        const int16_t dias[] = {2, 14, 7};
        for (int nivel = 1; nivel <= 3; ++nivel) {
            CP_RECORD vacia{};
            vacia.Agencia = kAgencia;
            vacia.Desde = cg.Desde;
            vacia.Hasta = cg.Hasta;
            vacia.Nivel = static_cast<int16_t>(nivel);
            CP_RECORD entrada = vacia;
            entrada.Dias = dias[nivel - 1];
            entrada.Habitaciones[0] = static_cast<int16_t>(nivel + 1);
            ASSERT_EQ(u.SetRelease(vacia, entrada), 0);
        }
        ASSERT_EQ(u.SaveDias(), 0);
    }
};

TEST_F(BookingThreadsTest, WhatTheModelAndTheReceptionWroteIsLeftAsItIs)
{
    const uint16_t d = Day(20, 12, 2026);
    Contract(d);
    {  // an allotment booking of two nights, saved through the booking model
        TRedodid r;
        EG_RECORD h = Booking(0, d, static_cast<uint16_t>(d + 2), "Cupo Agencia");
        h.Agencia = kAgencia;
        h.Cupo = 1;
        r.LoadEgRecord(h);
        for (uint16_t f = d; f <= d + 2; ++f) {
            ED_RECORD day{};
            day.Fecha = f;
            day.Personas = 2;
            if (f < d + 2) day.Conceptos[0] = ConceptSlot{1, 1, 8000, 0, 0};
            ASSERT_TRUE(r.PutEdRecord(0, day));
        }
        ASSERT_TRUE(r.Save());
    }
    const std::vector<CQ_RECORD> noches = StoredInKeyOrder<CQ_RECORD>("CQAGFE");
    ASSERT_EQ(noches.size(), 5u);
    ASSERT_NE(+noches[0].Niveles[2].Liberacion, 0);
    const size_t cabeceras = StoredInKeyOrder<EG_RECORD>("EGRE").size();
    EngineCounts().Reset();
    Run(10);
    Run(4);
    EXPECT_TRUE(EngineCounts().Writes("CUPODET").empty());
    EXPECT_TRUE(EngineCounts().Writes("ENGRUPO").empty());
    const std::vector<CQ_RECORD> after = StoredInKeyOrder<CQ_RECORD>("CQAGFE");
    ASSERT_EQ(after.size(), noches.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(std::memcmp(&after[i], &noches[i], sizeof(CQ_RECORD)), 0) << i;
    EXPECT_EQ(StoredInKeyOrder<EG_RECORD>("EGRE").size(), cabeceras);

    Run(5);
    std::vector<ED_RECORD> salida;  // the departing guest's last day: no room, the stay's persons
    for (const ED_RECORD& e : StoredInKeyOrder<ED_RECORD>("EDREFE"))
        if (e.Localizador == kSalida && e.Fecha == kNew) salida.push_back(e);
    ASSERT_EQ(salida.size(), 1u);
    EXPECT_EQ(+salida[0].TipoDia, 3);
    EXPECT_EQ(+salida[0].Personas, 2);
    EXPECT_EQ(+salida[0].Conceptos[0].Codigo, 0);
}

}  // namespace
