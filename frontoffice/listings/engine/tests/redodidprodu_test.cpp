#include "frontoffice/listings/engine/redodidprodu.h"

#include <cstdint>
#include <cstring>
#include <numeric>
#include <thread>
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
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/amounts.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/testkit/countingengine.h"

using ::testing::ElementsAre;

// Bookings valued by the production calculator: room type 1 (capacity 2) in rooms 101 to 103;
// CONTA 1, 2 and 3 put room type 1 into groups 2, 4 and 5 and breakfast into group 3, CONTA 5 the
// halls (concept 221) into group 7; discount 1 is 3 nights for 2; VAT class 4 is 16 %.
class RedodidProduTest : public ListingTest {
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

    // A booking from llegada for `noches` nights whose every day holds these persons and slots.
    int32_t Guardar(uint16_t llegada, int noches, int16_t personas, const std::vector<ConceptSlot>& slots, int32_t oferta = 0,
                    char tarifa = 'P')
    {
        EG_RECORD h = Booking(0, llegada, static_cast<uint16_t>(llegada + noches));
        h.Oferta = oferta;
        h.TipoTarifa = tarifa;
        ED_RECORD d{};
        d.Personas = personas;
        for (size_t i = 0; i < slots.size(); ++i) d.Conceptos[i] = slots[i];
        std::vector<ED_RECORD> dias;
        for (int i = 0; i <= noches; ++i) {
            d.Fecha = static_cast<uint16_t>(llegada + i);
            dias.push_back(d);
        }
        return SaveBooking(h, dias);
    }
    // A booking of one room of type 1 at `precio` a night, with further slots every day.
    int32_t Estancia(uint16_t llegada, int noches, int32_t oferta = 0, int16_t personas = 2, int32_t precio = 10000,
                     std::initializer_list<ConceptSlot> otros = {}, char tarifa = 'P')
    {
        std::vector<ConceptSlot> slots{ConceptSlot{1, 1, precio, 0, 0}};
        slots.insert(slots.end(), otros);
        return Guardar(llegada, noches, personas, slots, oferta, tarifa);
    }
    static std::vector<int32_t> Habitaciones(const TRedodidProdu& p, uint16_t desde, int dias)
    {
        std::vector<int32_t> v;
        for (int i = 0; i < dias; ++i) v.push_back(p.HabitacionesDia(static_cast<uint16_t>(desde + i)));
        return v;
    }
};

// The stay-pay offer: valued day by day and spread after 27-08-2004, prorated on or before it.
TEST_F(RedodidProduTest, AnOfferIsSpreadAfterTheCutDateAndProratedBeforeIt)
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
        ASSERT_EQ(p.Calculate(), 0);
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
TEST_F(RedodidProduTest, ADiscountedChildReducesTheRoomByHisShare)
{
    const uint16_t llegada = Day(10, 10, 2026);
    const int32_t loc = Estancia(llegada, 2, 0, 3, 10000, {ConceptSlot{56, 1, 50, 0, 0}});
    ASSERT_NE(loc, 0);
    TRedodidProdu p;
    ASSERT_EQ(p.SetRedodid(loc), 0);
    p.FSinFacturado = true;
    ASSERT_EQ(p.Calculate(), 0);
    EXPECT_EQ(Habitaciones(p, llegada, 3), (std::vector<int32_t>{7500, 7500, 0}));
    EXPECT_EQ(p.FProducido, 15000);
}

