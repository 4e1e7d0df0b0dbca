// TGoList: the rack and the day's planning merged room by room: stay, departure and arrival lines,
// floors apart, rooms needing attention, a missing planning day, cleaning and linen changes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/listings/engine/gobernantalist.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

class GoListTest : public ListingTest {
protected:
    const uint16_t hoy_ = Day(14, 12, 2026);

    // Cleaning (36), linen (19) and clean / dirty (13) on, with the general intervals.
    void Opciones(int16_t limpieza, int16_t sabanas, int16_t toallas)
    {
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = kAgenciaPropia;
        for (int n : {13, 19, 36}) SetOpcion(gd, n, true);
        gd.IntervaloLimpieza = limpieza;
        gd.IntervaloSabanas = sabanas;
        gd.IntervaloToallas = toallas;
        StoreTableRecord("GENDAT", gd);
    }
    void Reserva(int32_t loc, uint16_t llegada, uint16_t salida, int16_t limpieza = 0, int16_t sabanas = 0, int16_t toallas = 0)
    {
        EG_RECORD eg = Booking(loc, llegada, salida, "Titular");
        eg.IntervaloLimpieza = limpieza;
        eg.IntervaloSabanas = sabanas;
        eg.IntervaloToallas = toallas;
        ASSERT_TRUE(eg.ObsPisos.SetText("Obs " + std::to_string(loc)));
        ASSERT_NE(Add(eg), 0);
    }
    static void Rack(int32_t hab, int16_t estado, int32_t loc, int32_t locAnterior, std::string_view nombre, bool limpia)
    {
        HR_RECORD hr{};
        hr.HR_NUMERO = hab;
        hr.HR_TIPO = 1;
        hr.HR_ESTADO = estado;
        hr.HR_LOCALIZADOR = loc;
        hr.HR_LOCSALIDA = locAnterior;
        (void)hr.HR_NOMBRE.SetText(nombre);
        hr.HR_PERSONAS = 2;
        hr.HR_LIMPIA = limpia ? 1 : 0;
        SetRackEntry(hr);
    }
    static HpSlot Plaza(int16_t hab, int32_t loc, std::string_view nombre, int32_t locAnterior, std::string_view nombreAnterior)
    {
        HpSlot s{};
        s.Habitacion = hab;
        s.TipoHabitacion = 1;
        s.Localizador = loc;
        (void)s.Nombre.SetText(nombre);
        s.Personas = 3;
        s.LocalizadorAnterior = locAnterior;
        (void)s.NombreAnterior.SetText(nombreAnterior);
        s.PersonasAnterior = 1;
        return s;
    }
    static std::unique_ptr<TGoList> Listado(uint16_t fecha, bool entradas, bool salidas)
    {
        auto l = std::make_unique<TGoList>();
        l->Fecha = fecha;
        l->Entradas = entradas ? 1 : 0;
        l->Salidas = salidas ? 1 : 0;
        return l;
    }
    // The listing's lines in a file ("|" between cells), its column titles first.
    std::vector<std::string> Filas(uint16_t fecha, bool entradas, bool salidas)
    {
        return ListingCsvJoined(Cp1252ToUtf8(RunToFile(*Listado(fecha, entradas, salidas))));
    }
    std::vector<std::string> Impreso(uint16_t fecha, bool entradas, bool salidas)
    {
        return RunPrinted(*Listado(fecha, entradas, salidas));
    }
};

// Rooms 101 (staying on), 102 (one guest leaves, another arrives), 110 (free and dirty), 120
// (blocked), 201 (staying on, its header gone): the business date and the day after with their
// planning, each option.
class GoListDiaTest : public GoListTest {
protected:
    void SetUp() override
    {
        GoListTest::SetUp();
        if (IsSkipped()) return;
        Opciones(0, 0, 0);
        AddTipoHabitacion(1, 2, "Doble");
        for (int32_t hab : {101, 102, 110, 120, 201}) AddHabitacion(hab, 1);
        Reserva(700, hoy_ - 2u, hoy_ + 2u);
        Reserva(701, hoy_ - 3u, hoy_);
        Reserva(702, hoy_, hoy_ + 3u);
        Rack(101, 4, 700, 700, "Ana", true);
        Rack(102, 3, 702, 701, "Eva rack", false);
        Rack(110, 0, 0, 0, "", false);
        Rack(120, 1, 0, 0, "Obras", true);
        Rack(201, 4, 799, 799, "Pio", true);
        AddPlanDay(hoy_,
                   {Plaza(101, 700, "Ana", 700, "Ana"), Plaza(102, 702, "Eva", 701, "Luis"), Plaza(201, 799, "Pio", 799, "Pio")});
        AddPlanDay(hoy_ + 1u, {Plaza(101, 700, "Ana", 700, "Ana"), Plaza(102, 703, "Rosa", 702, "Eva")});
    }
};

