// The small hotel of the benchmarks, read back through the booking model: its days, its rooms in
// the occupancy and the day totals agree with the bookings, and the model saves a generated booking.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/hoteldata.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habocu.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/calcdisponible.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/engine/redodidprodu.h"
#include "frontoffice/listings/engine/statocc.h"
#include "frontoffice/redodidtion/calcfactura.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/redodid.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

namespace {

using hoteldata::HotelSummary;
using ::testing::Contains;

constexpr uint32_t kSeed = 81;

class HotelDataTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        SetToday(hoy_);
        SetTime(10, 0);
        ASSERT_TRUE(hoteldata::GenerateHotel(hoteldata::SmallHotel(), kSeed, hoy_, hotel_)) << hotel_.error;
    }

    // The booking of the room on a night in HABOCU; 0 when free or without a record.
    static int32_t Ocupada(int32_t room, uint16_t noche)
    {
        for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
            if (hc.Habitacion == room && hc.Anyo == FirstDayOfYear(noche)) return hc.Localizador[noche - hc.Anyo];
        return 0;
    }
    // The day totals recomputed from every stored day, compared with FECHA: per date the persons
    // of the nights with rooms and each concept's quantity.
    static void ExpectTotalsAgreeWithDays()
    {
        std::map<uint16_t, std::map<int, int>> expected;  // date -> concept (0: persons) -> count
        for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) {
            bool rooms = false;
            for (const ConceptSlot& c : d.Conceptos) {
                if (c.Codigo == 0) continue;
                expected[uint16_t{d.Fecha}][c.Codigo] += c.Cantidad;
                rooms = rooms || (c.Codigo >= 1 && c.Codigo <= 19 && c.Cantidad != 0);
            }
            if (rooms) expected[uint16_t{d.Fecha}][0] += d.Personas;
        }
        std::map<uint16_t, std::map<int, int>> stored;
        for (const FE_RECORD& fe : StoredInKeyOrder<FE_RECORD>("FEFE")) {
            auto& s = stored[uint16_t{fe.Fecha}];
            if (fe.Personas != 0) s[0] = fe.Personas;
            for (const FeConcepto& c : fe.Conceptos)
                if (c.Codigo != 0 && c.Cantidad != 0) s[c.Codigo] = c.Cantidad;
        }
        for (auto& [fecha, counts] : expected) std::erase_if(counts, [](const auto& kv) { return kv.second == 0; });
        std::erase_if(expected, [](const auto& kv) { return kv.second.empty(); });
        std::erase_if(stored, [](const auto& kv) { return kv.second.empty(); });
        EXPECT_EQ(stored, expected);
        // The day detail holds the business date's pairs, as the day menu's counters read them.
        TSyncTable t;
        SyncCatalog().Table("DETDIA").Clone(t);
        ASSERT_TRUE(t.Find(1));
        const DT_RECORD dt = t.Rec<DT_RECORD>();
        t.FreeRecord();
        std::map<int, int> detalle;
        for (const FeConcepto& c : dt.Conceptos)
            if (c.Codigo != 0 && c.Cantidad != 0) detalle[c.Codigo] = c.Cantidad;
        auto hoy = stored[uint16_t{dt.Fecha}];
        hoy.erase(0);
        EXPECT_FALSE(detalle.empty());
        EXPECT_EQ(detalle, hoy);
    }

    // Each allotment night's reserved rooms per room type, read through the availability
    // computation, equal the rooms of the agency's allotment bookings' days on that night.
    static void ExpectAllotmentsAgreeWithDays()
    {
        std::map<int32_t, EG_RECORD> headers;
        for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE")) headers[int32_t{eg.Localizador}] = eg;
        std::map<std::tuple<int16_t, uint16_t, int>, int> expected;  // (agency, night, type) -> rooms
        for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) {
            const EG_RECORD& eg = headers.at(int32_t{d.Localizador});
            if (eg.Cupo == 0) continue;
            for (const ConceptSlot& c : d.Conceptos)
                if (c.Codigo >= 1 && c.Codigo <= 10 && c.Cantidad != 0)
                    expected[{int16_t{eg.Agencia}, uint16_t{d.Fecha}, c.Codigo}] += c.Cantidad;
        }
        std::map<std::tuple<int16_t, uint16_t, int>, int> stored;
        tcalcdisponible calc;
        for (const CQ_RECORD& cq : StoredInKeyOrder<CQ_RECORD>("CQAGFE")) {
            calc.Calcular(cq);
            for (int t = 1; t <= 10; ++t)
                if (calc.GetRedodiddas(t) != 0) stored[{int16_t{cq.Agencia}, uint16_t{cq.Noche}, t}] = calc.GetRedodiddas(t);
        }
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(stored, expected);
    }

    // The first generated booking `pick` takes among those of three nights or more arriving after
    // a month; 0 when none.
    template <typename F> int32_t FutureBooking(F pick) const
    {
        for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE"))
            if (eg.Llegada > hoy_ + 30 && eg.Salida - eg.Llegada >= 3 && pick(eg)) return eg.Localizador;
        return 0;
    }
    // Loads the booking, changes its second night by `change` and saves it through the model; the
    // night as saved in `saved`.
    template <typename F> static void SaveSecondNight(int32_t loc, F change, ED_RECORD& saved)
    {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        const uint16_t noche = static_cast<uint16_t>(r.GetEgRecord().Llegada + 1);
        saved = r.GetEdRecord(noche);
        change(saved);
        ASSERT_TRUE(r.PutEdRecord(noche, saved));
        ASSERT_TRUE(r.Save()) << r.LastResult();
    }

    const uint16_t hoy_ = Day(14, 12, 2026);
    HotelSummary hotel_;
};