// Extras net of VAT to their day and their account, or to the account's production group; an
// account without a group is told once per extra and books to group 1; a missing account books
// only to the day.
class RedodidProduExtrasTest : public RedodidProduTest {
protected:
    void SetUp() override
    {
        RedodidProduTest::SetUp();
        CE_RECORD minibar{};
        minibar.Numero = 5;
        (void)minibar.Descripcion.SetText("Minibar");
        minibar.IvaIncluido = 1;
        minibar.ClaseIva = 4;
        minibar.Cuenta = 6;
        StoreTableRecord("CEXTRA", minibar);
        CE_RECORD lavanderia{};
        lavanderia.Numero = 8;
        (void)lavanderia.Descripcion.SetText("Lavandería");
        StoreTableRecord("CEXTRA", lavanderia);
        loc_ = Estancia(llegada_, 2);
        ASSERT_NE(loc_, 0);
        AddExtra(5, 1160, llegada_ + 1u, 0);
        AddExtra(5, 1160, llegada_, 2600001);
        AddExtra(8, 250, llegada_, 0);
        AddExtra(8, 250, llegada_ + 1u, 0);
        AddExtra(99, 700, llegada_, 0);
        AddExtra(5, 0, llegada_, 0);  // annulled
    }
    void AddExtra(int32_t cuenta, int32_t importe, uint32_t fecha, int32_t factura)
    {
        OwnCursor ix("FXREFE");
        ix->Clear();
        FX_RECORD& x = ix->Rec<FX_RECORD>();
        x.Estado = ' ';
        x.FX_LOCALIZADOR = loc_;
        x.FX_FECHA = static_cast<uint16_t>(fecha);
        x.FX_CUENTA = cuenta;
        x.FX_IMPORTE = importe;
        x.FX_FACTURA = factura;
        ASSERT_TRUE(ix->Add());
    }

    const uint16_t llegada_ = Day(10, 10, 2026);
    int32_t loc_ = 0;
};

TEST_F(RedodidProduExtrasTest, ExtrasBookToTheirDayAndTheirAccountOrTheirGroup)
{
    const std::string aviso = "Cuenta de extra 8 Lavandería\r\nno tiene cuenta contable asociada";
    struct Caso {
        bool porConcepto, desdeFacturas;
        int32_t cuenta5, cuenta8, cuenta1, facturadoCuenta5, grupo6, grupo1, facturadoGrupo6;
        std::vector<std::string> avisos;
    };
    for (const Caso& c : {Caso{false, false, 2000, 500, 0, 1000, 0, 0, 0, {}}, Caso{false, true, 2000, 500, 0, 0, 0, 0, 0, {}},
                          Caso{true, false, 0, 0, 0, 0, 2000, 500, 1000, {aviso, aviso}},
                          Caso{true, true, 0, 0, 0, 0, 2000, 500, 0, {aviso, aviso}}}) {
        SCOPED_TRACE(testing::Message() << c.porConcepto << c.desdeFacturas);
        ClearMessages();
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(loc_), 0);
        p.FSinFacturado = true;
        p.FExtrasPorConcepto = c.porConcepto;
        p.FDesdeFacturas = c.desdeFacturas;
        ASSERT_EQ(p.Calculate(), 0);
        EXPECT_EQ(p.TotalDia(llegada_), 10000 + 1000 + 250 + 700);
        EXPECT_EQ(p.TotalDia(llegada_ + 1u), 10000 + 1000 + 250);
        EXPECT_EQ(p.HabitacionesDia(llegada_), 10000);
        EXPECT_EQ(p.ServiciosDia(llegada_), 0);
        EXPECT_EQ(p.FProducidoCuenta[5], c.cuenta5);
        EXPECT_EQ(p.FProducidoCuenta[8], c.cuenta8);
        EXPECT_EQ(p.FProducidoCuenta[1], c.cuenta1);
        EXPECT_EQ(p.FFacturadoCuenta[5], c.facturadoCuenta5);
        EXPECT_EQ(p.FProducidoConcepto[6], c.grupo6);
        EXPECT_EQ(p.FProducidoConcepto[1], c.grupo1);
        EXPECT_EQ(p.FFacturadoConcepto[6], c.facturadoGrupo6);
        EXPECT_EQ(p.FProducidoConcepto[4], 20000);
        EXPECT_EQ(p.FProducido, 20000 + 2500);
        EXPECT_EQ(p.FFacturado, c.facturadoCuenta5 + c.facturadoGrupo6);
        EXPECT_EQ(Messages(), c.avisos);
    }
}

