// The calls listing: the duration texts, the walk by date with its filters and totals, the walk by
// extension over one entry per extension number, its bar and "Cancelar".
#include "frontoffice/listings/engine/llamadalist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/extens.h"
#include "frontoffice/client/records/exthotel.h"
#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// The choices and the listing's lines after its titles (none at all without lines).
struct LlamadaCaso {
    int32_t origen, tipo, extension;
    std::vector<std::string> lineas;
};

class TLLamadaListTest : public ListingTest {
protected:
    // Rooms 101 (a room) and 102 (an apartment) on their own numbers, 103 and 104 sharing
    // extension 150; the hotel's own extensions 101 "Bar" (a room's number too) and 200; hall
    // extension 300 in the extension map. Events of 1-12 to 5-12 of every origin, one of a damaged
    // origin 7 with a negative duration, one after the period.
    void SetUp() override
    {
        ListingTest::SetUp();
        TipoClase(1, 0);
        TipoClase(2, 1);
        Habitacion(101, 1, 0);
        Habitacion(102, 2, 0);
        Habitacion(103, 1, 150);
        Habitacion(104, 1, 150);
        ExtensionHotel(101, "Bar");
        ExtensionHotel(200, "Recepción");
        EX_RECORD ex{};
        ex.Extension = 300;
        ex.Salon = 5;
        StoreTableRecord("EXTENS", ex);
        Evento(1, 10, 15, 101, 0, 83, "912345678", 120);
        Evento(1, 11, 0, 200, 0, 5, "600111222", 30);
        Evento(1, 12, 30, 150, 1, 0, "Ticket 7", 850);
        Evento(1, 13, 0, 999, 0, 600, "934001122", 10);
        Evento(2, 9, 0, 150, 0, 3723, "915550000", 200);
        Evento(2, 9, 30, 300, 2, 70000, "Pelicula", 500);
        Evento(2, 10, 0, 102, 3, 0, "Limpia", 0);
        Evento(3, 8, 0, 101, 3, 0, "Sucia", 0);
        Evento(5, 7, 0, 101, 7, -5, "Dañado", 40);
        Evento(20, 9, 0, 101, 0, 60, "Fuera", 99);
    }
    void TipoClase(int32_t tipo, int32_t clase)
    {
        HT_RECORD ht{};
        ht.Numero = tipo;
        ht.Capacidad = 2;
        ht.Clase = clase;
        StoreTableRecord("HATIPO", ht);
    }
    void Habitacion(int32_t numero, int32_t tipo, int32_t extension)
    {
        HD_RECORD hd{};
        hd.Numero = numero;
        hd.Tipo = tipo;
        hd.Extension = extension;
        StoreTableRecord("HABDEF", hd);
    }
    void ExtensionHotel(int32_t extension, const char* nombre)
    {
        EH_RECORD eh{};
        eh.Extension = extension;
        ASSERT_TRUE(eh.Descripcion.SetText(nombre));
        StoreTableRecord("EXTHOTEL", eh);
    }
    static void Evento(int dia, int hora, int minuto, uint16_t extension, uint16_t origen, int32_t duracion, const char* concepto,
                       int32_t importe)
    {
        TDbIndex& ix = DbCatalog().Index("LLFECHA");
        ix.Clear();
        LL_RECORD& ll = ix.Rec<LL_RECORD>();
        ll.Estado = ' ';
        ll.Fecha = Day(dia, 12, 2026);
        ll.Hora = (hora * 3600 + minuto * 60) * 100;
        ll.Extension = extension;
        ll.Origen = origen;
        ll.Duracion = duracion;
        ASSERT_TRUE(ll.Numero.SetText(concepto));
        ll.Importe = importe;
        ASSERT_TRUE(ix.Add());
    }
    // The listing's file as its lines, fields joined by "|".
    std::vector<std::string> LlamadasCsv(TLLamadaList& l) { return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))); }
    // Totals only in the order under the case's choices.
    void ExpectTotales(int32_t orden, const char* titulos, const LlamadaCaso& c)
    {
        TLLamadaList l;
        Llamadas(l, orden, false, c.origen, c.tipo, c.extension);
        std::vector<std::string> esperadas;  // no line, no titles either
        if (!c.lineas.empty()) esperadas.push_back(titulos);
        esperadas.insert(esperadas.end(), c.lineas.begin(), c.lineas.end());
        EXPECT_THAT(LlamadasCsv(l), ElementsAreArray(esperadas)) << c.origen << " " << c.tipo << " " << c.extension;
    }
    // The listing of 1-12 to 10-12 (or the days given) with these choices.
    static void Llamadas(TLLamadaList& l, int32_t orden, bool detallado, int32_t origen = 0, int32_t tipo = 0,
                         int32_t extension = 0, int desde = 1, int hasta = 10)
    {
        l.DesdeFecha = Day(desde, 12, 2026);
        l.HastaFecha = Day(hasta, 12, 2026);
        l.Orden = orden;
        l.Detallado = detallado ? 1 : 0;
        l.Origen = origen;
        l.TipoExtension = tipo;
        l.Extension = extension;
        l.SetListing(kListadoLlamadas);
    }
};

}  // namespace

