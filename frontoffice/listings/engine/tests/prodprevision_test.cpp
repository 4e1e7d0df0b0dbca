// The distribution statistics: the board of each night from the meals booked and the room types'
// capacity, the nights counted, VIP persons and voucher-book rooms, and the printed days.
#include "frontoffice/listings/engine/prodprevision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/listings/engine/tests/statprodutest.h"
#include "libraries/settings/codepage.h"

namespace {

// Room type 1 for 2 persons and type 3 of capacity 0; agency 40 works with voucher books.
class DistribucionTest : public StatProduTest {
protected:
    void SetUp() override
    {
        StatProduTest::SetUp();
        StatProduHotel(10);
        HT_RECORD ht{};
        ht.Numero = 3;
        ht.Unidades = 2;
        StoreTableRecord("HATIPO", ht);
        AddAgencia(10, "Viajes");
        AddAgencia(40, "Talonario", "", 1);
    }
    // A booking whose nights carry the room and `noche`, and whose mornings after a night (the
    // departure day too) carry `manana`.
    int32_t DistReserva(int16_t agencia, uint16_t llegada, uint16_t salida, int16_t personas, ConceptSlot habitacion,
                        const std::vector<ConceptSlot>& noche, const std::vector<ConceptSlot>& manana, uint8_t vip = 0)
    {
        EG_RECORD h = Booking(0, llegada, salida);
        h.Agencia = agencia;
        h.Vip = vip;
        std::vector<ED_RECORD> dias;
        for (uint32_t f = llegada; f <= salida; ++f) {
            ED_RECORD d{};
            d.Fecha = static_cast<uint16_t>(f);
            d.Personas = personas;
            std::vector<ConceptSlot> slots;
            if (f < salida) {
                slots.push_back(habitacion);
                slots.insert(slots.end(), noche.begin(), noche.end());
            }
            if (f > llegada) slots.insert(slots.end(), manana.begin(), manana.end());
            for (size_t i = 0; i < slots.size() && i < 15; ++i) d.Conceptos[i] = slots[i];
            dias.push_back(d);
        }
        const int32_t loc = SaveBooking(h, dias);
        EXPECT_NE(loc, 0);
        return loc;
    }
    static std::vector<int32_t> DistCuentas(const DistributionDay& d)
    {
        return {d.Alojamiento, d.AlojamientoDesayuno, d.MediaPension, d.PensionCompleta, d.Habitaciones,
                d.Personas,    d.Talonario,           d.Vip};
    }
};

constexpr ConceptSlot kDoble{1, 1, 10000, 0, 0};

}  // namespace

// Two nights of 2 persons in one room: room only, bed and breakfast, half board, full board.
TEST_F(DistribucionTest, EachNightsBoardFollowsTheMealsAndTheCapacity)
{
    struct Case {
        const char* what;
        ConceptSlot habitacion;
        std::vector<ConceptSlot> noche, manana;
        std::vector<int32_t> cuentas;  // room only, A + D, MP, PC, rooms, persons, voucher, VIP
    };
    const Case cases[] = {
        {"breakfast the following mornings", kDoble, {}, {{51, 2, 500, 0, 0}}, {0, 1, 0, 0, 1, 2, 0, 0}},
        {"lunch and dinner paired", kDoble, {{52, 2, 0, 0, 0}, {53, 2, 0, 0, 0}}, {{51, 2, 500, 0, 0}}, {0, 0, 0, 1, 1, 2, 0, 0}},
        {"lunch 2, dinner 1", kDoble, {{52, 2, 0, 0, 0}, {53, 1, 0, 0, 0}}, {{51, 2, 500, 0, 0}}, {1, 0, 0, 0, 1, 2, 0, 0}},
        {"half board without breakfast", kDoble, {{54, 2, 0, 0, 0}}, {}, {0, 0, 1, 0, 1, 2, 0, 0}},
        {"capacity 0", {3, 2, 5000, 0, 0}, {}, {}, {0, 0, 0, 2, 2, 2, 0, 0}},
    };
    int mes = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t llegada = Day(10, mes++, 2027);
        DistReserva(10, llegada, static_cast<uint16_t>(llegada + 2), 2, c.habitacion, c.noche, c.manana);
        TProdPrevisionList l;
        l.DesdeFecha = llegada;
        l.HastaFecha = static_cast<uint16_t>(llegada + 2);
        RunPrinted(l);
        ASSERT_EQ(l.Dias().size(), 3u);
        EXPECT_EQ(DistCuentas(l.Dias()[0]), c.cuentas);
        EXPECT_EQ(DistCuentas(l.Dias()[1]), c.cuentas);
        EXPECT_EQ(DistCuentas(l.Dias()[2]), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0}));  // the departure night
    }
}

// Before the period: from its first day; same-day and leaving on the first day: nothing; VIP
// persons and voucher-book rooms; a day without rooms prints its zeros; the file's lines.
TEST_F(DistribucionTest, CountsTheNightsInThePeriodAndPrintsEveryDay)
{
    DistReserva(40, Day(8, 3, 2027), Day(12, 3, 2027), 3, kDoble, {}, {}, 1);  // VIP, voucher books
    DistReserva(10, Day(9, 3, 2027), Day(10, 3, 2027), 2, kDoble, {}, {});     // leaves on the first day
    DistReserva(10, Day(11, 3, 2027), Day(11, 3, 2027), 2, kDoble, {}, {});    // same day
    TProdPrevisionList l;
    l.SetListing(kListadoDistribucion);
    l.DesdeFecha = Day(10, 3, 2027);
    l.HastaFecha = Day(13, 3, 2027);
    EXPECT_EQ(
        ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))),
        (std::vector<std::string>{"Fecha|Aloj.|A + D|MP|PC|Hab.|Pers|Talonario|VIP", "10-03-2027|1|0|0|0|1|3|1|3",
                                  "11-03-2027|1|0|0|0|1|3|1|3", "12-03-2027|0|0|0|0|0|0|0|0", "13-03-2027|0|0|0|0|0|0|0|0"}));

    TProdPrevisionList vacio;
    vacio.DesdeFecha = Day(13, 3, 2027);
    vacio.HastaFecha = Day(10, 3, 2027);
    EXPECT_TRUE(RunPrinted(vacio).empty());
    EXPECT_TRUE(vacio.Dias().empty());
}
