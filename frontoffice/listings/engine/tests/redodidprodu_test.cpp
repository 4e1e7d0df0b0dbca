#include "frontoffice/listings/engine/redodidprodu.h"

#include <cstdint>
#include <numeric>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/descuent.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using ::testing::ElementsAre;

// Bookings valued by the production calculator: room type 1 (capacity 2) in rooms 101 to 103;
// CONTA 1, 2 and 3 put room type 1 into groups 2, 4 and 5 and breakfast into group 3, CONTA 5 the
// halls (concept 221) into group 7; discount 1 is 3 nights for 2; VAT class 4 is 16 %.
class ProduccionTest : public ListingTest {
protected:
    static constexpr int32_t kOferta = 1;

    void SetUp() override
    {
        ListingTest::SetUp();
        AddTipoHabitacion(1, 2);
        AddTipoHabitacion(2, 4);
        for (int32_t hab : {101, 102, 103}) AddHabitacion(hab, 1);
        const int32_t grupoHabitacion[] = {0, 2, 4, 5};
        for (int32_t clave : {1, 2, 3}) {
            CO_RECORD co{};
            co.Numero = clave;
            co.Plazas[0] = CoPlaza{1, grupoHabitacion[clave], {}};
            co.Plazas[1] = CoPlaza{51, 3, {}};
            co.Plazas[2] = CoPlaza{62, 6, {}};
            StoreTableRecord("CONTA", co);
        }
        CO_RECORD salones{};
        salones.Numero = 5;
        salones.Plazas[0] = CoPlaza{210, 9, {}};
        salones.Plazas[1] = CoPlaza{221, 7, {}};
        StoreTableRecord("CONTA", salones);
        DS_RECORD ds{};
        ds.Numero = kOferta;
        ds.Noches = 3;
        ds.NochesFacturadas = 2;
        StoreTableRecord("DESCUENT", ds);
        TSyncTable& tiva = SyncCatalog().Table("TIVA");
        ASSERT_TRUE(tiva.Find(1));
        tiva.Rec<TV_RECORD>().Porcentaje[3] = 16;
        ASSERT_EQ(tiva.Update(), 0);
    }

    // A day of a booking: rooms of type 1 at `precio`, persons, and further slots.
    static ED_RECORD DiaProd(uint16_t fecha, int16_t personas, int32_t precio, std::initializer_list<ConceptSlot> otros = {})
    {
        ED_RECORD d{};
        d.Fecha = fecha;
        d.Personas = personas;
        int n = 0;
        d.Conceptos[n++] = ConceptSlot{1, 1, precio, 0, 0};
        for (const ConceptSlot& s : otros) d.Conceptos[n++] = s;
        return d;
    }
    // A booking of one room from llegada for `noches` nights, every day as DiaProd makes it.
    int32_t Estancia(uint16_t llegada, int noches, int32_t oferta = 0, int16_t personas = 2, int32_t precio = 10000,
                     std::initializer_list<ConceptSlot> otros = {}, char tarifa = 'P')
    {
        EG_RECORD h = Booking(0, llegada, static_cast<uint16_t>(llegada + noches));
        h.Oferta = oferta;
        h.TipoTarifa = tarifa;
        std::vector<ED_RECORD> dias;
        for (int i = 0; i <= noches; ++i) dias.push_back(DiaProd(static_cast<uint16_t>(llegada + i), personas, precio, otros));
        return SaveBooking(h, dias);
    }
    static std::vector<int32_t> Habitaciones(const TRedodidProdu& p, uint16_t desde, int dias)
    {
        std::vector<int32_t> v;
        for (int i = 0; i < dias; ++i) v.push_back(p.HabitacionesDia(static_cast<uint16_t>(desde + i)));
        return v;
    }
};

// The stay-pay offer: valued day by day and spread after 27-08-2004, prorated on or before it.
TEST_F(ProduccionTest, AnOfferIsSpreadAfterTheCutDateAndProratedBeforeIt)
{
    struct Caso {
        uint16_t llegada;
        std::vector<int32_t> noches;
    };
    for (const Caso& c : {Caso{Day(10, 10, 2026), {6666, 6667, 6667, 0}}, Caso{Day(28, 8, 2004), {6666, 6667, 6667, 0}},
                          Caso{Day(27, 8, 2004), {6667, 6667, 6667, 0}}, Caso{Day(1, 3, 2004), {6667, 6667, 6667, 0}}}) {
        SCOPED_TRACE(c.llegada);
        const int32_t loc = Estancia(c.llegada, 3, kOferta);
        ASSERT_NE(loc, 0);
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(loc), 0);
        p.FSinFacturado = true;
        p.Calculate();
        EXPECT_EQ(p.FDias, 4);
        EXPECT_EQ(Habitaciones(p, c.llegada, 4), c.noches);
        const int32_t total = std::accumulate(c.noches.begin(), c.noches.end(), 0);
        EXPECT_EQ(p.FProducidoConcepto[4], total);  // CONTA 2: an individual booking
        EXPECT_EQ(p.FProducido, total);
        EXPECT_EQ(p.TotalDia(c.llegada + 1u), c.noches[1]);
        EXPECT_EQ(p.ServiciosDia(c.llegada + 1u), 0);
    }
}

// One child at 50 % in a room of capacity 2 takes half his share off the room price; in a
// group booking the child's place is valued at its own discounted price.
TEST_F(ProduccionTest, ADiscountedChildReducesTheRoomByHisShare)
{
    const uint16_t llegada = Day(10, 10, 2026);
    const int32_t loc = Estancia(llegada, 2, 0, 3, 10000, {ConceptSlot{56, 1, 50, 0, 0}});
    ASSERT_NE(loc, 0);
    TRedodidProdu p;
    ASSERT_EQ(p.SetRedodid(loc), 0);
    p.FSinFacturado = true;
    p.Calculate();
    EXPECT_EQ(Habitaciones(p, llegada, 3), (std::vector<int32_t>{7500, 7500, 0}));
    EXPECT_EQ(p.FProducido, 15000);
}