TEST_F(HotelDataTest, EveryBookingHasItsDaysItsRoomsInTheOccupancyAndTheDayTotalsAgree)
{
    const hoteldata::HotelSize size = hoteldata::SmallHotel();
    EXPECT_EQ(hotel_.redodids, size.redodidsPorAnyo * (size.anyosPasados + size.anyosFuturos));
    EXPECT_EQ(static_cast<int>(hotel_.muestra.size()), size.muestra);
    EXPECT_LT(hotel_.sinHabitacion, hotel_.redodids / 10) << "a hotel this full turns most guests away";
    EXPECT_EQ(DbCatalog().File("ENGRUPO").UsedRecs(), hotel_.redodids + size.muestra);
    EXPECT_EQ(static_cast<int>(hotel_.habitaciones.size()), size.habitaciones);

    // Every header has one day per date of its stay; every night of an assigned booking holds its
    // principal room in the occupancy, and every occupied night belongs to a booking staying then.
    std::map<int32_t, EG_RECORD> headers;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE")) headers[int32_t{eg.Localizador}] = eg;
    std::map<int32_t, std::vector<ED_RECORD>> days;
    for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) days[int32_t{d.Localizador}].push_back(d);
    ASSERT_EQ(days.size(), headers.size());
    std::map<std::pair<int32_t, uint16_t>, int32_t> occupied;  // (room, night) -> booking
    for (const HC_RECORD& hc : StoredInKeyOrder<HC_RECORD>("HCNUFE"))
        for (int i = 0; i < 366; ++i)
            if (hc.Localizador[i] != 0)
                occupied[{int32_t{hc.Habitacion}, static_cast<uint16_t>(hc.Anyo + i)}] = hc.Localizador[i];
    for (const auto& [loc, eg] : headers) {
        const std::vector<ED_RECORD>& d = days[loc];
        ASSERT_EQ(static_cast<int>(d.size()), eg.Salida - eg.Llegada + 1) << "localizador " << loc;
        for (size_t i = 0; i + 1 < d.size(); ++i) {
            if (d[i].Habitacion == 0) continue;
            const auto it = occupied.find({int32_t{d[i].Habitacion}, static_cast<uint16_t>(d[i].Fecha)});
            ASSERT_NE(it, occupied.end()) << "localizador " << loc;
            EXPECT_EQ(it->second, loc);
        }
    }
    for (const auto& [roomNight, loc] : occupied) {
        const EG_RECORD& eg = headers.at(loc);
        EXPECT_TRUE(roomNight.second >= eg.Llegada && roomNight.second < eg.Salida) << "localizador " << loc;
    }
    ExpectTotalsAgreeWithDays();

    // From the business date on, the planning days hold each room's booking as the occupancy does.
    std::map<std::pair<int32_t, uint16_t>, int32_t> planned;
    for (const HP_RECORD& hp : StoredInKeyOrder<HP_RECORD>("HPFECHA"))
        for (const HpSlot& slot : hp.Slots)
            if (slot.Localizador != 0) planned[{int32_t{slot.Habitacion}, uint16_t{hp.Fecha}}] = slot.Localizador;
    std::map<std::pair<int32_t, uint16_t>, int32_t> occupiedFromToday;
    for (const auto& [roomNight, loc] : occupied)
        if (roomNight.second >= hoy_) occupiedFromToday[roomNight] = loc;
    EXPECT_FALSE(planned.empty());
    EXPECT_EQ(planned, occupiedFromToday);

    // Tonight's rack names the booking that holds each room tonight.
    int enRack = 0;
    for (int32_t room : hotel_.habitaciones) {
        TSyncTable t;
        SyncCatalog().Table("HABRACK").Clone(t);
        ASSERT_TRUE(t.Find(room)) << room;
        const auto tonight = occupied.find({room, hoy_});
        EXPECT_EQ(+t.Rec<HR_RECORD>().HR_LOCALIZADOR, tonight == occupied.end() ? 0 : tonight->second) << room;
        enRack += t.Rec<HR_RECORD>().HR_LOCALIZADOR != 0;
        t.FreeRecord();
    }
    EXPECT_GT(enRack, 0);
}

