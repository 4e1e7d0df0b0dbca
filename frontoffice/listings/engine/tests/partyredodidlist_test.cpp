// The bookings by agency, client and company: which bookings each choice of options lists and
// with which figures, the order by name, the prepayment columns, the room-type columns, the party
// orders and the section titles.
#include "frontoffice/listings/engine/partyredodidlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/conceptslot.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

class TPartyRedodidListTest : public ListingTest {
protected:
    // Room types 1 "DBL" and 2 "IND"; agencies 5 (tax id "B2") and 6 (tax id "A9").
    void SetUp() override
    {
        ListingTest::SetUp();
        AddTipoHabitacion(1, 2, "Doble", "DBL");
        AddTipoHabitacion(2, 1, "Individual", "IND");
        AddAgencia(5, "Beta Viajes", "B2", 0, "Soria", "975111");
        AddAgencia(6, "Alfa Viajes", "A9", 0, "Lugo", "982222");
    }

    // A booking of the agency, its header and room-day records stored as they are (the save would
    // recompute the figures kept at cancellation): every day with these persons, those kept at
    // cancellation, and rooms of one type (quantity and quantity kept).
    int32_t Reserva(int16_t agencia, const char* nombre, uint16_t llegada, uint16_t salida, int16_t personas, int16_t reservadas,
                    uint8_t tipo, int16_t cantidad, int16_t cantidadReservada, void (*marcar)(EG_RECORD&) = nullptr)
    {
        const int32_t localizador = ++ultimoLocalizador_;
        EG_RECORD eg = Booking(localizador, llegada, salida, nombre);
        eg.Agencia = agencia;
        if (marcar) marcar(eg);
        EXPECT_NE(Add(eg), 0) << nombre;
        TDbIndex& ix = DbCatalog().Index("EDREFE");
        for (uint16_t f = llegada; f <= salida; ++f) {
            ix.Clear();
            ED_RECORD& d = ix.Rec<ED_RECORD>();
            d.Estado = ' ';
            d.Localizador = localizador;
            d.Fecha = f;
            d.Personas = personas;
            d.PersonasReservadas = reservadas;
            d.Conceptos[0].Codigo = tipo;
            d.Conceptos[0].Cantidad = cantidad;
            d.Conceptos[0].CantidadReservada = cantidadReservada;
            EXPECT_TRUE(ix.Add()) << nombre;
        }
        return localizador;
    }

    // The listing's file, each line as the fields of the named columns joined by "|".
    std::vector<std::string> Columnas(TListThread& listing, const std::vector<std::string>& titulos)
    {
        std::vector<std::string> out;
        for (const auto& row : ListingCsvRows(RunToFile(listing))) {
            std::string joined;
            for (const std::string& t : titulos) joined += (joined.empty() ? "" : "|") + row.at(t);
            out.push_back(joined);
        }
        return out;
    }

    // The period 1..10 December 2026.
    static void PeriodoDiciembre(TPartyRedodidList& l)
    {
        l.DesdeFecha = Day(1, 12, 2026);
        l.HastaFecha = Day(10, 12, 2026);
    }

    int32_t ultimoLocalizador_ = 100;
};

}  // namespace

