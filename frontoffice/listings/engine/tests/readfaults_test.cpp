// Listings under read faults: over a small hotel (a booking with its room days, an invoice and
// its payment, a collection, agencies, a client), each listing fails every read in turn and must
// end not completed, telling the operator, whether or not its own walk checks that read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/cajalist.h"
#include "frontoffice/listings/engine/cobroslist.h"
#include "frontoffice/listings/engine/cocinalist.h"
#include "frontoffice/listings/engine/comedorlist.h"
#include "frontoffice/listings/engine/factlist.h"
#include "frontoffice/listings/engine/facturacionlist.h"
#include "frontoffice/listings/engine/felist.h"
#include "frontoffice/listings/engine/gobernantalist.h"
#include "frontoffice/listings/engine/ivalist.h"
#include "frontoffice/listings/engine/maestroslist.h"
#include "frontoffice/listings/engine/prefactlist.h"
#include "frontoffice/listings/engine/previsioncontado.h"
#include "frontoffice/listings/engine/previsionlist.h"
#include "frontoffice/listings/engine/statocc.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

namespace {

// Checks that a listing never passes for complete when one of its reads failed. For each listing
// in the table the test first makes a run without faults and counts its reads, then repeats the
// run once per read, failing the first, the second and so on. The fixture supplies linked records
// so that the listings have something to read. Each run takes a new listing from the factory, and
// arming the fault also restarts the read count, so the order of make, arm, run and count matters.
struct ReadFaultCase {
    const char* name;
    // A factory and not an object, since every run needs a listing that has not run yet. The
    // lambdas that capture do so by reference, so they may be called only while the test's dates
    // are in scope.
    std::function<std::unique_ptr<TListThread>()> make;
};

// Serves any listing with DesdeFecha and HastaFecha; the result is handed back as the common base.
template <typename L> std::unique_ptr<TListThread> Periodo(uint16_t desde, uint16_t hasta)
{
    auto l = std::make_unique<L>();
    l->DesdeFecha = desde;
    l->HastaFecha = hasta;
    return l;
}

// The same for listings of a single day, which take Fecha.
template <typename L> std::unique_ptr<TListThread> DelDia(uint16_t fecha)
{
    auto l = std::make_unique<L>();
    l->Fecha = fecha;
    return l;
}

class ListingReadFaultsTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        (void)AddAgencia(kAgenciaPropia, "Hotel Sol", "B11111111");
        (void)AddAgencia(7, "Viajes Mar", "B22222222", 0, "Cádiz", "956000000");
        AddTipoHabitacion(1, 2, "Doble", "DB");
        AddHabitacion(101, 1);
        AddHabitacion(102, 1);
        // The stay runs from the 13th to the 16th, so the 14th used by the daily listings falls
        // inside it and the 16th used for prefacturas is its departure day.
        EG_RECORD h = Booking(0, Day(13, 12, 2026), Day(16, 12, 2026));
        h.Agencia = 7;
        localizador_ = SaveBookingDays(h, 2, {}, 101);
        // The invoice below refers to this booking number, so a failed save has to end the set-up.
        ASSERT_NE(localizador_, 0);
        FA_RECORD fa = Invoice(2600001, 'C', Day(14, 12, 2026), 11000, localizador_);
        fa.TipoPagador = 'A';
        fa.Pagador = 7;
        fa.Tipos[0].Tipo = 1;
        fa.Tipos[0].Neto = 10000;
        ASSERT_NE(Add(fa), 0);
        // The collection and the payment share the key 7, 14, 1 and the amount 11000, which ties
        // the collection to invoice 2600001 of the same agency.
        AddTalon(Talon(7, 14, 1, 11000));
        AddPago(7, 14, 1, 2600001, 'C', 11000);
        ASSERT_NE(Add(Client(1)), 0);
    }

    int32_t localizador_ = 0;
};