TEST_F(HotelDataTest, TheBookingModelLoadsTheSampleAndSavesAGeneratedBookingWithADayChanged)
{
    // The sample's first booking: ten nights, two rooms, both held in the occupancy every night.
    TRedodid muestra;
    ASSERT_EQ(muestra.LoadByLocalizador(hotel_.muestra.front()), 0);
    const EG_RECORD h = muestra.GetEgRecord();
    const int32_t loc0 = h.Localizador;
    ASSERT_EQ(muestra.DayCount(), 11);
    EXPECT_EQ(HabitacionesDia(muestra.GetEdRecord(h.Llegada)), 2);
    std::vector<int32_t> rooms;
    for (int32_t room : hotel_.habitaciones)
        if (Ocupada(room, h.Llegada) == loc0) rooms.push_back(room);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_THAT(rooms, Contains(+muestra.GetEdRecord(h.Llegada).Habitacion));
    for (uint32_t n = h.Llegada; n < h.Salida; ++n)
        for (int32_t room : rooms) EXPECT_EQ(Ocupada(room, static_cast<uint16_t>(n)), loc0) << room;

    // A generated future booking of several nights with a room: loaded, one night's persons
    // changed, saved; the day totals still agree with the days.
    const int32_t loc = FutureBooking([](const EG_RECORD& eg) { return eg.TipoTarifa == 'P'; });
    ASSERT_NE(loc, 0);
    ED_RECORD d{};
    SaveSecondNight(
        loc, [](ED_RECORD& day) { day.Personas = static_cast<int16_t>(day.Personas + 1); }, d);
    ASSERT_FALSE(HasFatalFailure());
    const uint16_t noche = d.Fecha;
    TRedodid again;
    ASSERT_EQ(again.LoadByLocalizador(loc), 0);
    EXPECT_EQ(+again.GetEdRecord(noche).Personas, +d.Personas);
    ExpectTotalsAgreeWithDays();
}

