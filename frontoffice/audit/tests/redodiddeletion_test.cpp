// Finished bookings deleted with their invoices: the choice by kind and limit date, the deletion
// through the booking model, a deletion that fails.
#include "frontoffice/audit/redodiddeletion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "frontoffice/audit/tests/audittest.h"
#include "frontoffice/audit/tests/countingprogress.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/fahist.h"
#include "frontoffice/client/records/fbbase.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"

namespace {

class RedodidDeletionTest : public AuditTest {
protected:
    static inline const uint16_t kLimite = Day(10, 12, 2026);

    // A header added as stored, without the booking model, with the days' persons given.
    static void Header(int32_t loc, uint16_t salida, char formaPago, std::vector<int16_t> personas = {})
    {
        EG_RECORD eg = Booking(loc, static_cast<uint16_t>(salida - 2), salida);
        eg.FormaPago = formaPago;
        ASSERT_NE(Add(eg), 0);
        uint16_t day = eg.Llegada;
        for (int16_t p : personas) {
            ED_RECORD ed{};
            ed.Estado = ' ';
            ed.Localizador = loc;
            ed.Fecha = day++;
            ed.Personas = p;
            AddThrough("EDREFE", ed);
        }
    }
    static void Factura(int32_t numero, char serie, int32_t loc, bool pendiente)
    {
        FA_RECORD fa = Invoice(numero, serie, Day(1, 12, 2026), 1000, loc);
        fa.Pendiente = pendiente ? 1000 : 0;
        fa.ConPendiente = pendiente ? 1 : 0;
        ASSERT_NE(Add(fa), 0);
    }
    // A collection of agency 2 with one payment line per invoice (number, series 'T').
    static void Cobro(int16_t numero, uint16_t fecha, std::vector<int32_t> facturas)
    {
        TA_RECORD ta{};
        ta.Estado = ' ';
        ta.Agencia = 2;
        ta.Fecha = fecha;
        ta.Numero = numero;
        ta.Importe = 1000 * static_cast<int32_t>(facturas.size());
        AddThrough("TAFECHA", ta);
        for (int32_t f : facturas) {
            PA_RECORD pa{};
            pa.Estado = ' ';
            pa.Factura = f;
            pa.Serie = 'T';
            pa.Agencia = 2;
            pa.Fecha = fecha;
            pa.Numero = numero;
            pa.Importe = 1000;
            AddThrough("PAAGFE", pa);
        }
    }
    // Records of `index` whose locator is loc.
    template <class R> static int Count(const char* index, int32_t loc)
    {
        OwnCursor ix(index);
        int n = 0;
        for (bool ok = ix->First(); ok; ok = ix->Next()) {
            const R& r = ix->Rec<R>();
            if constexpr (std::is_same_v<R, FX_RECORD>) n += r.FX_LOCALIZADOR == loc ? 1 : 0;
            else n += r.Localizador == loc ? 1 : 0;
        }
        return n;
    }
    static bool HeaderExists(int32_t loc)
    {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loc;
        return eg->Find();
    }
};

// One set of bookings, the limit 10-12: each kind chooses its own.
TEST_F(RedodidDeletionTest, EachKindChoosesItsBookings)
{
    Header(101, Day(5, 12, 2026), 'O', {0, 0});  // cancelled
    Header(102, kLimite, 'R');                   // no days, departs on the limit
    Header(103, Day(5, 12, 2026), 'O', {2});
    Factura(1, 'C', 103, false);
    Header(104, Day(5, 12, 2026), 'R', {2});
    Factura(2, 'T', 104, false);
    Header(105, Day(5, 12, 2026), 'R', {2});
    Factura(3, 'T', 105, false);
    Header(106, Day(5, 12, 2026), 'O', {2});
    Factura(4, 'C', 106, true);
    Header(107, Day(5, 12, 2026), 'O', {2});
    Factura(5, 'N', 107, false);
    Header(108, Day(5, 12, 2026), 'O', {2});
    Factura(6, 'N', 108, false);
    Factura(7, 'C', 108, true);  // pending after the 'N' one
    Header(109, Day(11, 12, 2026), 'O', {0});
    Header(110, Day(20, 12, 2026), 'R', {2});
    Factura(8, 'T', 110, false);
    Cobro(1, Day(6, 12, 2026), {2, 8});  // pays candidate 104 and kept 110
    Cobro(2, Day(6, 12, 2026), {3});
    struct Case {
        int32_t kind;
        std::vector<int32_t> chosen;
    };
    const Case kCases[] = {
        {kBorrarNinguna, {}},
        {kBorrarAnuladas, {101, 102}},
        {kBorrarContado, {101, 103, 107}},
        {kBorrarCredito, {102, 105}},
        {kBorrarTodas, {101, 102, 103, 105, 107}},
        {kBorrarSerieN, {107}},
    };
    const int headers = DbCatalog().File("ENGRUPO").UsedRecs();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        CountingProgress progress;
        int rc = -1;
        EXPECT_EQ(ElegirRedodids(c.kind, kLimite, progress, rc), c.chosen);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(progress.steps_, headers);
    }
}