// Each choice of options against bookings of agency 5: active, cancelled, with a prepayment,
// services included, a package discount, a passing booking, one without room-day records and two
// arriving outside the period.
TEST_F(TPartyRedodidListTest, TheOptionsChooseTheBookingsAndTheirFigures)
{
    Reserva(5, "Activa", Day(2, 12, 2026), Day(4, 12, 2026), 2, 2, 1, 1, 1);
    Reserva(5, "Anulada", Day(3, 12, 2026), Day(5, 12, 2026), 0, 3, 2, 0, 2);
    Reserva(5, "Prepago", Day(4, 12, 2026), Day(6, 12, 2026), 0, 2, 1, 0, 1, [](EG_RECORD& eg) {
        eg.PrepagoPedido = 1;
        eg.Prepago = 15000;
        eg.FechaPrepago = Day(1, 11, 2026);
    });
    Reserva(5, "Servicios", Day(5, 12, 2026), Day(6, 12, 2026), 1, 1, 2, 1, 1, [](EG_RECORD& eg) { eg.ServiciosIncluidos = 1; });
    Reserva(5, "Paquete", Day(6, 12, 2026), Day(8, 12, 2026), 4, 4, 1, 2, 2, [](EG_RECORD& eg) { eg.Oferta = 7; });
    Reserva(5, "Paso", Day(7, 12, 2026), Day(7, 12, 2026), 1, 1, 2, 1, 1);
    EG_RECORD sinDias = Booking(++ultimoLocalizador_, Day(9, 12, 2026), Day(10, 12, 2026), "Sin dias");
    sinDias.Agencia = 5;
    sinDias.PrepagoPedido = 1;
    ASSERT_NE(Add(sinDias), 0);  // no room-day records: nothing of the booking read before shows
    Reserva(5, "Antes", Day(28, 11, 2026), Day(5, 12, 2026), 2, 2, 1, 1, 1);
    Reserva(5, "Despues", Day(11, 12, 2026), Day(12, 12, 2026), 2, 2, 1, 1, 1);

    struct Caso {
        uint8_t anuladas, prepagos, paquete, servicios;
        int32_t tipo;
        std::vector<std::string> lineas;  // Nombre|Pers.|Hab
    };
    const Caso casos[] = {
        {0, 0, 0, 0, 0, {"Activa|2|1", "Servicios|1|1", "Paquete|4|2", "Paso|1|1"}},
        {0, 0, 0, 0, 1, {"Activa|2|1", "Servicios|1|1", "Paquete|4|2"}},
        {0, 0, 0, 0, 2, {"Paso|1|1"}},
        {1, 0, 0, 0, 0, {"Anulada|3|2", "Prepago|2|1", "Sin dias|0|0"}},
        {0, 1, 0, 0, 0, {"Prepago|0|0", "Sin dias|0|0"}},
        {0, 1, 0, 1, 0, {"Prepago|0|0", "Servicios|1|1", "Sin dias|0|0"}},
        {0, 0, 1, 0, 0, {"Paquete|4|2"}},
        {1, 0, 1, 0, 0, {"Anulada|3|2", "Prepago|2|1", "Paquete|4|2", "Sin dias|0|0"}},
    };
    for (const Caso& c : casos) {
        TAgRedodidList l;
        PeriodoDiciembre(l);
        l.SoloAnuladas = c.anuladas;
        l.Prepagos = c.prepagos;
        l.DescuentoPaquete = c.paquete;
        l.ServiciosIncluidos = c.servicios;
        l.TipoRedodid = c.tipo;
        EXPECT_THAT(Columnas(l, {"Nombre", "Pers.", "Hab"}), ElementsAreArray(c.lineas))
            << +c.anuladas << +c.prepagos << +c.paquete << +c.servicios << " tipo " << c.tipo;
    }
}

// One agency by name: name, then arrival. "Prepagos" puts the prepayment in place of the room
// types. An agency that does not exist lists nothing.
TEST_F(TPartyRedodidListTest, OneAgencyByNameAndThePrepaymentColumns)
{
    Reserva(6, "Zeta", Day(2, 12, 2026), Day(3, 12, 2026), 2, 2, 1, 1, 1);
    Reserva(6, "Alfa", Day(5, 12, 2026), Day(6, 12, 2026), 2, 2, 2, 1, 1);
    Reserva(6, "Alfa", Day(3, 12, 2026), Day(4, 12, 2026), 2, 2, 1, 1, 1, [](EG_RECORD& eg) {
        eg.PrepagoPedido = 1;
        eg.Prepago = 12345;
        eg.FechaPrepago = Day(20, 11, 2026);
    });
    Reserva(5, "Otra", Day(2, 12, 2026), Day(3, 12, 2026), 2, 2, 1, 1, 1);
    {
        TAgRedodidList l;
        PeriodoDiciembre(l);
        l.Agencia = 6;
        l.Orden = 1;
        const std::vector<std::string> lineas = ListingCsvJoined(RunToFile(l));
        ASSERT_EQ(lineas.size(), 4U);
        EXPECT_EQ(lineas[0], "Ag|Localizador|Entrada|Salida|Nombre|Pers.|Hab|DBL|IND");
        EXPECT_THAT(lineas[1], HasSubstr("|03-12-26|04-12-26|Alfa|2|1|1|0"));
        EXPECT_THAT(lineas[2], HasSubstr("|05-12-26|06-12-26|Alfa|2|1|0|1"));
        EXPECT_THAT(lineas[3], HasSubstr("|02-12-26|03-12-26|Zeta|2|1|1|0"));
    }
    {
        TAgRedodidList l;
        PeriodoDiciembre(l);
        l.Agencia = 6;
        l.Prepagos = 1;
        const std::vector<std::string> lineas = ListingCsvJoined(RunToFile(l));
        ASSERT_EQ(lineas.size(), 2U);
        EXPECT_EQ(lineas[0], "Ag|Localizador|Entrada|Salida|Nombre|Pers.|Hab|Fecha prepago|Importe prepago");
        EXPECT_THAT(lineas[1], HasSubstr("|Alfa|2|1|20-11-26|123,45"));
    }
    for (const int16_t agencia : {7, -3}) {
        TAgRedodidList l;
        PeriodoDiciembre(l);
        l.Agencia = agencia;
        EXPECT_THAT(ListingCsvTextLines(RunToFile(l)), IsEmpty()) << agencia;
    }
}

