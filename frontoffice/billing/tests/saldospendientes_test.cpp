// The group's balance check before its check-out: the forecast of each vacated room (nothing
// written) with and without a charge pending, and the rooming list's "Dar salida" refused with a
// charge pending and made without one once the check is registered.
#include "frontoffice/billing/saldospendientes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/redodidtion/tests/calcfacturatest.h"
#include "frontoffice/stay/roomingmodel.h"
#include "frontoffice/stay/roomingpanel.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

namespace {

class SaldosPendientesTest : public FacturaTest {
protected:
    const uint16_t hoy = llegada;  // the business date: the group's departure

    void SetUp() override
    {
        FacturaTest::SetUp();
        // A group of two rooms (101 its own) from two days ago, without prices, leaving today.
        EG_RECORD h = Booking(0, hoy - 2, hoy);
        h.Agencia = kHotel;
        h.FormaPago = 'O';
        r.LoadEgRecord(h);
        for (uint32_t d = hoy - 2u; d <= hoy; ++d) {
            ED_RECORD day{};
            day.Fecha = static_cast<uint16_t>(d);
            day.Personas = 4;
            day.Habitacion = 101;
            day.Conceptos[0] = ConceptSlot{1, 2, 0, 0, 0};
            ASSERT_TRUE(r.PutEdRecord(0, day));
        }
        ASSERT_TRUE(r.Save());
        loc = r.GetLocalizador();
        for (int32_t room : {101, 102}) {
            HR_RECORD e = Rack(room);
            e.HR_LOCSALIDA = loc;
            e.HR_ESTADO = 2;
            e.HR_SALIDA = hoy;
            e.HR_LLEGADA = hoy - 2;
            e.HR_NOMBRE.SetTextCut("Grupo " + std::to_string(room));
            StoreTableRecord("HABRACK", e);
        }
        SyncCatalog().WaitForNotices();
    }
    void TearDown() override
    {
        form_.reset();
        RegisterSaldosPendientes(nullptr);
        Application->OnMessageBox = nullptr;
        Application->OnModalForm = nullptr;
        FacturaTest::TearDown();
    }
    std::string RackName(int32_t room)
    {
        SyncCatalog().WaitForNotices();
        return Rack(room).HR_NOMBRE.Text();
    }

    TRedodid r;
    int32_t loc = 0;
    std::unique_ptr<TRoomingForm> form_;
};

TEST_F(SaldosPendientesTest, AnExtraNotInvoicedLeavesItsRoomWithABalanceAndNothingIsWritten)
{
    EXPECT_FALSE(HaySaldosPendientes(loc));
    Extra(loc, hoy - 1, 1160, 'C', 102);
    EXPECT_EQ(SaldoHabitacion(loc, 101, false), 0);
    EXPECT_NE(SaldoHabitacion(loc, 102, false).value(), 0);
    EXPECT_TRUE(HaySaldosPendientes(loc));
    EXPECT_TRUE(Stored<FA_RECORD>("FANUMERO").empty()) << "a forecast stores no invoice";
    const auto extras = Stored<FX_RECORD>("FXREFE");
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(+extras[0].FX_FACTURA, 0);
    EXPECT_FALSE(HaySaldosPendientes(loc + 1000)) << "a booking that does not exist";
}

// What the room's invoices already took is not pending; the walk stops at a credit invoice.
TEST_F(SaldosPendientesTest, TheRoomsIssuedInvoicesAreTakenOffItsBalance)
{
    Extra(loc, hoy - 1, 1160, 'C', 102);
    const int64_t saldo = SaldoHabitacion(loc, 102, false).value();
    ASSERT_NE(saldo, 0);
    const struct {
        const char* what;
        char serieAntes;  // an invoice of the booking before the room's, 0 none
        int64_t queda;
    } cases[] = {
        {"the room's cash invoice", 0, 0},
        {"after a credit invoice of the booking", 'T', saldo},
    };
    int32_t numero = 2600001;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            OwnCursor fa("FANUMERO");
            for (bool ok = fa->First(); ok; ok = fa->First()) ASSERT_TRUE(fa->Delete());
        }
        if (c.serieAntes != 0) {
            FA_RECORD antes = Invoice(numero++, c.serieAntes, hoy, 500, loc);
            antes.Habitacion = 101;
            ASSERT_NE(Add(antes), 0);
        }
        FA_RECORD f = Invoice(numero++, 'C', hoy, static_cast<int32_t>(saldo), loc);
        f.Habitacion = 102;
        f.Neto = static_cast<int32_t>(saldo);
        ASSERT_NE(Add(f), 0);
        EXPECT_EQ(SaldoHabitacion(loc, 102, false), c.queda);
    }
}