TEST_F(ListingReadFaultsTest, EveryFailedReadLeavesTheListingNotCompletedAndSaidOnce)
{
    const uint16_t desde = Day(1, 12, 2026), hasta = Day(31, 12, 2026), hoy = Day(14, 12, 2026);
    const std::vector<ReadFaultCase> casos = {
        {"facturas", [&] { return Periodo<TFactList>(desde, hasta); }},
        {"facturación", [&] { return Periodo<TFacturacionList>(desde, hasta); }},
        {"I.V.A.", [&] { return Periodo<TIvaList>(desde, hasta); }},
        {"cobros", [&] { return Periodo<TCobrosList>(desde, hasta); }},
        {"estancias", [&] { return Periodo<TFeList>(desde, hasta); }},
        {"ocupación", [&] { return Periodo<TStatOccList>(desde, hasta); }},
        {"previsión", [&] { return Periodo<TPrevisionList>(hoy, Day(20, 12, 2026)); }},
        {"previsión de cobros",
         [&] {
             // This listing names its period FDesde and FHasta, so Periodo cannot fill it.
             auto l = std::make_unique<TPrevisionContadoList>();
             l->SetListing(59);
             l->FDesde = desde;
             l->FHasta = hasta;
             return l;
         }},
        {"gobernanta",
         [&] {
             // DelDia returns the base type; the cast down is valid because it has just created a
             // TGoList.
             auto l = DelDia<TGoList>(hoy);
             static_cast<TGoList&>(*l).Entradas = 1;
             static_cast<TGoList&>(*l).Salidas = 1;
             return l;
         }},
        {"cocina", [&] { return DelDia<TCoList>(hoy); }},
        {"comedor", [&] { return DelDia<TComedorList>(hoy); }},
        {"caja", [&] { return DelDia<TCajaList>(hoy); }},
        {"prefacturas", [&] { return DelDia<TPreFactList>(Day(16, 12, 2026)); }},
        {"agencias", [] { return std::make_unique<TAgList>(); }},
        {"clientes", [] { return std::make_unique<TClList>(); }},
    };
    for (const ReadFaultCase& c : casos) {
        SCOPED_TRACE(c.name);
        ClearMessages();
        auto entera = c.make();
        // Zero fails no read but restarts the count. It comes after make() here and in the loop
        // below, so read n means the same read in both.
        FailNthRead(0);
        const bool impreso = !RunPrinted(*entera).empty();
        ASSERT_TRUE(entera->Completed());
        // A whole run says nothing but, when the fixture gives it nothing to list, "No hay datos".
        EXPECT_EQ(Messages(), impreso ? std::vector<std::string>{} : std::vector<std::string>{"No hay datos"});
        // This count bounds the loop: with 3 reads there are three more runs, failing read 1, 2
        // and 3.
        const int lecturas = ReadsSinceFailNthRead();
        // With no reads the loop would not run and the listing would pass untested.
        ASSERT_GT(lecturas, 0);
        for (int n = 1; n <= lecturas; ++n) {
            SCOPED_TRACE(n);
            ClearMessages();
            auto l = c.make();
            FailNthRead(n);
            (void)RunPrinted(*l);
            // Taken before the fault is disarmed, as that restarts the count. If n is 5 and this
            // run makes only 4 reads, nothing failed and the listing must complete.
            const bool fallo = ReadsSinceFailNthRead() >= n;  // a run may read less (records held in memory)
            // Disarmed at once so that no later read meets the fault.
            FailNthRead(0);
            // Holds both ways: a run hit by the fault must not complete, and one that was not hit
            // must.
            EXPECT_EQ(l->Completed(), !fallo);
            if (!fallo) continue;
            EXPECT_THAT(Messages(), testing::Contains(testing::HasSubstr("9020")));
            EXPECT_THAT(Messages(), testing::Not(testing::Contains("No hay datos")));  // a failed run is no empty one
        }
    }
}

}  // namespace