// Each option on the business date and the day after: one "Est" line for a guest staying on,
// "Sal" then the rack's arrival (business date) or the planning's "Ent" (another date), the dirty
// free room and the blocked room on the business date only, a missing header's cells blank.
TEST_F(GoListDiaTest, StayDepartureArrivalAndAttentionLinesByDateAndOption)
{
    const std::string titulos = "Hab.|Tipo|Limpiar|Sabanas|Toallas|Estado|Entrada|Salida|Pers|Nombre|Observaciones";
    const std::string est101 = "101|Est||||Limpia|12-12-2026|16-12-2026|1|Ana|Obs 700";
    const std::string sal102 = "102|Sal||||Sucia|11-12-2026|14-12-2026|1|Luis|Obs 701";
    const std::string ent102 = "102|Ent||||Sucia|14-12-2026|17-12-2026|2|Eva rack|Obs 702";
    const std::string sucia110 = "110|Lib||||Sucia|||||";
    const std::string bloq120 = "120|Blo|||||||||";
    const std::string est201 = "201|Est||||Limpia|||1|Pio|";
    struct Caso {
        uint16_t fecha;
        bool entradas, salidas;
        std::vector<std::string> filas;
    };
    const Caso casos[] = {
        // nothing printed for 102 but a dirty room with an arriving guest: its attention line
        {hoy_, false, false, {titulos, est101, ent102, sucia110, bloq120, est201}},
        {hoy_, true, false, {titulos, est101, ent102, sucia110, bloq120, est201}},
        {hoy_, false, true, {titulos, est101, sal102, sucia110, bloq120, est201}},
        {hoy_, true, true, {titulos, est101, sal102, ent102, sucia110, bloq120, est201}},
        {static_cast<uint16_t>(hoy_ + 1u),
         true,
         true,
         {"Hab.|Tipo|Limpiar|Sabanas|Toallas|Entrada|Salida|Pers|Nombre|Observaciones",
          "101|Est||||12-12-2026|16-12-2026|1|Ana|Obs 700", "102|Sal||||14-12-2026|17-12-2026|1|Eva|Obs 702",
          "102|Ent||||||3|Rosa|"}},
        {static_cast<uint16_t>(hoy_ + 1u),
         false,
         false,
         {"Hab.|Tipo|Limpiar|Sabanas|Toallas|Entrada|Salida|Pers|Nombre|Observaciones",
          "101|Est||||12-12-2026|16-12-2026|1|Ana|Obs 700"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Filas(c.fecha, c.entradas, c.salidas), c.filas) << c.fecha << " " << c.entradas << c.salidas;
}

// A blank line between floors: 102, 110 and 120 together, 201 apart.
TEST_F(GoListDiaTest, FloorsAreSeparatedByABlankLine)
{
    const std::vector<std::string> lineas = Impreso(hoy_, true, true);
    std::vector<std::string> cuerpo;  // each line's room after the column titles, "" for a blank line
    bool titulos = false;
    for (const std::string& l : lineas) {
        if (titulos) cuerpo.push_back(l.substr(0, 4));
        titulos = titulos || l.rfind("-----", 0) == 0;
    }
    EXPECT_EQ(cuerpo, (std::vector<std::string>{" 101", " 102", " 102", " 110", " 120", "", " 201"}));
    EXPECT_THAT(lineas, ::testing::Contains(::testing::HasSubstr("L I S T A D O   G O B E R N A N T A")));
}

// Without a planning day the rack drives the business date, whatever the arrivals option; another
// date prints nothing.
TEST_F(GoListTest, WithoutPlanningTheRackDrivesTheBusinessDateOnly)
{
    Opciones(0, 0, 0);
    AddTipoHabitacion(1, 2, "Doble");
    for (int32_t hab : {101, 102, 103}) AddHabitacion(hab, 1);
    Reserva(700, hoy_ - 2u, hoy_ + 2u);
    Reserva(702, hoy_, hoy_ + 3u);
    Rack(101, 4, 700, 700, "Ana", true);
    Rack(102, 3, 702, 0, "Eva", true);
    Rack(103, 0, 0, 0, "", true);
    EXPECT_EQ(Filas(hoy_, false, false),
              (std::vector<std::string>{"Hab.|Tipo|Limpiar|Sabanas|Toallas|Estado|Entrada|Salida|Pers|Nombre|Observaciones",
                                        "101|Est||||Limpia|12-12-2026|16-12-2026|2|Ana|Obs 700",
                                        "102|Ent||||Limpia|14-12-2026|17-12-2026|2|Eva|Obs 702"}));
    EXPECT_TRUE(Filas(hoy_ + 1u, true, true).empty());
    EXPECT_TRUE(Impreso(hoy_ + 1u, true, true).empty());
}

// Cleaning, sheets and towels: "Si" on whole multiples of the interval (the booking's, else the
// general one) from the arrival up to the business date and on the departure day, blank on the
// arrival day and when both intervals are 0; another date still counts up to the business date.
TEST_F(GoListTest, CleaningAndLinenByIntervalFromTheArrivalToTheBusinessDate)
{
    Opciones(3, 2, 0);
    AddTipoHabitacion(1, 2, "Doble");
    struct Caso {
        int16_t hab;
        int16_t desde, hasta;  // days from the business date
        int16_t limpieza, sabanas, toallas;
        std::string hoy, manana;  // "Limpiar|Sabanas|Toallas"; manana empty: not listed then
    };
    const Caso casos[] = {
        {101, -4, 3, 2, 3, 0, "Si||", ""},       // 4 days: a multiple of 2, not of 3; no towels interval at all
        {102, -6, 1, 0, 0, 0, "Si|Si|", ""},     // the general 3 and 2
        {103, -1, 0, 5, 5, 0, "Si|Si|", ""},     // the departure day, but not without an interval
        {104, 0, 2, 1, 1, 1, "||", "Si|Si|Si"},  // blank on the arrival day, counted on the next
        {105, -3, 2, 1, 2, 3, "Si||Si", "Si||Si"},
    };
    std::vector<HpSlot> hoy, manana;
    for (const Caso& c : casos) {
        AddHabitacion(c.hab, 1);
        const int32_t loc = 800 + c.hab;
        Reserva(loc, static_cast<uint16_t>(hoy_ + c.desde), static_cast<uint16_t>(hoy_ + c.hasta), c.limpieza, c.sabanas,
                c.toallas);
        const bool llega = c.desde == 0, sale = c.hasta == 0;
        Rack(c.hab, llega ? 3 : sale ? 2 : 4, sale ? 0 : loc, llega ? 0 : loc, "Huesped", true);
        hoy.push_back(Plaza(c.hab, sale ? 0 : loc, "Huesped", llega ? 0 : loc, "Huesped"));
        if (!c.manana.empty()) manana.push_back(Plaza(c.hab, loc, "Huesped", loc, "Huesped"));
    }
    AddPlanDay(hoy_, hoy);
    AddPlanDay(hoy_ + 1u, manana);
    for (const uint16_t fecha : {hoy_, static_cast<uint16_t>(hoy_ + 1u)}) {
        std::vector<std::string> celdas;
        for (const auto& fila : ListingCsvLines(Cp1252ToUtf8(RunToFile(*Listado(fecha, true, true)))))
            if (fila.size() > 4 && fila[0] != "Hab.") celdas.push_back(fila[0] + " " + fila[2] + "|" + fila[3] + "|" + fila[4]);
        std::vector<std::string> esperadas;
        for (const Caso& c : casos) {
            const std::string& e = fecha == hoy_ ? c.hoy : c.manana;
            if (fecha == hoy_ || !e.empty()) esperadas.push_back(std::to_string(c.hab) + " " + e);
        }
        EXPECT_EQ(celdas, esperadas) << fecha;
    }
}
