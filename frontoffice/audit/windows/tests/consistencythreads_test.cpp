// The table refill and consistency tasks and the booking data checks from the recovery form's
// buttons offscreen, each on its own thread and connection.
#include "frontoffice/audit/windows/consistencythreads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontoffice/audit/windows/tests/recovertasktest.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/facturas.h"

namespace {

class ConsistencyThreadsTest : public RecoverTaskTest {
protected:
};

// Task 14 marks the booking of prepaying agency 20, task 20 gives agency 40's invoice to the
// booking's client, task 23 deletes the link of vanished booking 77.
TEST_F(ConsistencyThreadsTest, PrepaymentsInvoiceHoldersAndLinksFromTheirButtons)
{
    AG_RECORD ag = Agency(20);
    ag.EstadoCuenta = 1;
    ASSERT_NE(Add(ag), 0);
    EG_RECORD eg = Booking(100, Day(1, 12, 2026));
    eg.Agencia = 20;
    eg.Cliente = 55;
    ASSERT_TRUE(eg.Documento.SetRaw("12345678Z"));
    ASSERT_NE(Add(eg), 0);
    AT_RECORD at{};
    at.Numero = 40;
    at.PrecioModo = 1;
    StoreTableRecord("AGTABLA", at);
    FA_RECORD fa = Invoice(2600001, 'C', Day(5, 12, 2026), 1000, 100);
    fa.Agencia = 40;
    fa.TipoPagador = 'A';
    ASSERT_NE(Add(fa), 0);
    for (int32_t loc : {1, 77}) {
        EL_RECORD el{};
        el.Estado = ' ';
        el.Cliente = 9;
        el.Localizador = loc;
        AddThrough("ELREFE", el);
    }
    Run(14);
    EXPECT_EQ(StoredHeader(100).PrepagoPedido, 1);
    Run(20);
    const FA_RECORD hecha = StoredInKeyOrder<FA_RECORD>("FAFECHA").at(0);
    EXPECT_EQ(hecha.TipoPagador, 'C');
    EXPECT_EQ(+hecha.Pagador, 55);
    Run(23);
    const std::vector<EL_RECORD> links = StoredInKeyOrder<EL_RECORD>("ELREFE");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(+links[0].Localizador, 1);
}

}  // namespace
