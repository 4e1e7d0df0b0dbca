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
#include "frontoffice/client/records/central.h"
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
        return SaveBookingDays(h, personas, slots, habitacion);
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

// The filters over a live booking, a cancelled one and both with the no-show mark: "Sólo anuladas"
// lists the cancelled days (persons 0) with their cancelled figures; "Sólo no-show" adds the
// no-show bookings, live or cancelled, which never show without it.
TEST_F(FeListTest, CancelledOnlyAndNoShowFilterTheDaysByPersonsAndMark)
{
    Reserva(dia_, dia_ + 1u, "A Viva", 5, 2, {{1, 1, 0, 0, 0}});
    Anula(Reserva(dia_, dia_ + 1u, "B Anulada", 5, 3, {{1, 2, 0, 0, 0}}));
    Reserva(dia_, dia_ + 1u, "C No show viva", 5, 2, {{1, 1, 0, 0, 0}}, 0, true);
    Anula(Reserva(dia_, dia_ + 1u, "D No show anulada", 5, 4, {{2, 1, 0, 0, 0}}, 0, true));
    struct Caso {
        bool anuladas, noShow;
        std::vector<std::string> nombres;
    };
    const Caso casos[] = {
        {false, false, {"A Viva"}},
        {true, false, {"B Anulada"}},
        {false, true, {"A Viva", "C No show viva", "D No show anulada"}},
        {true, true, {"B Anulada", "C No show viva", "D No show anulada"}},
    };
    for (const Caso& c : casos) {
        auto l = Listado(1, 3);
        l->SoloAnuladas = c.anuladas;
        l->NoShow = c.noShow;
        std::vector<std::string> nombres;
        for (const auto& fila : Filas(*l))
            if (fila.size() > 3 && !fila[3].empty()) nombres.push_back(fila[3]);
        EXPECT_EQ(nombres, c.nombres) << c.anuladas << c.noShow;
    }
    // A cancelled day shows the persons and rooms it had.
    auto anuladas = Listado(1);
    anuladas->SoloAnuladas = 1;
    EXPECT_THAT(Filas(*anuladas), ElementsAre(ElementsAre("5", "Viajes Sur", "2", "B Anulada", "", "21-12-2026", "3", "2", ""),
                                              ElementsAre("", "TOTAL ENTRADAS", "", "", "", "", "3", "2", "")));
    std::vector<std::string> titulos;
    anuladas = Listado(1);
    anuladas->SoloAnuladas = 1;
    for (const std::string& linea : RunPrinted(*anuladas))
        if (linea.rfind("E N T", 0) == 0) titulos.push_back(linea);
    auto ambos = Listado(1);
    ambos->SoloAnuladas = ambos->NoShow = 1;
    for (const std::string& linea : RunPrinted(*ambos))
        if (linea.rfind("E N T", 0) == 0) titulos.push_back(linea);
    EXPECT_THAT(titulos, ElementsAre("E N T R A D A S   A N U L A D A S   2 0 - 1 2 - 2 6",
                                     "E N T R A D A S   A N U L A D A S   N O   S H O W   2 0 - 1 2 - 2 6"));
}

// The orders compare agency numbers, rooms, and names by their code-page-850 bytes ("Zurita" 0x5A,
// "ábaco" 0xA0, "Ñandú" 0xA5: in UTF-8 "Ñ" would come before "á"); a negative order is order 0.
TEST_F(FeListTest, EachOrderSortsTheGroupByItsKey)
{
    Reserva(dia_, dia_ + 1u, "ábaco", 6, 2, {{1, 1, 0, 0, 0}}, 102);
    Reserva(dia_, dia_ + 1u, "Ñandú", 5, 2, {{1, 1, 0, 0, 0}}, 101);
    Reserva(dia_, dia_ + 1u, "Zurita", 5, 2, {{1, 1, 0, 0, 0}}, 103);
    struct Caso {
        int32_t orden;
        std::vector<std::string> nombres;
    };
    const Caso casos[] = {
        {0, {"Zurita", "Ñandú", "ábaco"}}, {-1, {"Zurita", "Ñandú", "ábaco"}}, {1, {"ábaco", "Zurita", "Ñandú"}},
        {2, {"Ñandú", "ábaco", "Zurita"}}, {3, {"Zurita", "ábaco", "Ñandú"}},
    };
    for (const Caso& c : casos) {
        std::vector<std::string> nombres;
        for (const auto& fila : Filas(*Listado(1, c.orden)))
            if (fila.size() > 3 && !fila[3].empty()) nombres.push_back(fila[3]);
        EXPECT_EQ(nombres, c.nombres) << c.orden;
    }
}