// Invoiced amounts: the booking's invoices by their group bytes (0 skipped, past 20 to group 1),
// or the stored billing days of the whole stay, whatever the period.
TEST_F(RedodidProduExtrasTest, InvoicedAmountsComeFromTheInvoicesOrTheStoredBillingDays)
{
    FA_RECORD fa = Invoice(2600001, 'C', llegada_ + 2u, 1000, loc_);
    fa.Tipos[0] = FaTipo{0, 999};
    fa.Tipos[1] = FaTipo{25, 300};
    fa.Tipos[2] = FaTipo{3, 200};
    fa.Tipos[3] = FaTipo{7, 150};
    ASSERT_NE(Add(fa), 0);
    FA_RECORD otra = Invoice(2600002, 'C', llegada_, 1000, loc_ + 1);
    otra.Tipos[0] = FaTipo{3, 5000};
    ASSERT_NE(Add(otra), 0);
    {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc_), 0);
        ASSERT_TRUE(r.BuildFbRecords(true));
        ASSERT_EQ(r.SaveFbRecords(), 0);
    }

    TRedodidProdu p;
    ASSERT_EQ(p.SetRedodid(loc_), 0);
    p.FIncluirExtras = false;
    p.FDesdeFacturas = true;
    ASSERT_EQ(p.Calculate(), 0);
    EXPECT_EQ(p.FFacturadoConcepto[1], 300);
    EXPECT_EQ(p.FFacturadoConcepto[3], 200);
    EXPECT_EQ(p.FFacturadoConcepto[7], 150);
    EXPECT_EQ(p.FFacturado, 650);

    p.FDesdeFacturas = false;
    p.FDesde = p.FHasta = llegada_ + 1u;
    ASSERT_EQ(p.Calculate(), 0);
    EXPECT_EQ(p.FDias, 1);
    EXPECT_EQ(p.FProducido, 10000);
    EXPECT_EQ(p.TotalDia(llegada_ + 1u), 10000);
    EXPECT_EQ(p.TotalDia(llegada_), 0);
    EXPECT_EQ(p.FFacturadoConcepto[4], 20000);
    EXPECT_EQ(p.FFacturado, 20000);
}

// The CONTA record of the stay: 3 for a same-day booking, 2 for kind 'P', 1 for any other.
TEST_F(RedodidProduTest, TheStayKindChoosesTheAccountingRecord)
{
    struct Caso {
        int noches;
        char tarifa;
        int32_t clave, grupo, importe;
    };
    const uint16_t llegada = Day(10, 10, 2026);
    int n = 0;
    for (const Caso& c : {Caso{0, 'P', 3, 6, 3000}, Caso{1, 'P', 2, 4, 10000}, Caso{1, 'T', 1, 2, 10000}}) {
        SCOPED_TRACE(c.clave);
        const int32_t loc = Estancia(static_cast<uint16_t>(llegada + 10 * n++), c.noches, 0, 2, 10000,
                                     {ConceptSlot{62, c.noches == 0 ? int16_t{2} : int16_t{0}, 1500, 0, 0}}, c.tarifa);
        ASSERT_NE(loc, 0);
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(loc), 0);
        p.FSinFacturado = true;
        ASSERT_EQ(p.Calculate(), 0);
        EXPECT_EQ(p.FClaveConta, c.clave);
        EXPECT_EQ(+p.FConta.Numero, c.clave);
        EXPECT_EQ(p.FProducidoConcepto[c.grupo], c.importe);
        EXPECT_EQ(p.FProducido, c.importe);
    }
}

// A hall booking: hall amounts and hall extras with a quantity go to the group of concept 221 of
// CONTA 5, whatever the period, and no day gets a value.
TEST_F(RedodidProduTest, AHallBookingBooksItsHallsToTheGroupOfConcept221)
{
    const uint16_t dia = Day(20, 10, 2026);
    EG_RECORD h = Booking(900, dia, dia);
    h.Salon = 1;
    ASSERT_NE(Add(h), 0);
    {
        OwnCursor sr("SRREFE");
        sr->Clear();
        SR_RECORD& s = sr->Rec<SR_RECORD>();
        s.Estado = ' ';
        s.Localizador = 900;
        s.Fecha = dia;
        s.Personas = 30;
        s.Salones[0].Salon = 3;
        s.Salones[0].Precio = 40000;
        s.Salones[1].Salon = 4;
        ASSERT_TRUE(sr->Add());
    }
    auto extras = [&](int32_t salon, std::initializer_list<SxItem> items) {
        OwnCursor sx("SXREFE");
        sx->Clear();
        SX_RECORD& x = sx->Rec<SX_RECORD>();
        x.Estado = ' ';
        x.Localizador = 900;
        x.Fecha = dia;
        x.Sesion = 1;
        x.Salon = salon;
        int i = 0;
        for (const SxItem& it : items) x.Items[i++] = it;
        ASSERT_TRUE(sx->Add());
    };
    extras(3, {SxItem{11, 2, 0, 3000, {}}, SxItem{12, 0, 500, 800, {}}});
    extras(4, {SxItem{13, 1, 100, 100, {}}});
    extras(5, {SxItem{14, 1, 100, 7000, {}}});  // a hall the booking does not hold

    TRedodidProdu p;
    ASSERT_EQ(p.SetRedodid(900), 0);
    ASSERT_EQ(p.Calculate(), 0);
    EXPECT_EQ(+p.FConta.Numero, 5);
    EXPECT_EQ(p.FProducidoConcepto[7], 43100);
    EXPECT_EQ(p.FProducido, 43100);
    EXPECT_EQ(p.FFacturado, 0);
    EXPECT_EQ(p.TotalDia(dia), 0);
}

