// The bookings by intermediary: the intermediaries chosen and their order, a cancelled booking, a
// vanished agency and a missing arrival day.
#include "frontoffice/listings/engine/csredodidlist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class TCsRedodidListTest : public ListingTest {
protected:
    // Intermediaries 3 "Zeta Central" and 4 "Alfa Central", agency 5. Through 3: an active
    // booking, a cancelled one of agency 8 (not in AGENCIA) and one without room-day records;
    // through 4 one booking, and one arriving after the period.
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(5, "Beta Viajes");
        for (const auto& [numero, nombre] : {std::pair<int32_t, const char*>{3, "Zeta Central"}, {4, "Alfa Central"}}) {
            CS_RECORD cs{};
            cs.Numero = numero;
            ASSERT_TRUE(cs.Nombre.SetText(nombre));
            StoreTableRecord("CENTRAL", cs);
        }
        Redodid(201, 3, 5, "Activa", Day(2, 12, 2026), 2, 2);
        Redodid(202, 3, 5, "Sin dias", Day(3, 12, 2026), -1, 0);
        Redodid(203, 3, 8, "Anulada", Day(4, 12, 2026), 0, 0);
        Redodid(204, 4, 5, "De Alfa", Day(5, 12, 2026), 3, 1);
        Redodid(205, 4, 5, "Tarde", Day(20, 12, 2026), 3, 1);
    }
    // A header and, unless personas is -1, its arrival day with rooms of types 1 and 2 and a fixed
    // concept (not a room).
    static void Redodid(int32_t localizador, int32_t intermediario, int16_t agencia, const char* nombre, uint16_t llegada,
                        int16_t personas, int16_t habitaciones)
    {
        EG_RECORD eg = Booking(localizador, llegada, static_cast<uint16_t>(llegada + 1), nombre);
        eg.Intermediario = intermediario;
        eg.Agencia = agencia;
        ASSERT_NE(Add(eg), 0);
        if (personas < 0) return;
        TDbIndex& ix = DbCatalog().Index("EDREFE");
        ix.Clear();
        ED_RECORD& d = ix.Rec<ED_RECORD>();
        d.Estado = ' ';
        d.Localizador = localizador;
        d.Fecha = llegada;
        d.Personas = personas;
        d.Conceptos[0] = ConceptSlot{1, habitaciones, 0, habitaciones, 0};
        d.Conceptos[1] = ConceptSlot{2, static_cast<int16_t>(personas > 0 ? 1 : 0), 0, 1, 0};
        d.Conceptos[2] = ConceptSlot{51, 4, 0, 4, 0};
        ASSERT_TRUE(ix.Add());
    }
    std::vector<std::string> Listado(int32_t orden, int32_t intermediario)
    {
        TCsRedodidList l;
        l.DesdeFecha = Day(1, 12, 2026);
        l.HastaFecha = Day(14, 12, 2026);
        l.Orden = orden;
        l.Intermediario = intermediario;
        l.SetListing(kListadoRedodidsIntermediario);
        std::vector<std::string> out;
        for (const std::string& line : RunPrinted(l, 200))
            if (line.starts_with("Intermediario") || line.starts_with(" ") || line.starts_with("Redodids")) out.push_back(line);
        return out;
    }
};

}  // namespace

// Every intermediary in the table's order or by name, one chosen, one unknown. A missing arrival
// day shows 0 and a vanished agency an empty name, not the figures of the line before; a
// cancelled booking is listed with its current persons.
TEST_F(TCsRedodidListTest, TheIntermediariesChosenAndTheirBookings)
{
    const std::string zeta = "Intermediario 3 Zeta Central";
    const std::string alfa = "Intermediario 4 Alfa Central";
    const std::string activa =
        "        201 02-12-2026 03-12-2026    5 Beta Viajes               Activa                            2    3";
    const std::string sinDias =
        "        202 03-12-2026 04-12-2026    5 Beta Viajes               Sin dias                          0    0";
    const std::string anulada =
        "        203 04-12-2026 05-12-2026    8                           Anulada                           0    0";
    const std::string deAlfa =
        "        204 05-12-2026 06-12-2026    5 Beta Viajes               De Alfa                           3    2";
    const std::string titulo = "Redodids por intermediario desde 01-12-26 hasta 14-12-26";
    EXPECT_THAT(Listado(0, 0), ElementsAre(titulo, zeta, activa, sinDias, anulada, alfa, deAlfa));
    EXPECT_THAT(Listado(1, -1), ElementsAre(titulo, alfa, deAlfa, zeta, activa, sinDias, anulada));
    EXPECT_THAT(Listado(1, 4), ElementsAre(titulo, alfa, deAlfa));
    EXPECT_THAT(Listado(0, 9), IsEmpty());
}
