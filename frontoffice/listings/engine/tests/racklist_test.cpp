// TRackList: the live rack on the business date, its forecast for a later date, and the planning
// of a later date with pre-assignment, of an earlier date from either side and of a missing day.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontoffice/client/records/habplan.h"
#include "frontoffice/listings/engine/racklist.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

// Fills a small hotel with two bookings, six rooms and one rack entry per room, then checks the
// title and the rows that the rack listing gives for several dates. SetUp stores the live rack;
// the test adds planning slots for the day before and the day after. Each row of its table sets
// the option and runs a new listing twice, once printed for the title and once to a file for the
// rows. Bookings and rack entries meet through the booking number, which is how a room line gets
// its agency.
class RackListTest : public ListingTest {
protected:
    // Dates are day numbers, so adding or subtracting 1 moves one day. The expected title for this
    // date is the ACTUAL one, so it must stay equal to the business date of the fixture.
    const uint16_t hoy_ = Day(14, 12, 2026);

    void SetUp() override
    {
        ListingTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // records below would still be stored.
        if (IsSkipped()) return;
        AddTipoHabitacion(1, 2, "Doble");
        AddTipoHabitacion(2, 4, "Suite");
        AddAgencia(5, "Viajes Sur");
        AddAgencia(6, "Agencia Norte");
        // The rack entries carry no agency, so the agency columns can only come from these
        // bookings: 900 leads to agency 5 and 901 to agency 6.
        EG_RECORD a = Booking(900, hoy_ - 1u, hoy_ + 2u, "Ana");
        a.Agencia = 5;
        ASSERT_NE(Add(a), 0);
        EG_RECORD b = Booking(901, hoy_ - 2u, hoy_, "Luis");
        b.Agencia = 6;
        ASSERT_NE(Add(b), 0);
        for (int32_t hab = 101; hab <= 106; ++hab) AddHabitacion(hab, hab == 106 ? 2 : 1);
        // One room per state. Room 105 has only a departing booking, so its agency 6 is found
        // through HR_LOCSALIDA. The departures decide the forecast for the 15th: 101 leaves on the
        // 16th and stays, 103 leaves that day and shows Salida, 105 left on the 14th and is free.
        Rack(101, 4, 900, 0, hoy_ + 2u, "Ana", 2);
        Rack(102, 1, 0, 0, 0, "Obras", 0);
        Rack(103, 5, 900, 0, hoy_ + 1u, "Ana", 2);
        Rack(104, 6, 901, 0, hoy_ + 3u, "Luis", 1);
        Rack(105, 2, 0, 901, hoy_, "Luis", 1);
        Rack(106, 0, 0, 999, 0, "", 0, 2);  // its last booking is gone: no agency
    }
    // Stores one rack entry. loc is the booking holding the room and locSalida the one leaving it;
    // 0 means none.
    static void Rack(int32_t hab, int16_t estado, int32_t loc, int32_t locSalida, uint16_t salida, std::string_view nombre,
                     int16_t personas, int32_t tipo = 1)
    {
        HR_RECORD hr{};
        hr.HR_NUMERO = hab;
        hr.HR_TIPO = tipo;
        hr.HR_ESTADO = estado;
        hr.HR_LOCALIZADOR = loc;
        hr.HR_LOCSALIDA = locSalida;
        hr.HR_SALIDA = salida;
        (void)hr.HR_NOMBRE.SetText(nombre);
        hr.HR_PERSONAS = personas;
        SetRackEntry(hr);
    }
    // Builds a planning slot with its two sides, the day's own state and the previous one. The
    // room type is fixed at 1, so it suits rooms 101 to 105 but not the suite 106.
    static HpSlot Plaza(int16_t hab, int16_t estado, int32_t loc, uint16_t salida, std::string_view nombre, int16_t personas,
                        int16_t estadoAnterior, int32_t locAnterior, uint16_t salidaAnterior, std::string_view nombreAnterior,
                        int16_t personasAnterior)
    {
        HpSlot s{};
        s.Habitacion = hab;
        s.TipoHabitacion = 1;
        s.Estado = estado;
        s.Localizador = loc;
        s.Salida = salida;
        (void)s.Nombre.SetText(nombre);
        s.Personas = personas;
        s.EstadoAnterior = estadoAnterior;
        s.LocalizadorAnterior = locAnterior;
        s.SalidaAnterior = salidaAnterior;
        (void)s.NombreAnterior.SetText(nombreAnterior);
        s.PersonasAnterior = personasAnterior;
        return s;
    }
    std::unique_ptr<TRackList> Listado(uint16_t fecha, int32_t situacion)
    {
        auto l = std::make_unique<TRackList>();
        l->Fecha = fecha;
        l->Situacion = situacion;
        return l;
    }
};