// Breakfasts reach their own daily array only with FDesayunosAparte.
TEST_F(RedodidProduTest, BreakfastsGoToTheirOwnDailyArrayWhenAsked)
{
    const uint16_t llegada = Day(10, 10, 2026);
    const int32_t loc = Estancia(llegada, 2, 0, 2, 10000, {ConceptSlot{51, 2, 900, 0, 0}});
    ASSERT_NE(loc, 0);
    for (bool aparte : {false, true}) {
        SCOPED_TRACE(aparte);
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(loc), 0);
        p.FSinFacturado = true;
        p.FDesayunosAparte = aparte;
        ASSERT_EQ(p.Calculate(), 0);
        int32_t desayunos = 0, servicios = 0, total = 0;
        for (uint32_t d = llegada; d <= llegada + 2u; ++d) {
            desayunos += p.DesayunosDia(static_cast<uint16_t>(d));
            servicios += p.ServiciosDia(static_cast<uint16_t>(d));
            total += p.TotalDia(static_cast<uint16_t>(d));
        }
        EXPECT_EQ(aparte ? desayunos : servicios, p.FProducidoConcepto[3]);
        EXPECT_EQ(aparte ? servicios : desayunos, 0);
        EXPECT_GE(p.FProducidoConcepto[3], 3600);
        EXPECT_EQ(total, 20000 + p.FProducidoConcepto[3]);
    }
}

// The cases left open compute nothing or value the stay plainly, without a crash.
TEST_F(RedodidProduTest, OpenCasesComputeNothingOrTheStayWithoutOffer)
{
    AddTipoHabitacion(3, 0);
    DS_RECORD sinNoches{};
    sinNoches.Numero = 2;
    sinNoches.NochesFacturadas = 2;
    StoreTableRecord("DESCUENT", sinNoches);
    const uint16_t llegada = Day(10, 10, 2026), antes = Day(10, 8, 2004);

    struct Caso {
        const char* nombre;
        uint16_t llegada;
        int32_t oferta;
        uint16_t desde, hasta;
        int32_t producido, noche;
    };
    for (const Caso& c : {Caso{"hasta 0", llegada, 0, static_cast<uint16_t>(llegada + 1), 0, 0, 0},
                          Caso{"hasta antes de la llegada", llegada, 0, 0, static_cast<uint16_t>(llegada - 1), 0, 0},
                          Caso{"oferta de 0 noches", llegada, 2, 0, 0, 20000, 10000},
                          Caso{"oferta de 0 noches antes del corte", antes, 2, 0, 0, 20000, 10000},
                          Caso{"oferta sin registro", llegada, 44, 0, 0, 20000, 10000},
                          Caso{"oferta sin registro antes del corte", antes, 44, 0, 0, 20000, 10000}}) {
        SCOPED_TRACE(c.nombre);
        const int32_t loc = Estancia(c.llegada, 2, c.oferta);
        ASSERT_NE(loc, 0);
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(loc), 0);
        p.FSinFacturado = true;
        p.FDesde = c.desde;
        p.FHasta = c.hasta;
        EXPECT_EQ(p.TotalDia(c.llegada), 0);  // before any Calculate
        ASSERT_EQ(p.Calculate(), 0);
        EXPECT_EQ(p.FProducido, c.producido);
        EXPECT_EQ(p.HabitacionesDia(c.llegada + 1u), c.noche);
        EXPECT_EQ(p.TotalDia(c.llegada - 1u), 0);
        EXPECT_EQ(p.TotalDia(c.llegada + 3u), 0);
    }

    // A room type of capacity 0 takes nothing off for a discounted child.
    const int32_t loc = Guardar(llegada, 1, 3, {ConceptSlot{3, 1, 10000, 0, 0}, ConceptSlot{56, 1, 50, 0, 0}});
    ASSERT_NE(loc, 0);
    TRedodidProdu p;
    ASSERT_EQ(p.SetRedodid(loc), 0);
    p.FSinFacturado = true;
    ASSERT_EQ(p.Calculate(), 0);
    EXPECT_EQ(p.HabitacionesDia(llegada), 10000);
    EXPECT_EQ(p.FProducido, 10000);
}