TEST(TLLamadaListDuracion, TheDurationTextsRightAlignedInEightCharacters)
{
    const std::vector<std::pair<int32_t, std::string>> casos = {
        {83, "    1:23"},   {5, "    0:05"},       {600, "   10:00"}, {3723, " 1:02:03"}, {70000, "19:26:40"}, {59, "    0:59"},
        {3600, " 1:00:00"}, {360000, "100:00:00"}, {0, ""},           {-70000, ""},
    };
    for (const auto& [segundos, texto] : casos) EXPECT_EQ(TLLamadaList::TextoDuracion(segundos), texto) << segundos;
}

// One line per event with its origin's name (none for a damaged origin), its duration (blank for 0
// and for a negative one); each day's total after its events, none for a day summing 0; the grand
// total. The event after the period is left out.
TEST_F(TLLamadaListTest, DetailedByDateListsEveryEventWithDayAndGrandTotals)
{
    TLLamadaList l;
    Llamadas(l, 0, true);
    EXPECT_THAT(LlamadasCsv(l),
                ElementsAre("Fecha|Hora|Origen|Extensión|Duración|Concepto|Importe",
                            "01-12-2026|10:15|Teléfono|101|1:23|912345678|1,20",
                            "01-12-2026|11:00|Teléfono|200|0:05|600111222|0,30", "01-12-2026|12:30|T.P.V.|150||Ticket 7|8,50",
                            "01-12-2026|13:00|Teléfono|999|10:00|934001122|0,10",  //
                            "||||||10,10", "02-12-2026|09:00|Teléfono|150|1:02:03|915550000|2,00",
                            "02-12-2026|09:30|T.V. de pago|300|19:26:40|Pelicula|5,00",
                            "02-12-2026|10:00|Cambio estado|102||Limpia|0,00",  //
                            "||||||7,00", "03-12-2026|08:00|Cambio estado|101||Sucia|0,00",
                            "05-12-2026|07:00||101||Dañado|0,40",  //
                            "||||||0,40",                          //
                            "||||||17,50"));
}

// On paper: the title names the detail, the origin and the order with two blanks before "desde";
// each day with events is a section; the duration stands right-aligned in its column; each total
// follows a separator.
TEST_F(TLLamadaListTest, DetailedByDateOnPaperHasItsTitleDaySectionsAndSeparators)
{
    TLLamadaList l;
    Llamadas(l, 0, true, 0, 0, 0, 1, 2);
    const std::vector<std::string> lineas = RunPrinted(l);
    EXPECT_THAT(lineas, Contains("Listado detallado de cargos externos por fecha  desde 01-12-26 hasta 02-12-26"));
    EXPECT_THAT(lineas, Contains("Cargos del 01-12-26"));
    EXPECT_THAT(lineas, Contains("Cargos del 02-12-26"));
    EXPECT_THAT(lineas, Contains("01-12-2026 10:15 Teléfono" + std::string(12, ' ') + "101" + std::string(5, ' ') +
                                 "1:23 912345678" + std::string(23, ' ') + "1,20"));
    EXPECT_THAT(lineas, Contains("02-12-2026 09:30 T.V. de pago" + std::string(8, ' ') + "300 19:26:40 Pelicula" +
                                 std::string(24, ' ') + "5,00"));
    const std::string separador(86, '-');
    ASSERT_GE(lineas.size(), 4U);
    EXPECT_THAT(std::vector<std::string>(lineas.end() - 4, lineas.end()),
                ElementsAre(separador, std::string(82, ' ') + "7,00", separador, std::string(81, ' ') + "17,10"));
}

