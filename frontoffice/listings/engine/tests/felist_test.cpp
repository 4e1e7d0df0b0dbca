// TFeList: a day's bookings by kind of day, the filters, the orders and the detailed layout with
// its rooms, on bookings saved as reception saves them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/felist.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using ::testing::Contains;
using ::testing::ElementsAre;

class FeListTest : public ListingTest {
protected:
    const uint16_t dia_ = Day(20, 12, 2026);

    void SetUp() override
    {
        ListingTest::SetUp();
        if (IsSkipped()) return;
        AddTipoHabitacion(1, 2, "Doble", "DBL");
        AddTipoHabitacion(2, 1, "Individual");
        AddAgencia(5, "Viajes Sur");
        AddAgencia(6, "Agencia Norte");
    }

    // A booking of agency `agencia` whose every day has these persons and slots; the room of its
    // day records `habitacion`. Its locator.
    int32_t Reserva(uint16_t llegada, uint16_t salida, std::string_view nombre, int16_t agencia, int16_t personas,
                    const std::vector<ConceptSlot>& slots, int16_t habitacion = 0, bool noShow = false)
    {
        EG_RECORD h = Booking(0, llegada, salida, nombre);
        h.Agencia = agencia;
        SetNoShow(h, noShow);
        std::vector<ED_RECORD> dias;
        for (uint16_t f = llegada; f <= salida; ++f) {
            ED_RECORD d{};
            d.Fecha = f;
            d.Personas = personas;
            d.Habitacion = habitacion;
            for (size_t i = 0; i < slots.size(); ++i) d.Conceptos[i] = slots[i];
            dias.push_back(d);
        }
        return SaveBooking(h, dias);
    }
    // The printed lines with their runs of blanks made one, and without the empty ones.
    static std::vector<std::string> Compactas(const std::vector<std::string>& lines)
    {
        std::vector<std::string> out;
        for (const std::string& line : lines) {
            std::string c;
            for (char ch : line)
                if (ch != ' ' || (!c.empty() && c.back() != ' ')) c += ch;
            while (!c.empty() && c.back() == ' ') c.pop_back();
            if (!c.empty()) out.push_back(c);
        }
        return out;
    }
    // The CSV rows of a run, the title line left out.
    std::vector<std::vector<std::string>> Filas(TFeList& l)
    {
        auto rows = ListingCsvLines(Cp1252ToUtf8(RunToFile(l)));
        if (!rows.empty()) rows.erase(rows.begin());
        return rows;
    }
    static void Anula(int32_t localizador)
    {
        TRedodid r;
        ASSERT_EQ(r.LoadByLocalizador(localizador), 0);
        ASSERT_TRUE(r.Anular());
    }
    std::unique_ptr<TFeList> Listado(uint8_t tipo = 0, int32_t orden = 0)
    {
        auto l = std::make_unique<TFeList>();
        l->SetTipo(tipo);
        l->DesdeFecha = l->HastaFecha = dia_;
        l->Orden = orden;
        return l;
    }
};