// The allotment nights hold the rooms of their agency's allotment bookings (recounted from the
// days and read through the availability computation), before and after the booking model saved
// the sample and a generated allotment booking with one more room on a night; every booking has its
// guest link; every booking gone has one invoice with its stay, breakfasts and extras, collected
// (cash: at once, with its cash-book line) or pending.
TEST_F(HotelDataTest, AllotmentsGuestLinksInvoicesCollectionsAndExtrasAgreeWithTheBookings)
{
    EXPECT_GT(hotel_.contratos, 0);
    EXPECT_GT(hotel_.extras, 0);
    EXPECT_GT(hotel_.asientos, 0);
    EXPECT_GT(hotel_.cobros, hotel_.asientos) << "agencies' collections too";
    for (const CP_RECORD& cp : StoredInKeyOrder<CP_RECORD>("CPAGFE")) EXPECT_TRUE(HasCupoHabitaciones(cp));
    ExpectAllotmentsAgreeWithDays();

    // A sample booking of an allotment agency: the save took its release date from the contract.
    bool allotted = false;
    for (int32_t loc : hotel_.muestra) {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(loc), 0);
        const EG_RECORD h = r.GetEgRecord();
        if (h.Cupo == 0) continue;
        allotted = true;
        EXPECT_LT(+h.Liberacion, +h.Llegada);
        EXPECT_GE(+h.Liberacion, h.Llegada - 30);
    }
    EXPECT_TRUE(allotted);

    // A future allotment booking gets one more room on its second night through the model.
    const int32_t loc = FutureBooking([](const EG_RECORD& eg) { return eg.Cupo != 0; });
    ASSERT_NE(loc, 0);
    ED_RECORD d{};
    SaveSecondNight(
        loc, [](ED_RECORD& day) { day.Conceptos[0].Cantidad = static_cast<int16_t>(day.Conceptos[0].Cantidad + 1); }, d);
    ASSERT_FALSE(HasFatalFailure());
    ExpectAllotmentsAgreeWithDays();

    // Guest links: one per booking, its client.
    std::map<int32_t, EG_RECORD> headers;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE")) headers[int32_t{eg.Localizador}] = eg;
    const auto links = StoredInKeyOrder<EL_RECORD>("ELREFE");
    EXPECT_EQ(hotel_.enlaces, hotel_.redodids);
    EXPECT_EQ(links.size(), headers.size()) << "the sample's links written by the booking's save";
    for (const EL_RECORD& el : links) {
        const EG_RECORD& eg = headers.at(int32_t{el.Localizador});
        EXPECT_EQ(+el.Cliente, +eg.Cliente);
        EXPECT_EQ(+el.Desde, +eg.Llegada);
    }

    // Invoices: the stay's concepts (net; a group's room price per person, so each room bills its
    // type's capacity) and the extras (net of the VAT their prices include), each extra marked with
    // its invoice; the VAT of class 2 (10 %) on the sum.
    std::map<int, int64_t> capacidad;
    TSyncTable hatipo;
    SyncCatalog().Table("HATIPO").Clone(hatipo);
    for (bool ok = hatipo.First(); ok; ok = hatipo.Next())
        capacidad[int{hatipo.Rec<HT_RECORD>().Numero}] = hatipo.Rec<HT_RECORD>().Capacidad;
    hatipo.FreeRecord();
    std::map<int32_t, int64_t> importe;  // net, per locator
    for (const ED_RECORD& day : StoredInKeyOrder<ED_RECORD>("EDREFE"))
        for (const ConceptSlot& c : day.Conceptos) {
            const bool grupo = headers.at(int32_t{day.Localizador}).TipoTarifa == 'G' && c.Codigo >= 1 && c.Codigo <= 10;
            importe[int32_t{day.Localizador}] += int64_t{c.Cantidad} * c.Precio * (grupo ? capacidad[c.Codigo] : 1);
        }
    std::map<std::pair<int32_t, char>, int32_t> extrasFactura;
    for (const FX_RECORD& fx : StoredInKeyOrder<FX_RECORD>("FXREFE")) {
        importe[int32_t{fx.FX_LOCALIZADOR}] += NetoDe(fx.FX_IMPORTE, 10);
        EXPECT_EQ(fx.FX_FACTURA != 0, headers.at(int32_t{fx.FX_LOCALIZADOR}).Salida < hoy_) << "invoiced once gone";
        extrasFactura[{int32_t{fx.FX_FACTURA}, fx.FX_SERIE}] += fx.FX_IMPORTE;
    }
    std::map<std::pair<int32_t, char>, int64_t> pagado;
    for (const PA_RECORD& pa : StoredInKeyOrder<PA_RECORD>("PAFAFE")) pagado[{int32_t{pa.Factura}, pa.Serie}] += pa.Importe;
    std::map<std::pair<int32_t, char>, int64_t> caja;
    for (const LC_RECORD& lc : StoredInKeyOrder<LC_RECORD>("LCFACT")) caja[{int32_t{lc.Factura}, lc.Serie}] += lc.Cobro;
    std::map<int32_t, int> facturas;
    int conExtras = 0;
    for (const FA_RECORD& fa : StoredInKeyOrder<FA_RECORD>("FARE")) {
        const EG_RECORD& eg = headers.at(int32_t{fa.Localizador});
        ++facturas[int32_t{fa.Localizador}];
        const std::pair<int32_t, char> clave{int32_t{fa.Numero}, fa.Serie};
        EXPECT_EQ(+fa.Base[2], importe[int32_t{fa.Localizador}]) << int32_t{fa.Localizador};
        EXPECT_EQ(+fa.Cuota[1], Nearest(static_cast<long double>(fa.Base[2]) / 10));
        EXPECT_EQ(fa.Base[2] + fa.Cuota[1], +fa.Total);
        EXPECT_EQ(+fa.Fecha, +eg.Salida);
        conExtras += extrasFactura.contains(clave);
        if (fa.Serie == 'C') {
            EXPECT_EQ(pagado[clave], +fa.Total);
            EXPECT_EQ(caja[clave], +fa.Total);
            EXPECT_EQ(+fa.Pendiente, 0);
        } else {
            EXPECT_EQ(fa.Serie, 'T');
            EXPECT_EQ(pagado[clave] + fa.Pendiente, +fa.Total);
            EXPECT_EQ(caja[clave], 0);
        }
    }
    EXPECT_GT(conExtras, 0);
    for (const auto& [l, eg] : headers) EXPECT_EQ(facturas[l], eg.Salida < hoy_ ? 1 : 0) << l;
    // Each collection is the sum of what it pays.
    std::map<std::pair<uint16_t, int16_t>, int64_t> asignado;
    for (const PA_RECORD& pa : StoredInKeyOrder<PA_RECORD>("PAFAFE"))
        asignado[{uint16_t{pa.Fecha}, int16_t{pa.Numero}}] += pa.Importe;
    const auto talones = StoredInKeyOrder<TA_RECORD>("TAFECHA");
    EXPECT_EQ(static_cast<int>(talones.size()), hotel_.cobros);
    for (const TA_RECORD& ta : talones) {
        const std::pair<uint16_t, int16_t> clave{uint16_t{ta.Fecha}, int16_t{ta.Numero}};
        EXPECT_EQ(asignado[clave], +ta.Asignado);
        EXPECT_EQ(+ta.Importe, +ta.Asignado);
    }
}

