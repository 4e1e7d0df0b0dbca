// The running hand: the bookings of each room of the day's planning (the leaving one first, the
// rack's when the planning has none arriving), their production for that room on the date or from
// their arrival, the bookings that produce nothing, and a line too wide for a printer.
#include "frontoffice/listings/engine/manocorriente.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Room type 1 in rooms 101 to 103; CONTA puts the room into group 4 and breakfast into group 3;
// CCONT names groups 3 and 4. Every day of a stay holds the room at 10000 and two breakfasts at
// 500 (the departure day keeps only the breakfasts). A leaves room 101 on 14-12 and B arrives in
// it; C stays in 102, which the planning of 14-12 lost but the rack shows; D in 103 has nothing.
class ManoCorrienteTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        AddTipoHabitacion(1, 2);
        for (int32_t hab : {101, 102, 103, 104}) AddHabitacion(hab, 1);
        for (int32_t clave : {1, 2, 3}) {
            CO_RECORD co{};
            co.Numero = clave;
            co.Plazas[0] = CoPlaza{1, 4, {}};
            co.Plazas[1] = CoPlaza{51, 3, {}};
            StoreTableRecord("CONTA", co);
        }
        ManoCuenta(3, "Desayunos");
        ManoCuenta(4, "Alojamiento");
        a_ = ManoReserva("Saliente", Day(12, 12, 2026), Day(14, 12, 2026), true);
        b_ = ManoReserva("Entrante", Day(14, 12, 2026), Day(16, 12, 2026), true);
        c_ = ManoReserva("Rack", Day(13, 12, 2026), Day(15, 12, 2026), true);
        d_ = ManoReserva("Vacia", Day(13, 12, 2026), Day(15, 12, 2026), false);
        ManoPlan(Day(12, 12, 2026), {{101, a_, 0}});
        ManoPlan(Day(13, 12, 2026), {{101, a_, a_}, {102, c_, 0}, {103, d_, 0}});
        ManoPlan(Day(14, 12, 2026), {{101, b_, a_}, {102, 0, 0}, {103, d_, d_}, {104, 777777, 0}});
        ManoRack(101, b_, a_);
        ManoRack(102, c_, 0);
        ManoRack(103, d_, 0);
    }
    void ManoCuenta(int32_t numero, const std::string& nombre)
    {
        CC_RECORD cc{};
        cc.Numero = numero;
        (void)cc.Descripcion.SetText(nombre);
        StoreTableRecord("CCONT", cc);
    }
    int32_t ManoReserva(const char* nombre, uint16_t llegada, uint16_t salida, bool conConsumo)
    {
        ED_RECORD d{};
        d.Personas = 2;
        if (conConsumo) {
            d.Conceptos[0] = ConceptSlot{1, 1, 10000, 0, 0};
            d.Conceptos[1] = ConceptSlot{51, 2, 500, 0, 0};
        }
        std::vector<ED_RECORD> dias;
        for (uint32_t f = llegada; f <= salida; ++f) {
            d.Fecha = static_cast<uint16_t>(f);
            dias.push_back(d);
        }
        const int32_t loc = SaveBooking(Booking(0, llegada, salida, nombre), dias);
        EXPECT_NE(loc, 0);
        return loc;
    }
    struct ManoSlot {
        int16_t habitacion;
        int32_t localizador, anterior;
    };
    static void ManoPlan(uint16_t fecha, const std::vector<ManoSlot>& slots)
    {
        TDbIndex& ix = DbCatalog().Index("HPFECHA");
        ix.Clear();
        HP_RECORD& hp = ix.Rec<HP_RECORD>();
        hp.Estado = ' ';
        hp.Fecha = fecha;
        for (size_t i = 0; i < slots.size(); ++i) {
            hp.Slots[i].Habitacion = slots[i].habitacion;
            hp.Slots[i].Localizador = slots[i].localizador;
            hp.Slots[i].LocalizadorAnterior = slots[i].anterior;
            hp.Slots[i].Personas = 2;
        }
        ASSERT_TRUE(ix.Add());
    }
    static void ManoRack(int32_t hab, int32_t localizador, int32_t saliente)
    {
        TSyncTable& rack = SyncCatalog().Table("HABRACK");
        ASSERT_TRUE(rack.Find(hab));
        rack.Rec<HR_RECORD>().HR_LOCALIZADOR = localizador;
        rack.Rec<HR_RECORD>().HR_LOCSALIDA = saliente;
        rack.Rec<HR_RECORD>().HR_PERSONAS = 2;
        ASSERT_EQ(rack.Update(), 0);
    }

    int32_t a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