// With "Restaurante separado" each pass takes off only its own issuer's invoices: a room whose hotel
// and restaurant parts are both invoiced in full has nothing pending and the group may leave.
TEST_F(SaldosPendientesTest, EachPassOfASeparateRestaurantTakesOffOnlyItsOwnInvoices)
{
    SetOption(42, true);
    CE_RECORD ce{};
    ce.Numero = 20;
    ce.Restaurante = 1;
    StoreTableRecord("CEXTRA", ce);
    Extra(loc, hoy - 1, 1160, 'C', 102);
    Extra(loc, hoy - 1, 3000, 'C', 102, 20);
    const int64_t hotel = SaldoHabitacion(loc, 102, false).value();
    const int64_t restaurante = SaldoHabitacion(loc, 102, true).value();
    ASSERT_NE(hotel, 0);
    ASSERT_NE(restaurante, 0);
    FA_RECORD c = Invoice(2600001, 'C', hoy, static_cast<int32_t>(hotel), loc);
    c.Habitacion = 102;
    ASSERT_NE(Add(c), 0);
    EXPECT_EQ(SaldoHabitacion(loc, 102, false), 0);
    EXPECT_EQ(SaldoHabitacion(loc, 102, true), restaurante) << "the hotel's invoice is not the restaurant's";
    EXPECT_TRUE(HaySaldosPendientes(loc));
    FA_RECORD s = Invoice(2600002, 'S', hoy, static_cast<int32_t>(restaurante), loc);
    s.Habitacion = 102;
    ASSERT_NE(Add(s), 0);
    EXPECT_EQ(SaldoHabitacion(loc, 102, false), 0);
    EXPECT_EQ(SaldoHabitacion(loc, 102, true), 0);
    EXPECT_FALSE(HaySaldosPendientes(loc));
}

TEST_F(SaldosPendientesTest, DarSalidaIsRefusedWithAChargePendingAndMadeWithoutOne)
{
    RegisterSaldosPendientesGrupo();
    std::vector<std::string> boxes;
    Application->OnMessageBox = [&boxes](const TMessageBoxInfo& box) {
        boxes.push_back(box.Text);
        return static_cast<int>(mrOk);
    };
    int confirmations = 0;
    Application->OnModalForm = [&confirmations](TForm& f) {
        if (f.Caption() == "Pedir conformidad") {
            ++confirmations;
            testhelp::Click(*testhelp::Find(f, "Si"));
        } else {
            f.Close();
        }
    };
    form_ = CreateUnique<TRoomingForm>(nullptr);
    form_->SetEgRecord(r.GetEgRecord());
    form_->Show();
    testhelp::ProcessEvents();

    Extra(loc, hoy - 1, 1160, 'C', 102);
    testhelp::Click(*form_->Panel->Buttons[TRoomingPanel::kDarSalida - 1]);  // "Dar salida"
    EXPECT_EQ(boxes, std::vector<std::string>{kTextoCargosPendientes});
    EXPECT_EQ(confirmations, 0);
    EXPECT_EQ(RackName(101), "Grupo 101");
    EXPECT_EQ(RackName(102), "Grupo 102");

    // The charge taken away: nothing pending, the vacated rooms lose their names.
    {
        OwnCursor fx("FXREFE");
        fx->Clear();
        fx->Rec<FX_RECORD>().FX_LOCALIZADOR = loc;
        ASSERT_TRUE(fx->Search());
        ASSERT_TRUE(fx->Delete());
    }
    boxes.clear();
    testhelp::Click(*form_->Panel->Buttons[TRoomingPanel::kDarSalida - 1]);  // "Dar salida"
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(RackName(101), "");
    EXPECT_EQ(RackName(102), "");
}

}  // namespace

// Each read of the check failing in turn (the header, the bookings' days and billing, the rooms'
// invoices): the group is never let go as if nothing were pending; the operator is told.
TEST_F(SaldosPendientesTest, ABalanceThatCannotBeReadCountsAsPending)
{
    FailNthRead(0);
    ASSERT_FALSE(HaySaldosPendientes(loc));
    const int lecturas = ReadsSinceFailNthRead();
    ASSERT_GT(lecturas, 2);
    for (int n = 1; n <= lecturas; ++n) {
        SCOPED_TRACE(n);
        ClearMessages();
        FailNthRead(n);
        const bool pendiente = HaySaldosPendientes(loc);
        const bool fallo = ReadsSinceFailNthRead() >= n;
        FailNthRead(0);
        if (!fallo) continue;
        EXPECT_TRUE(pendiente);
        EXPECT_FALSE(Messages().empty());
    }
}
