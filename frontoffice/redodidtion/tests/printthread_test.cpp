// Invoice print requests: the default kind, the request's thread hand-over, the request's fields
// reaching the computation.
#include "frontoffice/redodidtion/printthread.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/foundation/semaphores.h"
#include "frontoffice/redodidtion/tests/printrequesttest.h"

namespace {

class PrintThreadTest : public PrintRequestTest {};

// TipoFacturaPorDefecto takes the agency and payment letter from the booking's header and the room
// from its own argument.
TEST_F(PrintThreadTest, ABlankKindIsChosenFromTheAgencyThePaymentLetterAndTheRoom)
{
    constexpr int16_t kBono = 9;
    AT_RECORD at{};
    at.Numero = kBono;
    at.PrecioModo = 1;  // voucher mark
    StoreTableRecord("AGTABLA", at);
    struct Case {
        const char* name;
        int16_t agencia;
        char formaPago;
        int32_t habitacion;
        char tipo;
    };
    // Read against another agency with a room ('4'): the hotel's own agency gives '3', no room
    // gives '1' and payment letter O gives '2'. The voucher mark outranks letter O, so that row
    // gives '5' and not '2'.
    const Case cases[] = {
        {"hotel's own agency, a room", kHotel, 'R', 101, '3'}, {"another agency, a room", kAgencia, 'R', 101, '4'},
        {"another agency, no room", kAgencia, 'R', 0, '1'},    {"voucher agency", kBono, 'O', 101, '5'},
        {"cash payment letter", kAgencia, 'O', 101, '2'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRedodid r;
        EG_RECORD h{};
        h.Agencia = c.agencia;
        h.FormaPago = c.formaPago;
        r.SetEgRecord(h);
        EXPECT_EQ(TipoFacturaPorDefecto(r, c.habitacion), c.tipo);
    }
}

TEST_F(PrintThreadTest, TheThreadGetsTheDefaultKindAndASecondStartWhileItRunsIsIgnored)
{
    // Must come before Start: a kept request has no thread behind it and counts as running until
    // End passes it a result.
    KeepRequests();
    TRedodid r;
    EG_RECORD h{};
    h.Agencia = kAgencia;
    h.FormaPago = 'R';
    r.SetEgRecord(h);
    auto request = std::make_shared<TPrintFactura>();
    request->Redodid = &r;
    request->Habitacion = 101;
    int ends = 0;
    // The handler is stored in the request itself, so it captures the shared_ptr by reference; a
    // copy would make the request own itself and never be freed.
    request->OnFin = [&](TPrintFactura* ended) {
        EXPECT_EQ(ended, request.get());
        ++ends;
    };
    ASSERT_TRUE(request->Start());
    EXPECT_FALSE(request->Start());
    ASSERT_EQ(started.size(), 1u);
    // The blank is resolved in the data handed to the thread: another agency, letter R and room
    // 101 give '4'.
    EXPECT_EQ(started[0].second.Tipo, '4');
    EXPECT_EQ(request->Tipo, ' ');  // the request keeps its blank kind for a later start
    EXPECT_EQ(ends, 0);
    End(0);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(request->Running());
    EXPECT_TRUE(request->Start());  // ended: it may run again
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(PrintThreadTest, TheRequestsFieldsReachTheComputationAndTheEventIsPosted)
{
    TRedodid r;
    // The two prices of 11600 add up to the 23200 expected as the invoice's total.
    Reserva(r, kHotel, 'O', {11600, 11600});
    uint32_t evento = 0;
    CreateEventSem(evento);
    TPrintFacturaDatos d;
    d.Redodid = &r;
    d.Tipo = '2';
    d.Habitacion = 101;
    d.Acumular = 1;
    d.FormaPago = 0;
    d.Operador = 0;
    d.Titular = 'C';
    d.Copias = 2;
    d.Imprimir = 1;
    d.Evento = evento;
    EXPECT_EQ(EjecutarPrintFactura(d), 0);
    // A timeout of 0 does not block, so this succeeds only on an event that is already posted.
    EXPECT_EQ(WaitEventSem(evento, 0), 0);  // posted before the call returned
    CloseEventSem(evento);
    const auto facturas = Stored<FA_RECORD>("FANUMERO");
    ASSERT_EQ(facturas.size(), 1u);
    EXPECT_EQ(+facturas[0].Total, 23200);
    EXPECT_EQ(+r.GetFaRecord().Numero, +facturas[0].Numero);
    EXPECT_EQ(r.opcionesFactura.Tipo, '2');  // the options the computation ran with
    EXPECT_EQ(r.opcionesFactura.Habitacion, 101);
    EXPECT_EQ(+r.opcionesFactura.Acumular, 1);
    EXPECT_EQ(r.opcionesFactura.Copias, 2);
}

}  // namespace