// Every room counts in its type's units, so a past month's occupancy is the rooms sold over the
// rooms there were; the stays that ended in it produced exactly what their invoices billed net.
TEST_F(HotelDataTest, AMonthsOccupancyAndProductionAgreeWithItsRoomsAndInvoices)
{
    std::map<int, int> unidades;
    TSyncTable habdef;
    SyncCatalog().Table("HABDEF").Clone(habdef);
    for (bool ok = habdef.First(); ok; ok = habdef.Next()) ++unidades[int{habdef.Rec<HD_RECORD>().Tipo}];
    habdef.FreeRecord();
    int habitaciones = 0;
    TSyncTable hatipo;
    SyncCatalog().Table("HATIPO").Clone(hatipo);
    for (bool ok = hatipo.First(); ok; ok = hatipo.Next()) {
        const HT_RECORD ht = hatipo.Rec<HT_RECORD>();
        EXPECT_EQ(+ht.Unidades, unidades[int{ht.Numero}]) << ht.Numero;
        habitaciones += ht.Unidades;
    }
    hatipo.FreeRecord();
    EXPECT_EQ(habitaciones, hoteldata::SmallHotel().habitaciones);

    const uint16_t desde = FirstDayOfMonth(DateSum(FirstDayOfMonth(hoy_), -1));
    const uint16_t hasta = LastDayOfMonth(desde);
    int64_t vendidas = 0;  // room nights of the month's day totals
    for (const FE_RECORD& fe : StoredInKeyOrder<FE_RECORD>("FEFE"))
        if (fe.Fecha >= desde && fe.Fecha <= hasta)
            for (const FeConcepto& c : fe.Conceptos)
                if (c.Codigo >= 1 && c.Codigo <= 10) vendidas += c.Cantidad;
    const int64_t disponibles = int64_t{habitaciones} * (hasta - desde + 1);
    ASSERT_GT(vendidas, 0);
    TStatOccList occ;
    occ.DesdeFecha = desde;
    occ.HastaFecha = hasta;
    occ.Tipo = 1;
    TPageRecorder recorder;
    occ.PrintList().SetOutputMaker(recorder.Maker());
    occ.Run();
    std::vector<std::string> mes;  // the month's line: name, year, "TOTAL", occupancy, rooms, ...
    for (const auto& page : recorder.Pages())
        for (const std::string& line : page)
            if (line.find("TOTAL") != std::string::npos && mes.empty()) {
                std::istringstream in(line);
                for (std::string t; in >> t;) mes.push_back(t);
            }
    ASSERT_GE(mes.size(), 5u);
    const int64_t porcentaje = (vendidas * 200 + disponibles) / (2 * disponibles);
    EXPECT_GT(porcentaje, 0);
    EXPECT_EQ(mes[3], std::to_string(porcentaje) + "%");
    EXPECT_EQ(mes[4], std::to_string(vendidas));

    // The stays that left in the month, each valued by the production calculator: what they
    // produced is what their invoices billed, net, and what FACTURAS holds as their bases.
    int64_t producido = 0, facturado = 0, bases = 0;
    int estancias = 0;
    for (const FA_RECORD& fa : StoredInKeyOrder<FA_RECORD>("FARE")) {
        if (fa.Fecha < desde || fa.Fecha > hasta) continue;
        TRedodidProdu p;
        ASSERT_EQ(p.SetRedodid(fa.Localizador), 0);
        p.FDesdeFacturas = true;  // invoiced: the booking's invoices as stored
        ASSERT_EQ(p.Calculate(), 0) << int32_t{fa.Localizador};
        EXPECT_EQ(p.FProducido, p.FFacturado) << int32_t{fa.Localizador};
        producido += p.FProducido;
        facturado += p.FFacturado;
        bases += fa.Base[2];
        ++estancias;
    }
    EXPECT_GT(estancias, 0);
    EXPECT_GT(producido, 0);
    EXPECT_EQ(producido, facturado);
    EXPECT_EQ(producido, bases);
}

}  // namespace