// "Todas": the four groups in their order, each with its spaced title, its column titles and its
// total; a departure shows the night before's rooms with its own day's persons and room; a same-day
// booking prints in the services layout and counts in the passing services' totals. A single kind
// prints its own group only.
TEST_F(FeListTest, AllKindsPrintFourGroupsInOrderEachWithTitleColumnsAndTotal)
{
    Reserva(dia_, dia_ + 2u, "Llega Ana", 5, 2, {{1, 1, 0, 0, 0}});
    Reserva(dia_ - 2u, dia_ + 2u, "Sigue Luis", 6, 3, {{1, 2, 0, 0, 0}});
    {
        EG_RECORD h = Booking(0, dia_ - 2u, dia_, "Sale Eva");
        h.Agencia = 5;
        ED_RECORD antes{}, ultima{}, salida{};
        antes.Fecha = dia_ - 2u;
        ultima.Fecha = dia_ - 1u;
        salida.Fecha = dia_;
        for (ED_RECORD* d : {&antes, &ultima, &salida}) d->Personas = 1;
        antes.Conceptos[0] = {1, 1, 0, 0, 0};
        ultima.Conceptos[0] = {2, 1, 0, 0, 0};
        salida.Conceptos[0] = {1, 3, 0, 0, 0};  // a departure day keeps no room type
        salida.Habitacion = 103;
        ASSERT_NE(SaveBooking(h, {antes, ultima, salida}), 0);
    }
    Reserva(dia_, dia_, "Paso Pío", 6, 2, {{61, 2, 0, 0, 0}, {64, 3, 0, 0, 0}});

    const std::vector<std::string> titulos = {"Agencia Localizador Nombre Hab Salida Pers DBL Ind"};
    const std::string paso = "Agencia Localizador Nombre Hab Salida Pers Des Alm Beb. alm Cen Beb. cen";
    const std::string separador(97, '-'), separadorPaso(122, '-');
    const std::vector<std::string> entradas = {"E N T R A D A S 2 0 - 1 2 - 2 6",         titulos[0], separador,
                                               "5 Viajes Sur 1 Llega Ana 22-12-2026 2 1", separador,  "TOTAL ENTRADAS 2 1"};
    const std::vector<std::string> estancias = {"E S T A N C I A S 2 0 - 1 2 - 2 6",           titulos[0], separador,
                                                "6 Agencia Norte 2 Sigue Luis 22-12-2026 3 2", separador,  "TOTAL ESTANCIAS 3 2"};
    const std::vector<std::string> salidas = {"S A L I D A S 2 0 - 1 2 - 2 6",
                                              titulos[0],
                                              separador,
                                              "5 Viajes Sur 3 Sale Eva 103 20-12-2026 1 1",
                                              separador,
                                              "TOTAL SALIDAS 1 1"};
    const std::vector<std::string> pasos = {
        "S E R V I C I O S D E P A S O 2 0 - 1 2 - 2 6", paso,          separadorPaso,
        "6 Agencia Norte 4 Paso Pío 20-12-2026 2 2 3",   separadorPaso, "TOTAL SERVICIOS DE PASO 2 2 3"};
    std::vector<std::string> todas;
    for (const auto* g : {&entradas, &estancias, &salidas, &pasos}) todas.insert(todas.end(), g->begin(), g->end());
    const std::vector<std::string> lineas = RunPrinted(*Listado(0));
    for (const char* titulo : {"E N T R A D A S   2 0 - 1 2 - 2 6", "E S T A N C I A S   2 0 - 1 2 - 2 6",
                               "S A L I D A S   2 0 - 1 2 - 2 6", "S E R V I C I O S   D E   P A S O   2 0 - 1 2 - 2 6"})
        EXPECT_THAT(lineas, Contains(titulo));
    std::vector<std::string> impresas = Compactas(lineas);
    ASSERT_FALSE(impresas.empty());
    impresas.erase(impresas.begin());  // the hotel's line
    EXPECT_EQ(impresas, todas);

    const std::vector<std::string>* solo[] = {&entradas, &estancias, &salidas, &pasos};
    for (uint8_t tipo = 1; tipo <= 4; ++tipo) {
        std::vector<std::string> una = Compactas(RunPrinted(*Listado(tipo)));
        ASSERT_FALSE(una.empty()) << int{tipo};
        una.erase(una.begin());
        EXPECT_EQ(una, *solo[tipo - 1]) << int{tipo};
    }

    // Cells at their columns: the departure's single room of the night before, the services.
    EXPECT_THAT(Filas(*Listado(3)),
                ElementsAre(ElementsAre("5", "Viajes Sur", "3", "Sale Eva", "103", "20-12-2026", "1", "", "1"),
                            ElementsAre("", "TOTAL SALIDAS", "", "", "", "", "1", "", "1")));
    EXPECT_THAT(Filas(*Listado(4)),
                ElementsAre(ElementsAre("6", "Agencia Norte", "4", "Paso Pío", "", "20-12-2026", "2", "2", "", "", "3", ""),
                            ElementsAre("", "TOTAL SERVICIOS DE PASO", "", "", "", "", "2", "2", "", "", "3", "")));
}