// A day record without a room (0, the mark of a day without persons, or 32767 of older data)
// prints an empty room and sorts first by room; a booking whose agency record is gone prints its
// number without a name.
TEST_F(FeListTest, DaysWithoutARoomSortFirstAndAMissingAgencyHasNoName)
{
    Reserva(dia_, dia_ + 1u, "Con 105", 5, 2, {{1, 1, 0, 0, 0}}, 105);
    Reserva(dia_, dia_ + 1u, "Sin", 5, 2, {{1, 1, 0, 0, 0}}, 0);
    for (const auto& [nombre, habitacion] :
         {std::pair<const char*, int16_t>{"Marca", kHabitacionSinPersonas}, {"Antigua", 32767}}) {
        const int32_t loc = Reserva(dia_, dia_ + 1u, nombre, nombre[0] == 'A' ? 99 : 5, 2, {{1, 1, 0, 0, 0}});
        OwnCursor ed("EDREFE");
        ed->Clear();
        ed->Rec<ED_RECORD>().Localizador = loc;
        ed->Rec<ED_RECORD>().Fecha = dia_;
        ASSERT_TRUE(ed->Find());
        ed->Rec<ED_RECORD>().Habitacion = habitacion;  // as stored by the model or by older data
        ASSERT_TRUE(ed->Update());
    }
    std::vector<std::string> habitaciones, agencias;
    for (const auto& fila : Filas(*Listado(1, 2))) {
        habitaciones.push_back(fila.at(3) + ":" + fila.at(4));
        agencias.push_back(fila.at(0) + ":" + fila.at(1));
    }
    ASSERT_EQ(habitaciones.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(habitaciones.begin(), habitaciones.begin() + 3),
                ::testing::UnorderedElementsAre("Sin:", "Marca:", "Antigua:"));
    EXPECT_EQ(habitaciones[3], "Con 105:105");
    EXPECT_THAT(agencias, Contains("99:"));
}