// One room of a booking of two: its order among the rooms by persons, its type and persons, and
// the value of that one room; the booking's stored days stay as they were and nothing is written.
class RedodidProduHabitacionTest : public RedodidProduTest {
protected:
    void SetUp() override
    {
        RedodidProduTest::SetUp();
        loc_ = Guardar(llegada_, 2, 5, {ConceptSlot{1, 2, 10000, 0, 0}, ConceptSlot{56, 1, 50, 0, 0}});
        ASSERT_NE(loc_, 0);
    }
    void Ocupar(int32_t hab, int16_t personas)
    {
        TSyncTable& rack = SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(rack.Find(hab));
        rack.Rec<HR_RECORD>().HR_LOCALIZADOR = loc_;
        rack.Rec<HR_RECORD>().HR_PERSONAS = personas;
        ASSERT_EQ(rack.Update(), 0);
    }

    const uint16_t llegada_ = Day(13, 12, 2026);  // the business date is its second day
    int32_t loc_ = 0;
};

TEST_F(RedodidProduHabitacionTest, TheFilteredRoomIsValuedWithItsOwnPersonsAndOrder)
{
    struct Caso {
        int16_t personas101, personas102;
        int32_t habitacion, orden, personas, producido;
    };
    for (const Caso& c : {Caso{3, 2, 101, 1, 3, 15000}, Caso{3, 2, 102, 2, 2, 20000}, Caso{2, 2, 101, 2, 2, 20000},
                          Caso{2, 2, 102, 1, 2, 15000}}) {
        SCOPED_TRACE(testing::Message() << c.personas101 << "/" << c.personas102 << " " << c.habitacion);
        Ocupar(101, c.personas101);
        Ocupar(102, c.personas102);
        const std::vector<ED_RECORD> antes = StoredInKeyOrder<ED_RECORD>("EDREFE");
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(loc_), 0);
        p.FSinFacturado = true;
        p.FDesdeFacturas = true;
        p.FHabitacion = c.habitacion;
        EngineCounts().Reset();
        ASSERT_EQ(p.Calculate(), 0);
        EXPECT_TRUE(EngineCounts().Writes().empty());
        EXPECT_EQ(p.FOrdenHabitacion, c.orden);
        EXPECT_EQ(p.FPersonas, c.personas);
        EXPECT_EQ(p.FTipoHabitacion, 1);
        EXPECT_EQ(p.FProducido, c.producido);
        EXPECT_EQ(p.HabitacionesDia(llegada_), c.producido / 2);

        p.FDesdeFacturas = false;  // only the room's extras, of which there are none
        ASSERT_EQ(p.Calculate(), 0);
        EXPECT_EQ(p.FProducido, 0);
        EXPECT_TRUE(EngineCounts().Writes().empty());

        const std::vector<ED_RECORD> despues = StoredInKeyOrder<ED_RECORD>("EDREFE");
        ASSERT_EQ(despues.size(), antes.size());
        for (size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(std::memcmp(&antes[i], &despues[i], sizeof(ED_RECORD)), 0) << i;
    }
}