// Events of amount 0 only: detailed, their lines without any total; totals only, nothing at all
// (a printer starts no page).
TEST_F(TLLamadaListTest, APeriodOfZeroAmountsPrintsDetailButNoTotals)
{
    TLLamadaList detallado;
    Llamadas(detallado, 0, true, 0, 0, 0, 3, 3);
    EXPECT_THAT(LlamadasCsv(detallado), ElementsAre("Fecha|Hora|Origen|Extensión|Duración|Concepto|Importe",
                                                    "03-12-2026|08:00|Cambio estado|101||Sucia|0,00"));
    TLLamadaList totales;
    Llamadas(totales, 0, false, 0, 0, 0, 3, 3);
    EXPECT_THAT(RunPrinted(totales), IsEmpty());
    EXPECT_EQ(pages_, 0);
}

// Totals by date under each filter: origin (the event's origin + 1; a damaged origin passes only
// "Todos"), the extension's kind (the hotel's own by EXTHOTEL before the rooms; a room's by the
// extension map or a room of that number; 150 and 999 are neither) and the extension.
TEST_F(TLLamadaListTest, TotalsByDatePassTheFilterTable)
{
    const std::vector<LlamadaCaso> casos = {
        {0, 0, 0, {"01-12-2026|4|10,10", "02-12-2026|3|7,00", "05-12-2026|1|0,40", "|8|17,50"}},
        {1, 0, 0, {"01-12-2026|3|1,60", "02-12-2026|1|2,00", "|4|3,60"}},
        {2, 0, 0, {"01-12-2026|1|8,50", "|1|8,50"}},
        {3, 0, 0, {"02-12-2026|1|5,00", "|1|5,00"}},
        {4, 0, 0, {}},
        {0, 1, 0, {"01-12-2026|2|1,50", "05-12-2026|1|0,40", "|3|1,90"}},
        {0, 2, 0, {"02-12-2026|2|5,00", "|2|5,00"}},
        {0, 0, 150, {"01-12-2026|1|8,50", "02-12-2026|1|2,00", "|2|10,50"}},
        {2, 0, 150, {"01-12-2026|1|8,50", "|1|8,50"}},
        {1, 1, 0, {"01-12-2026|2|1,50", "|2|1,50"}},
        {1, 0, 999, {"01-12-2026|1|0,10", "|1|0,10"}},
        {0, -3, 0, {"01-12-2026|4|10,10", "02-12-2026|3|7,00", "05-12-2026|1|0,40", "|8|17,50"}},
    };
    for (const LlamadaCaso& c : casos) ExpectTotales(0, "Fecha|Tot. cargos|Importe", c);
}

// Totals by extension: one entry per extension number, named after the first room that has it
// (150 once, though rooms 103 and 104 share it; 101 as the room, not the bar), and totalled once;
// the kinds choose rooms or the hotel's own; the origin filters as by date. A chosen extension
// is named after a room whose extension field it is, else the hotel's own, else nothing; one
// beyond 16 bits lists nothing (not the events of its low 16 bits, 4464).
TEST_F(TLLamadaListTest, TotalsByExtensionListEachExtensionNumberOnce)
{
    Evento(4, 9, 0, 4464, 0, 10, "Bajos", 77);
    const std::vector<LlamadaCaso> casos = {
        {0, 0, 0, {"101|Habitación 101|3|1,60", "150|Habitación 103|2|10,50", "200|Recepción|1|0,30", "||6|12,40"}},
        {1, 0, 0, {"101|Habitación 101|1|1,20", "150|Habitación 103|1|2,00", "200|Recepción|1|0,30", "||3|3,50"}},
        {2, 0, 0, {"150|Habitación 103|1|8,50", "||1|8,50"}},
        {0, 1, 0, {"101|Bar|3|1,60", "200|Recepción|1|0,30", "||4|1,90"}},
        {0, 2, 0, {"101|Habitación 101|3|1,60", "150|Habitación 103|2|10,50", "||5|12,10"}},
        {0, 0, 150, {"150|Habitación 103|2|10,50", "||2|10,50"}},
        {0, 0, 101, {"101|Bar|3|1,60", "||3|1,60"}},
        {0, 0, 999, {"999||1|0,10", "||1|0,10"}},
        {0, 0, 70000, {}},
    };
    for (const LlamadaCaso& c : casos) ExpectTotales(1, "Extensión|Descripción|Tot. cargos|Importe", c);
}