// The detailed layout: a block per booking with its board, rooms by type, remarks in the order
// reception, housekeeping, kitchen; with "Habitaciones" the rooms 15 to a line, from the rack on the
// business date and from the planning on another date with pre-assignment on.
TEST_F(FeListTest, DetailedBlocksShowBoardRemarksAndTheRoomsFifteenToALine)
{
    SetOpciones({16});  // "Pre-asignación"
    const uint16_t hoy = Day(14, 12, 2026);
    EG_RECORD h = Booking(0, hoy, hoy + 2u, "Grupo Coral");
    h.Agencia = 6;
    (void)h.ObsRecepcion.SetText("Llegan tarde");
    (void)h.ObsCocina.SetText("Sin gluten");
    const int32_t loc = SaveBookingDays(h, 32, {{1, 16, 0, 0, 0}, {51, 32, 0, 0, 0}});
    ASSERT_NE(loc, 0);
    for (int32_t hab = 101; hab <= 116; ++hab) {
        AddHabitacion(hab, 1);
        HR_RECORD hr{};
        hr.HR_NUMERO = hab;
        hr.HR_TIPO = 1;
        hr.HR_LOCALIZADOR = loc;
        hr.HR_ESTADO = 3;
        SetRackEntry(hr);
    }
    HpSlot s1{}, s2{};
    s1.Habitacion = 201;
    s1.Localizador = loc;
    s2.Habitacion = 202;
    s2.Localizador = 77;
    AddPlanDay(hoy + 1u, {s1, s2});

    const auto run = [&](uint16_t fecha, uint8_t tipo) {
        auto l = Listado(tipo);
        l->DesdeFecha = l->HastaFecha = fecha;
        l->Detallado = l->Habitaciones = 1;
        std::vector<std::string> lineas = RunPrinted(*l);
        for (std::string& s : lineas)
            while (!s.empty() && s.back() == ' ') s.pop_back();
        return lineas;
    };
    const std::vector<std::string> hoyLineas = run(hoy, 1);
    std::string quince;
    for (int hab = 101; hab <= 115; ++hab) quince += std::to_string(hab) + "  ";
    while (quince.back() == ' ') quince.pop_back();
    const auto conTexto = [](const std::vector<std::string>& v, const std::string& text) {
        for (const std::string& s : v)
            if (s.find(text) != std::string::npos) return s;
        return std::string();
    };
    const std::string linea1 = conTexto(hoyLineas, "Grupo Coral");
    EXPECT_NE(linea1.find(" AD "), std::string::npos) << linea1;
    EXPECT_NE(linea1.find("| Llegan tarde"), std::string::npos) << linea1;
    const std::string linea2 = conTexto(hoyLineas, "16 Dob");
    EXPECT_NE(linea2.find("| Sin gluten"), std::string::npos) << linea2;
    const std::string quinceLinea = conTexto(hoyLineas, quince);
    ASSERT_FALSE(quinceLinea.empty());
    EXPECT_EQ(quinceLinea.find("101"), linea1.find("Grupo Coral")) << "printed at the name's column";
    EXPECT_EQ(quinceLinea.substr(quinceLinea.find("101")), quince);
    const std::string ultima = conTexto(hoyLineas, "116");
    EXPECT_EQ(ultima.substr(ultima.find("116")), "116");

    const std::vector<std::string> manana = run(hoy + 1u, 2);
    const std::string plan = conTexto(manana, " 201");
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan.substr(plan.find("201")), "201");
    EXPECT_EQ(conTexto(manana, " 202"), "");
    EXPECT_EQ(conTexto(manana, "101"), "") << "the rack tells the business date only";
}

// "Visualizar intermediario": the summary gets the intermediary's name as third column and the
// following columns move one place on; the detailed block names it under the agency.
TEST_F(FeListTest, TheIntermediaryOptionAddsItsNameToBothLayouts)
{
    SetOpciones({52});
    CS_RECORD cs{};
    cs.Numero = 3;
    (void)cs.Nombre.SetText("Central Madrid");
    StoreTableRecord("CENTRAL", cs);
    EG_RECORD h = Booking(0, dia_, dia_ + 2u, "Llega Ana");
    h.Agencia = 5;
    h.Intermediario = 3;
    ASSERT_NE(SaveBookingDays(h, 2, {{2, 1, 0, 0, 0}}), 0);
    EXPECT_THAT(Filas(*Listado(1)),
                ElementsAre(ElementsAre("5", "Viajes Sur", "Central Madrid", "1", "Llega Ana", "", "22-12-2026", "2", "", "1"),
                            ElementsAre("", "TOTAL ENTRADAS", "", "", "", "", "", "2", "", "1")));
    auto detallado = Listado(1);
    detallado->Detallado = 1;
    const std::vector<std::string> lineas = RunPrinted(*detallado);
    const auto linea =
        std::find_if(lineas.begin(), lineas.end(), [](const std::string& s) { return s.find("1 Ind") != std::string::npos; });
    ASSERT_NE(linea, lineas.end());
    EXPECT_NE(linea->find("Central Madrid"), std::string::npos) << *linea;
}