// The hotel's invoices had no billing days, so a reprint or a credit run computed them again from
// nothing; its agencies had no AGTABLA entries, so "Cobro de crédito" knew none of them.
TEST_F(HotelDataTest, EveryInvoiceHasTheBillingDaysOfItsStayAndEveryAgencyItsTableEntry)
{
    std::map<std::pair<int32_t, uint16_t>, FB_RECORD> facturados;
    for (const FB_RECORD& fb : StoredInKeyOrder<FB_RECORD>("FBREFE"))
        facturados[{int32_t{fb.Localizador}, uint16_t{fb.Fecha}}] = fb;
    EXPECT_EQ(static_cast<int>(facturados.size()), hotel_.diasFacturados);
    std::map<int32_t, std::vector<ED_RECORD>> dias;
    for (const ED_RECORD& d : StoredInKeyOrder<ED_RECORD>("EDREFE")) dias[int32_t{d.Localizador}].push_back(d);
    std::map<int32_t, char> tarifa;
    for (const EG_RECORD& eg : StoredInKeyOrder<EG_RECORD>("EGRE")) tarifa[int32_t{eg.Localizador}] = eg.TipoTarifa;
    std::map<int, int16_t> capacidad;
    TSyncTable hatipo;
    SyncCatalog().Table("HATIPO").Clone(hatipo);
    for (bool ok = hatipo.First(); ok; ok = hatipo.Next())
        capacidad[int{hatipo.Rec<HT_RECORD>().Numero}] = hatipo.Rec<HT_RECORD>().Capacidad;
    hatipo.FreeRecord();
    int comprobadas = 0;
    for (const FA_RECORD& fa : StoredInKeyOrder<FA_RECORD>("FARE")) {
        SCOPED_TRACE(int32_t{fa.Localizador});
        for (const ED_RECORD& d : dias.at(int32_t{fa.Localizador})) {
            const auto it = facturados.find({int32_t{d.Localizador}, uint16_t{d.Fecha}});
            ASSERT_NE(it, facturados.end()) << "día " << ShowDate(d.Fecha);
            EXPECT_EQ(+it->second.Personas, +d.Personas);
            ED_RECORD esperado = d;  // a group's rooms counted in persons, as the booking's billing makes them
            for (ConceptSlot& c : esperado.Conceptos)
                if (tarifa.at(int32_t{d.Localizador}) == 'G' && c.Codigo >= 1 && c.Codigo <= 10)
                    c.Cantidad = static_cast<int16_t>(c.Cantidad * capacidad.at(c.Codigo));
            EXPECT_EQ(std::memcmp(it->second.Conceptos, esperado.Conceptos, sizeof d.Conceptos), 0);
        }
        ++comprobadas;
    }
    EXPECT_EQ(comprobadas, hotel_.facturas);
    EXPECT_GT(comprobadas, 0);

    TSyncTable agtabla;
    SyncCatalog().Table("AGTABLA").Clone(agtabla);
    int agencias = 0;
    for (const AG_RECORD& ag : StoredInKeyOrder<AG_RECORD>("AGNUMERO")) {
        ASSERT_TRUE(agtabla.Find(ag.Numero)) << ag.Numero;
        EXPECT_EQ(agtabla.Rec<AT_RECORD>().Nombre.Text(), ag.Nombre.Text());
        ++agencias;
    }
    agtabla.FreeRecord();
    EXPECT_EQ(agencias, hoteldata::SmallHotel().agencias + 1);
}