// Kind 4 up to the fixture's new date deletes the booking leaving that day with all its records
// (days, extras, invoice, payment line, link, billing record), releasing its rack entry and the
// day's statistics; its collection keeps its amount and the deleted
// invoice is in the history.
TEST_F(RedodidDeletionTest, DeletionRemovesEveryRecordOfTheBooking)
{
    Factura(1, 'T', kSalida, false);
    Cobro(1, kOld, {1});
    FX_RECORD fx{};
    fx.Estado = ' ';
    fx.FX_LOCALIZADOR = kSalida;
    fx.FX_FECHA = kOld;
    fx.FX_IMPORTE = 500;
    AddThrough("FXREFE", fx);
    EL_RECORD el{};
    el.Estado = ' ';
    el.Localizador = kSalida;
    el.Desde = Day(12, 12, 2026);
    AddThrough("ELREFE", el);
    FB_RECORD fb{};
    fb.Estado = ' ';
    fb.Localizador = kSalida;
    fb.Fecha = kOld;
    AddThrough("FBREFE", fb);
    ASSERT_GT(Count<ED_RECORD>("EDREFE", kSalida), 0);
    const FE_RECORD statistics = Fecha(kOld);
    CountingProgress progress;
    ASSERT_EQ(BorrarRedodids(kBorrarTodas, kNew, progress), 0);
    EXPECT_FALSE(HeaderExists(kSalida));
    EXPECT_TRUE(HeaderExists(kEstancia));
    EXPECT_EQ(Count<ED_RECORD>("EDREFE", kSalida), 0);
    EXPECT_EQ(Count<FX_RECORD>("FXREFE", kSalida), 0);
    EXPECT_EQ(Count<FA_RECORD>("FARE", kSalida), 0);
    EXPECT_EQ(Count<EL_RECORD>("ELREFE", kSalida), 0);
    EXPECT_EQ(Count<FB_RECORD>("FBREFE", kSalida), 0);
    EXPECT_EQ(DbCatalog().File("PAGOS").UsedRecs(), 0);
    const FE_RECORD released = Fecha(kOld);
    EXPECT_NE(std::memcmp(&statistics.Conceptos, &released.Conceptos, sizeof released.Conceptos), 0);
    OwnCursor ta("TAFECHA");
    ASSERT_TRUE(ta->First());
    EXPECT_EQ(+ta->Rec<TA_RECORD>().Importe, 1000);
    std::vector<FH_RECORD> history;
    ASSERT_EQ(ReadInvoiceHistory(1, 'T', history), 0);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(+history[0].Factura.Localizador, kSalida);
    EXPECT_EQ(+Rack(101).HR_LOCALIZADOR, 0);
    EXPECT_EQ(progress.steps_, progress.total_);
}

// Whatever write fails, each candidate is deleted whole or left whole, and the run stops there:
// the bookings after it stay.
TEST_F(RedodidDeletionTest, AFailedDeletionLeavesThatBookingWholeAndStops)
{
    Factura(1, 'C', kSalida, false);
    Factura(2, 'C', kCambio, false);
    const std::vector<int32_t> candidatos = {kSalida, kCambio, kPreAsignada};  // depart by 17-12
    const uint16_t limite = Day(17, 12, 2026);
    bool stopped = false;
    for (int n = 1; n < 400; ++n) {
        SCOPED_TRACE(n);
        FailNthWrite(n);
        CountingProgress progress;
        const int rc = BorrarRedodids(kBorrarTodas, limite, progress);
        FailNthWrite(0);
        bool before = false;  // a booking before this one is still there
        for (int32_t loc : candidatos) {
            const bool header = HeaderExists(loc);
            EXPECT_EQ(Count<ED_RECORD>("EDREFE", loc) > 0, header) << loc;
            EXPECT_FALSE(before && !header) << "went on after a failure: " << loc;
            before = before || header;
        }
        EXPECT_EQ(Count<FA_RECORD>("FARE", kSalida) > 0, HeaderExists(kSalida));
        if (rc == 0) break;
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    for (int32_t loc : candidatos) EXPECT_FALSE(HeaderExists(loc)) << loc;
    EXPECT_TRUE(HeaderExists(kEstancia));
}

}  // namespace