// HATIPO holds codes 1, 2 and 5: the third column is titled with type 5 and shows its rooms; a
// room of type 3, without a column, counts only in "Hab".
TEST_F(TPartyRedodidListTest, EachRoomTypeColumnShowsTheRoomsOfItsTitle)
{
    AddTipoHabitacion(5, 4, "Suite", "SUI");
    Reserva(5, "Suite", Day(2, 12, 2026), Day(3, 12, 2026), 4, 4, 5, 2, 2);
    Reserva(5, "Triple", Day(3, 12, 2026), Day(4, 12, 2026), 3, 3, 3, 1, 1);
    TAgRedodidList l;
    PeriodoDiciembre(l);
    EXPECT_THAT(Columnas(l, {"Nombre", "Hab", "DBL", "IND", "SUI"}), ElementsAre("Suite|2|0|0|2", "Triple|1|0|0|0"));
}

// All agencies by number (also for a negative order), by name and by tax id.
TEST_F(TPartyRedodidListTest, AllAgenciesComeInTheChosenOrder)
{
    AddAgencia(4, "Gamma Viajes", "C1");
    Reserva(4, "De cuatro", Day(2, 12, 2026), Day(3, 12, 2026), 2, 2, 1, 1, 1);
    Reserva(5, "De cinco", Day(2, 12, 2026), Day(3, 12, 2026), 2, 2, 1, 1, 1);
    Reserva(6, "De seis", Day(2, 12, 2026), Day(3, 12, 2026), 2, 2, 1, 1, 1);
    AddAgencia(7, "Alfa Bis", "Z0");
    Reserva(7, "De siete", Day(2, 12, 2026), Day(3, 12, 2026), 2, 2, 1, 1, 1);
    const std::map<int32_t, std::vector<std::string>> esperado = {
        {0, {"4", "5", "6", "7"}}, {1, {"7", "6", "5", "4"}}, {2, {"6", "5", "4", "7"}}, {-1, {"4", "5", "6", "7"}}};
    for (const auto& [o, agencias] : esperado) {
        TAgRedodidList l;
        PeriodoDiciembre(l);
        l.Orden = o;
        EXPECT_THAT(Columnas(l, {"Ag"}), ElementsAreArray(agencias)) << o;
    }
}

// The client and company listings: their columns, title and section titles.
TEST_F(TPartyRedodidListTest, ClientAndCompanyListingsCarryTheirParty)
{
    CL_RECORD cl = Client(9, "Nueve", "Ana");
    ASSERT_TRUE(cl.Poblacion.SetText("Vigo"));
    ASSERT_TRUE(cl.Telefono.SetText("986333"));
    ASSERT_NE(Add(cl), 0);
    EM_RECORD em{};
    em.Estado = ' ';
    em.Numero = 12;
    ASSERT_TRUE(em.Nombre.SetText("Empresa Doce"));
    ASSERT_TRUE(em.Poblacion.SetText("Jaén"));
    ASSERT_TRUE(em.Telefono.SetText("953444"));
    TDbIndex& emIx = DbCatalog().Index("EMNUMERO");
    emIx.Clear();
    emIx.Rec<EM_RECORD>() = em;
    ASSERT_TRUE(emIx.Add());
    Reserva(5, "Del cliente", Day(2, 12, 2026), Day(3, 12, 2026), 2, 2, 1, 1, 1, [](EG_RECORD& eg) { eg.Cliente = 9; });
    Reserva(5, "De la empresa", Day(4, 12, 2026), Day(5, 12, 2026), 2, 2, 2, 1, 1, [](EG_RECORD& eg) { eg.Empresa = 12; });

    TClRedodidList cliente;
    PeriodoDiciembre(cliente);
    const std::vector<std::string> impreso = RunPrinted(cliente);
    EXPECT_THAT(impreso, testing::Contains(HasSubstr("REDODIDS POR CLIENTE DESDE 01-12-26 HASTA 10-12-26")));
    EXPECT_THAT(impreso, testing::Contains(HasSubstr("CLIENTE    9 " + GetNombreCliente(cl) + " Vigo 986333")));
    EXPECT_THAT(impreso, testing::Contains(HasSubstr("Del cliente")));
    EXPECT_THAT(impreso, testing::Not(testing::Contains(HasSubstr("De la empresa"))));

    TEmRedodidList empresa;
    PeriodoDiciembre(empresa);
    empresa.Empresa = 12;
    const std::vector<std::string> impresa = RunPrinted(empresa);
    EXPECT_THAT(impresa, testing::Contains(HasSubstr("EMPRESA   12 Empresa Doce Jaén 953444")));
    EXPECT_THAT(impresa, testing::Contains(HasSubstr("De la empresa")));

    TEmRedodidList fichero;
    PeriodoDiciembre(fichero);
    const std::vector<std::string> lineas = ListingCsvJoined(RunToFile(fichero));
    ASSERT_EQ(lineas.size(), 2U);
    EXPECT_EQ(lineas[0], "Localizador|Entrada|Salida|Nombre|Pers.|Hab|DBL|IND");
    EXPECT_THAT(lineas[1], HasSubstr("|04-12-26|05-12-26|De la empresa|2|1|0|1"));
}