// A hotel's invoice printed again is computed from its billing days: it comes to the total it was
// stored with (a group's rooms billed per person). The hotel takes each extra's base apart, the
// invoice the base of their sum: a cent apart at most per extra.
TEST_F(HotelDataTest, TheInvoicesComputedAgainFromTheirBillingDaysComeToTheirStoredTotals)
{
    int comprobadas = 0, grupos = 0, conExtras = 0;
    std::map<int32_t, int> extras;
    for (const FX_RECORD& fx : StoredInKeyOrder<FX_RECORD>("FXREFE")) ++extras[int32_t{fx.FX_LOCALIZADOR}];
    for (const FA_RECORD& fa : StoredInKeyOrder<FA_RECORD>("FARE")) {
        if (comprobadas == 60) break;
        SCOPED_TRACE(int32_t{fa.Localizador});
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(fa.Localizador), 0);
        r.SetFaRecord(fa);
        TCalcFactura doc;  // computed only: nothing printed or stored
        doc.SetRedodid(r);
        doc.FTIPO = fa.Serie == 'T' ? '1' : '2';
        doc.FNUMERO = fa.Numero;
        doc.FHABITACION = fa.Habitacion;
        doc.FACUMULAR = fa.Acumular;
        doc.Calcular();
        const int64_t diferencia = int64_t{doc.FTOTAL_BASE} + doc.FTOTAL_IVA - fa.Total;
        const auto it = extras.find(int32_t{fa.Localizador});
        const int64_t margen = it == extras.end() ? 0 : it->second;
        EXPECT_LE(std::abs(diferencia), margen);
        ++comprobadas;
        grupos += r.GetEgRecord().TipoTarifa == 'G';
        conExtras += it != extras.end();
    }
    EXPECT_EQ(comprobadas, 60);
    EXPECT_GT(grupos, 0);
    EXPECT_GT(conExtras, 0);
}