// Date × "Pre-asignación" × "Situación": the title and each room's line (type, state, departure,
// agency, persons, guest).
TEST_F(RackListTest, EachDateAndSideReadsTheRackOrThePlanningUnderItsTitle)
{
    const uint16_t ayer = hoy_ - 1u, manana = hoy_ + 1u;
    // Room 104 is an arrival here but a stay in the forecast made from the rack, so the two
    // sources give different rows for the same date.
    AddPlanDay(manana, {Plaza(101, 4, 900, hoy_ + 2u, "Ana", 2, 4, 900, hoy_ + 2u, "Ana", 2),
                        Plaza(104, 3, 901, hoy_ + 3u, "Luis", 1, 0, 0, 0, "", 0)});
    // Room 105 changes hands: booking 900 with 3 persons leaves on the previous side, and 901 with
    // 1 person holds the other. The agency, persons and guest expected show which side was read.
    AddPlanDay(ayer, {Plaza(101, 3, 900, hoy_ + 2u, "Ana", 2, 0, 0, 0, "", 0),
                      Plaza(105, 4, 901, hoy_, "Luis", 1, 2, 900, ayer, "Ana", 3)});
    // A date without planning still lists every room, each one free and with the remaining columns
    // blank.
    const std::vector<std::string> libres = {"101|Doble|Libre|||||", "102|Doble|Libre|||||", "103|Doble|Libre|||||",
                                             "104|Doble|Libre|||||", "105|Doble|Libre|||||", "106|Suite|Libre|||||"};
    struct Caso {
        // Braces refuse a narrowing conversion, so a date computed inside the table needs a cast
        // to uint16_t.
        uint16_t fecha;
        bool preAsignacion;
        int32_t situacion;
        std::string titulo;
        std::vector<std::string> filas;
    };
    // On the business date neither the option nor Situacion changes the rows. For the later date
    // the option switches from the rack to the planning, which lists only rooms 101 and 104. For
    // the earlier date Situacion 1 gives the departures title and the previous side, 0 the
    // arrivals title and the day's own side.
    const Caso casos[] = {
        {hoy_,
         false,
         0,
         "LISTADO RACK ACTUAL DE 14-12-26",
         {"101|Doble|Estancia|16-12-26|5|Viajes Sur|2|Ana", "102|Doble|Bloqu.|||||Obras", "103|Doble|Cambio||5|Viajes Sur||",
          "104|Doble|Pre-as||6|Agencia Norte||", "105|Doble|Salida|14-12-26|6|Agencia Norte|1|Luis", "106|Suite|Libre|||||"}},
        {hoy_,
         true,
         1,
         "LISTADO RACK ACTUAL DE 14-12-26",
         {"101|Doble|Estancia|16-12-26|5|Viajes Sur|2|Ana", "102|Doble|Bloqu.|||||Obras", "103|Doble|Cambio||5|Viajes Sur||",
          "104|Doble|Pre-as||6|Agencia Norte||", "105|Doble|Salida|14-12-26|6|Agencia Norte|1|Luis", "106|Suite|Libre|||||"}},
        {manana,
         false,
         0,
         "LISTADO RACK PREVISION DE 15-12-26",
         {"101|Doble|Estancia|16-12-26|5|Viajes Sur|2|Ana", "102|Doble|Libre|||||",
          "103|Doble|Salida|15-12-26|5|Viajes Sur|2|Ana", "104|Doble|Estancia|17-12-26|6|Agencia Norte|1|Luis",
          "105|Doble|Libre||6|Agencia Norte||", "106|Suite|Libre|||||"}},
        {manana,
         true,
         0,
         "LISTADO RACK PREVISION DE 15-12-26",
         {"101|Doble|Estancia|16-12-26|5|Viajes Sur|2|Ana", "104|Doble|Entrada|17-12-26|6|Agencia Norte|1|Luis"}},
        {ayer,
         false,
         1,
         "LISTADO RACK HISTORICO DE SALIDAS DE 13-12-26",
         {"101|Doble|Libre|||||", "105|Doble|Salida|13-12-26|5|Viajes Sur|3|Ana"}},
        {ayer,
         true,
         0,
         "LISTADO RACK HISTORICO DE ENTRADAS DE 13-12-26",
         {"101|Doble|Entrada|16-12-26|5|Viajes Sur|2|Ana", "105|Doble|Estancia|14-12-26|6|Agencia Norte|1|Luis"}},
        {static_cast<uint16_t>(hoy_ - 5u), false, 0, "LISTADO RACK HISTORICO DE ENTRADAS DE 09-12-26", libres},
        {static_cast<uint16_t>(hoy_ + 5u), true, 1, "LISTADO RACK PREVISION DE 19-12-26", libres},
    };
    for (const Caso& c : casos) {
        // Rows with and without pre-assignment alternate, so the options are set again for each
        // one, with an empty list when it is off.
        SetOpciones(c.preAsignacion ? std::initializer_list<int>{16} : std::initializer_list<int>{});
        EXPECT_THAT(RunPrinted(*Listado(c.fecha, c.situacion)), ::testing::Contains(::testing::HasSubstr(c.titulo))) << c.titulo;
        std::vector<std::string> filas = ListingCsvJoined(Cp1252ToUtf8(RunToFile(*Listado(c.fecha, c.situacion))));
        // Must stop the test here, because front() and erase() need at least one line.
        ASSERT_FALSE(filas.empty());
        // The blank heading stands over the agency number; Agencia heads the name.
        EXPECT_EQ(filas.front(), "Hab|Tipo|Estado|Salida||Agencia|Pers|Nombre");
        filas.erase(filas.begin());
        // Compares the whole list, so a missing, extra or misplaced room fails too.
        EXPECT_EQ(filas, c.filas) << c.titulo << " " << c.preAsignacion << " " << c.situacion;
    }
}