// A group's free places go room by room from the room with fewest persons, and the room's counts
// are capped at its persons; without a room filter nothing is capped.
TEST_F(RedodidProduHabitacionTest, AGroupsFreePlacesAreHandedOutRoomByRoom)
{
    EG_RECORD h = Booking(0, llegada_, llegada_ + 2u);
    h.TipoTarifa = 'G';
    ED_RECORD d{};
    d.Personas = 4;
    d.PlazasLibres = 1;
    d.Conceptos[0] = ConceptSlot{1, 2, 5000, 0, 0};
    std::vector<ED_RECORD> dias;
    for (uint32_t f = llegada_; f <= llegada_ + 2u; ++f) {
        d.Fecha = static_cast<uint16_t>(f);
        dias.push_back(d);
    }
    loc_ = SaveBooking(h, dias);
    ASSERT_NE(loc_, 0);
    Ocupar(101, 2);
    Ocupar(102, 2);
    struct Caso {
        int32_t habitacion, personas, orden, producido;
    };
    for (const Caso& c : {Caso{101, 1, 2, 10000}, Caso{102, 2, 1, 20000}, Caso{0, 0, 0, 40000}}) {
        SCOPED_TRACE(c.habitacion);
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(loc_), 0);
        p.FSinFacturado = true;
        p.FDesdeFacturas = true;
        p.FGratuidadesHabitacion = true;
        p.FHabitacion = c.habitacion;
        ASSERT_EQ(p.Calculate(), 0);
        EXPECT_EQ(p.FPersonas, c.personas);
        EXPECT_EQ(p.FOrdenHabitacion, c.orden);
        EXPECT_EQ(p.FProducido, c.producido);
    }
}

// Values summed in 64 bits: a result that does not fit its 32-bit field fails the calculation, the
// operator told which, and is left at 0, never wrapped; the fields that fit keep their values.
TEST_F(RedodidProduTest, AResultTooLargeForItsFieldFailsTheCalculationSayingSo)
{
    const uint16_t llegada = Day(10, 10, 2026);
    const int32_t loc = Guardar(llegada, 2, 4, {ConceptSlot{1, 2, 1500000000, 0, 0}, ConceptSlot{51, 1, 900, 0, 0}});
    ASSERT_NE(loc, 0);
    TRedodidProdu p;
    ASSERT_EQ(p.SetRedodid(loc), 0);
    p.FSinFacturado = true;
    ClearMessages();
    EXPECT_EQ(p.Calculate(), kImporteFueraDeRango);
    EXPECT_EQ(p.HabitacionesDia(llegada), 0);
    EXPECT_EQ(p.TotalDia(llegada), 0);
    EXPECT_EQ(p.FProducidoConcepto[4], 0);
    EXPECT_EQ(p.FProducido, 0);
    EXPECT_EQ(p.FProducidoConcepto[3], 2700);  // the three mornings' breakfasts fit
    ASSERT_EQ(Messages().size(), 1u);          // once a calculation
    EXPECT_THAT(Messages()[0], ::testing::HasSubstr("Producción del redodid " + std::to_string(loc) + ", grupo: "));
    EXPECT_THAT(Messages()[0], ::testing::HasSubstr("no cabe en un importe"));
}

// On a listing's own thread and connection the notice of an account without a group goes to the
// client's reporter, which the program shows on the main thread; the values are those of any thread.
TEST_F(RedodidProduExtrasTest, OnAListingThreadTheNoticeGoesToTheReporter)
{
    ClearMessages();
    int32_t grupo1 = -1, producido = -1;
    std::thread listado([&] {
        TWorkerConnection conexion;
        TRedodidProdu p;
        if (p.SetRedodid(loc_) != 0) return;
        p.FSinFacturado = true;
        p.FExtrasPorConcepto = true;
        ASSERT_EQ(p.Calculate(), 0);
        grupo1 = p.FProducidoConcepto[1];
        producido = p.FProducido;
    });
    listado.join();
    EXPECT_EQ(grupo1, 500);
    EXPECT_EQ(producido, 22500);
    EXPECT_THAT(Messages(), ElementsAre("Cuenta de extra 8 Lavandería\r\nno tiene cuenta contable asociada",
                                        "Cuenta de extra 8 Lavandería\r\nno tiene cuenta contable asociada"));
}