TEST_F(ManoCorrienteTest, EachRoomsBookingsAreValuedForTheRoomOnTheDateOrFromTheirArrival)
{
    struct Caso {
        uint16_t fecha;
        bool acumulado, sinCargos;
        std::vector<std::string> lineas;
    };
    const std::string titulos = "Hab|Nombre|Pers|Entrada|Salida|Desayunos|Alojamient|Total";
    const std::string sa = "101|Saliente|2|12-12-26|14-12-26|", sb = "101|Entrante|2|14-12-26|16-12-26|",
                      sc = "102|Rack|2|13-12-26|15-12-26|", sd = "103|Vacia|2|13-12-26|15-12-26|";
    for (const Caso& c : {Caso{Day(14, 12, 2026),
                               false,
                               false,
                               {titulos, sa + "20,00|0,00|20,00", sb + "0,00|100,00|100,00", sc + "10,00|100,00|110,00",
                                "|T O T A L||||30,00|200,00|230,00"}},
                          Caso{Day(14, 12, 2026),
                               false,
                               true,
                               {titulos, sa + "20,00|0,00|20,00", sb + "0,00|100,00|100,00", sc + "10,00|100,00|110,00",
                                sd + "0,00|0,00|0,00", "104||0|||0,00|0,00|0,00", "|T O T A L||||30,00|200,00|230,00"}},
                          Caso{Day(14, 12, 2026),
                               true,
                               false,
                               {titulos, sa + "30,00|200,00|230,00", sb + "0,00|100,00|100,00", sc + "10,00|200,00|210,00",
                                "|T O T A L||||40,00|500,00|540,00"}},
                          Caso{Day(20, 12, 2026), false, true, {}}}) {
        SCOPED_TRACE(testing::Message() << c.fecha << " " << c.acumulado << c.sinCargos);
        TManoCorriente l;
        l.FFecha = c.fecha;
        l.FAcumulado = c.acumulado;
        l.FSinCargos = c.sinCargos;
        EXPECT_THAT(ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))), ElementsAreArray(c.lineas));
    }
}

TEST_F(ManoCorrienteTest, TheTitleNamesTheDateAndTheDayAlone)
{
    for (const bool acumulado : {false, true}) {
        TManoCorriente l;
        l.FFecha = Day(14, 12, 2026);
        l.FAcumulado = acumulado;
        EXPECT_THAT(RunPrinted(l),
                    testing::Contains(testing::HasSubstr(acumulado ? "Producción detallada por habitación, acumulada al 14-12-26"
                                                                   : "Producción detallada por habitación de 14-12-26")));
    }
}

// Twenty concept accounts make the line wider than a printer: printed output is told and asks
// for a file; a cancelled choice ends with no file and no page; a file output is never told too
// wide, only where its file went.
TEST_F(ManoCorrienteTest, ALineTooWideForAPrinterGoesToAFileOrNowhere)
{
    for (int32_t n = 5; n <= 20; ++n) ManoCuenta(n, "Cuenta " + std::to_string(n));
    struct Caso {
        bool aArchivo, cancela;
        std::vector<std::string> avisos;
        bool archivo, completo;
    };
    for (const Caso& c : {Caso{false, false, {kListadoDemasiadoGrande}, true, true},
                          Caso{false, true, {kListadoDemasiadoGrande}, false, false}, Caso{true, false, {}, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.aArchivo << c.cancela);
        std::filesystem::remove(ListingFilePath(outputFile_));
        std::vector<std::string> avisos;
        const TListNotifier antes = SetListNotifier([&avisos](const std::string& texto) { avisos.push_back(texto); });
        const TFileChooser elegir = SetFileChooser([this, &c](const TFileRequest&) -> std::string {
            if (c.cancela) return {};
            std::ofstream(ListingFilePath(outputFile_)).flush();
            return outputFile_;
        });
        TManoCorriente l;
        l.FFecha = Day(14, 12, 2026);
        if (c.aArchivo) l.SetToFile(true);
        const std::vector<std::string> impreso = RunPrinted(l);
        SetFileChooser(elegir);
        SetListNotifier(antes);
        std::vector<std::string> esperados = c.avisos;
        if (c.archivo) esperados.push_back("Fichero generado: " + ListingFilePath(outputFile_).string());
        EXPECT_EQ(avisos, esperados);
        EXPECT_TRUE(impreso.empty());
        EXPECT_EQ(l.Completed(), c.completo);
        const bool archivo = std::filesystem::exists(ListingFilePath(outputFile_));
        EXPECT_EQ(archivo, c.archivo);
        if (archivo) { EXPECT_EQ(ListingCsvLines(FileText(ListingFilePath(outputFile_))).size(), 5u); }
    }
}

}  // namespace