// Detailed by extension with origin "T.P.V.": the title names the point of sale and its events
// are listed under their extension's section; the other extensions' sections print nothing.
TEST_F(TLLamadaListTest, DetailedByExtensionWithPointOfSaleListsItsEvents)
{
    TLLamadaList l;
    Llamadas(l, 1, true, 2);
    const std::vector<std::string> lineas = RunPrinted(l);
    EXPECT_THAT(lineas, Contains("Listado detallado de cargos de TPV por extensión  desde 01-12-26 hasta 10-12-26"));
    EXPECT_THAT(lineas, Contains("Extensión 150 Habitación 103"));
    EXPECT_EQ(std::count(lineas.begin(), lineas.end(), "Extensión 150 Habitación 103"), 1);
    EXPECT_THAT(lineas, Contains("01-12-2026 12:30 T.P.V." + std::string(17, ' ') + "Ticket 7" + std::string(24, ' ') + "8,50"));
    EXPECT_THAT(lineas, testing::Not(Contains(testing::HasSubstr("912345678"))));

    TLLamadaList todos;
    Llamadas(todos, 1, true);
    EXPECT_THAT(LlamadasCsv(todos),
                ElementsAre("Fecha|Hora|Origen|Duración|Concepto|Importe",       //
                            "01-12-2026|10:15|Teléfono|1:23|912345678|1,20",     //
                            "03-12-2026|08:00|Cambio estado||Sucia|0,00",        //
                            "05-12-2026|07:00|||Dañado|0,40",                    //
                            "|||||1,60",                                         //
                            "02-12-2026|10:00|Cambio estado||Limpia|0,00",       //
                            "01-12-2026|12:30|T.P.V.||Ticket 7|8,50",            //
                            "02-12-2026|09:00|Teléfono|1:02:03|915550000|2,00",  //
                            "|||||10,50",                                        //
                            "01-12-2026|11:00|Teléfono|0:05|600111222|0,30",     //
                            "|||||0,30",                                         //
                            "|||||12,40"));
}

// The bar: by the dates walked by date, by the extensions by extension; "Cancelar" stops the walk
// and leaves no file.
TEST_F(TLLamadaListTest, TheBarMovesByDatesOrExtensionsAndCancelStops)
{
    ListingBar porFecha;
    TLLamadaList fecha;
    Llamadas(fecha, 0, false);
    fecha.SetProgressBar(&porFecha);
    EXPECT_FALSE(RunPrinted(fecha).empty());
    EXPECT_THAT(porFecha.Steps, ElementsAre("max 10", "show", "hide"));
    EXPECT_TRUE(fecha.Completed());

    ListingBar porExtension;
    TLLamadaList extension;
    Llamadas(extension, 1, false);
    extension.SetProgressBar(&porExtension);
    EXPECT_FALSE(RunPrinted(extension).empty());
    EXPECT_THAT(porExtension.Steps, ElementsAre("max 4", "show", "hide"));

    ListingBar cancelling;
    TLLamadaList cancelled;
    Llamadas(cancelled, 0, true);
    cancelling.Listing = &cancelled;
    cancelling.CancelAt = 1;
    cancelled.SetProgressBar(&cancelling);
    RunToFile(cancelled);
    EXPECT_FALSE(cancelled.Completed());
    EXPECT_EQ(cancelling.Positions.back(), 1);
    EXPECT_FALSE(std::filesystem::exists(ListingFilePath(outputFile_)));
}
