// The internet requests' listings: requests by request date, the correct-only choice and the
// result texts, the card payments with their authorisation and the grand total.
#include "frontoffice/listings/engine/inetlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/intres.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAre;

namespace {

class TInetListTest : public ListingTest {
protected:
    // Requests: 1-12 10:15 correct (booking 301, rooms of types 1 and 2 and a slot of code 0,
    // paid 50,00 with authorisation), 1-12 11:00 without availability (400; an amount but no
    // authorisation), 2-12 an unknown code, 3-12 correct (booking 302, authorised for 0), 25-11 a
    // request for a stay inside the period.
    void SetUp() override
    {
        ListingTest::SetUp();
        Solicitud(Day(1, 12, 2026), 10, 15, 301, 0, "A1", 5000);
        Solicitud(Day(1, 12, 2026), 11, 0, 0, 400, "", 3000);
        Solicitud(Day(2, 12, 2026), 9, 5, 0, 999, "", 0);
        Solicitud(Day(3, 12, 2026), 18, 30, 302, 0, "A4", 0);
        Solicitud(Day(25, 11, 2026), 8, 0, 303, 0, "A5", 700);
    }
    static void Solicitud(uint16_t fecha, int hora, int minuto, int32_t localizador, int32_t resultado, const char* autorizacion,
                          int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("IRFECHA");
        ix.Clear();
        IR_RECORD& ir = ix.Rec<IR_RECORD>();
        ir.Estado = ' ';
        ir.Fecha = fecha;
        ir.Hora = (hora * 3600 + minuto * 60) * 100;
        ASSERT_TRUE(ir.Apellido1.SetText("Perez"));
        ASSERT_TRUE(ir.Nombre.SetText("Luis"));
        ir.Llegada = Day(5, 12, 2026);
        ir.Salida = Day(7, 12, 2026);
        ir.Lineas[0].Tipo = 1;
        ir.Lineas[0].Habitaciones = 1;
        ir.Lineas[1].Tipo = 0;
        ir.Lineas[1].Habitaciones = 5;
        ir.Lineas[2].Tipo = 2;
        ir.Lineas[2].Habitaciones = 2;
        ir.Localizador = localizador;
        ir.Resultado = resultado;
        ir.Personas = 3;
        ir.Prepago = importe;
        ASSERT_TRUE(ir.Autorizacion.SetText(autorizacion));
        ASSERT_TRUE(ir.Transaccion.SetText(*autorizacion ? "T-" + std::string(autorizacion) : ""));
        if (localizador != 0) {
            ir.FacturaPrepago = localizador - 300;
            ir.SeriePrepago = 'P';
        }
        ASSERT_TRUE(ix.Add());
    }
    template <class L> static void Periodo(L& l, int desde, int hasta, int32_t listado)
    {
        l.DesdeFecha = Day(desde, 12, 2026);
        l.HastaFecha = Day(hasta, 12, 2026);
        l.SetListing(listado);
    }
};

}  // namespace

// By request date: the request of 25-11 for a stay in the period is left out. A failed request
// shows its result's text, an unknown code and a correct request nothing; the room slots of code 0
// do not count. "Sólo redodids correctas" drops the "Error" column and the requests without a
// booking.
TEST_F(TInetListTest, TheRequestsByRequestDateWithTheirResults)
{
    TInetRedodidsList todas;
    Periodo(todas, 1, 10, kListadoRedodidsInternet);
    EXPECT_THAT(ListingCsvJoined(RunToFile(todas)),
                ElementsAre("Fecha|Hora|Nombre|Entrada|Salida|Localizador|Pers|Hab.|Factura|Error",
                            "01-12-2026|10:15|Perez, Luis|05-12-2026|07-12-2026|301|3|3|0000001P|",
                            "01-12-2026|11:00|Perez, Luis|05-12-2026|07-12-2026|0|3|3||No hay disponibilidad",
                            "02-12-2026|09:05|Perez, Luis|05-12-2026|07-12-2026|0|3|3||",
                            "03-12-2026|18:30|Perez, Luis|05-12-2026|07-12-2026|302|3|3|0000002P|"));
    TInetRedodidsList correctas;
    Periodo(correctas, 1, 10, kListadoRedodidsInternet);
    correctas.SoloCorrectas = 1;
    EXPECT_THAT(ListingCsvJoined(RunToFile(correctas)),
                ElementsAre("Fecha|Hora|Nombre|Entrada|Salida|Localizador|Pers|Hab.|Factura",
                            "01-12-2026|10:15|Perez, Luis|05-12-2026|07-12-2026|301|3|3|0000001P",
                            "03-12-2026|18:30|Perez, Luis|05-12-2026|07-12-2026|302|3|3|0000002P"));
}

// Only authorised requests, one of amount 0 among them; the grand total after a separator, none
// when every amount is 0.
TEST_F(TInetListTest, TheCardPaymentsAndTheirTotal)
{
    const std::string separador(75, '-');
    const std::string uno = "01-12-2026 10:15         301 A1           T-A1               50,00 0000001P";
    const std::string dos = "03-12-2026 18:30         302 A4           T-A4                0,00 0000002P";
    TInetCobrosList periodo;
    Periodo(periodo, 1, 10, kListadoCobrosInternet);
    std::vector<std::string> lineas = RunPrinted(periodo);
    ASSERT_GE(lineas.size(), 5U);
    EXPECT_THAT(std::vector<std::string>(lineas.end() - 5, lineas.end()),
                ElementsAre(separador, uno, dos, separador, std::string(61, ' ') + "50,00"));
    TInetCobrosList cero;
    Periodo(cero, 2, 10, kListadoCobrosInternet);
    lineas = RunPrinted(cero);
    ASSERT_GE(lineas.size(), 2U);
    EXPECT_THAT(std::vector<std::string>(lineas.end() - 2, lineas.end()), ElementsAre(separador, dos));
}
