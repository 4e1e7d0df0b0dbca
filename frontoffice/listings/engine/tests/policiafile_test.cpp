// The police traveller file: the day's travellers from the database, their checks, the records
// against golden files, the running number on real files and the files that cannot be written.
#include "frontoffice/listings/engine/policiafile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/tests/policiatest.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/filetext.h"
#include "libraries/testkit/testpaths.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

namespace fs = std::filesystem;

// The tests here take two routes. Some store bookings, clients and links in the database and go
// through Viajeros, CheckPoliceGuest and Escribir in that order. Others build PoliceGuestRecord or
// CL_RECORD values by hand and call a single step. Checking and writing are separate, as Escribir
// accepts travellers that CheckPoliceGuest would fault, and the numbering tests rely on that by
// writing empty records.
class PoliciaFileTest : public PoliciaTest {
protected:
    // The three travellers of reservation 7001, entered today.
    void AddTresViajeros()
    {
        // A traveller needs both a day row of the booking and a link of the client to that booking
        // on the same date, so the row stored here and the links below all use dia_.
        AddPoliciaDia(7001, dia_, 1);
        const CL_RECORD clientes[] = {
            PoliciaCliente(501, "Muñoz", "García", "José", 1, "12.345.678-Z", 1, PoliciaDia(2, 5, 1970), 0, "España"),
            PoliciaCliente(502, "O'Neill", "", "Ana", 2, "x1234567", 2, PoliciaDia(31, 12, 1985), PoliciaDia(1, 6, 2020),
                           "Irlanda"),
            PoliciaCliente(503, "PEÑA", "Ruiz", "Iñigo", 3, "b7654321", 1, PoliciaDia(15, 8, 1990), PoliciaDia(10, 1, 2015),
                           "España"),
        };
        for (const CL_RECORD& cl : clientes) {
            EXPECT_NE(Add(cl), 0);
            AddPoliciaEnlace(7001, cl.Numero, dia_);
        }
    }

    // Reads the travellers of the dates from desde to hasta, both included. Each record is copied
    // inside the callback, so the list stays valid after the walk ends.
    static std::vector<PoliceGuestRecord> Viajeros(uint16_t desde, uint16_t hasta)
    {
        std::vector<PoliceGuestRecord> out;
        WalkPoliceGuests(desde, hasta, [&](PoliceGuestRecord& g) { out.push_back(g); });
        return out;
    }

    // Writes the day's file of these travellers; the message, empty when written.
    std::string Escribir(uint16_t fecha, const std::vector<PoliceGuestRecord>& viajeros, std::string* ruta = nullptr)
    {
        // The folder is passed with its final slash because the file name is appended directly to
        // it. The hotel and the time are read again at each call, so a SetGendat or SetTime made
        // before it shows in the header.
        return WritePoliceFile(folder_.string() + "/", ReadPoliceHotel(), fecha, TimeOfDay(), viajeros, ruta);
    }
};

// A file of the folder with its header's date and a modification time a number of minutes ago.
void PoliciaFichero(const fs::path& path, std::string_view fecha, int minutos)
{
    // The date is the fourth field, the one compared when a number is chosen. No traveller lines
    // follow, although the count says 1, since the numbering looks at the header only.
    std::ofstream(path, std::ios::binary) << "1|28A0001|HOTEL PENA|" << fecha << "|0800|1|\r\n";
    // The time is set explicitly because files created moments apart could not be told apart
    // reliably by age. A larger minutos makes an older file.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::minutes(minutos));
}

}  // namespace

// The database is filled once and the same three travellers are written under both values of the
// switch, so any difference between the two golden files comes from the switch alone.
TEST_F(PoliciaFileTest, TheDaysFileMatchesItsGoldenCopyWithAndWithoutTheEneSwitch)
{
    AddTresViajeros();
    struct Case {
        bool guardiaCivil;
        const char* golden;
    };
    for (const Case& c : {Case{true, "policia_ene_d1.001"}, Case{false, "policia_ene_a5.001"}}) {
        SCOPED_TRACE(c.golden);
        // An empty folder for each case makes the number start at 001 and ensures that the file
        // compared was written by this case.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        SetGendat(c.guardiaCivil);
        const std::vector<PoliceGuestRecord> viajeros = Viajeros(dia_, dia_);
        // Stops here on a wrong count, because with an empty list the loop of checks below would
        // pass without testing anything.
        ASSERT_EQ(viajeros.size(), 3u);
        for (const PoliceGuestRecord& g : viajeros) EXPECT_THAT(CheckPoliceGuest(g), IsEmpty()) << g.Cliente;
        std::string ruta;
        ASSERT_EQ(Escribir(dia_, viajeros, &ruta), "");
        EXPECT_EQ(ruta, (folder_ / "28A0001.001").string());
        // The whole file is compared byte for byte, including the time in the header, so it
        // matches only while the fixture's clock stands at the golden copy's time.
        EXPECT_EQ(FileText(ruta), FileText(std::string(TestPath("listings-golden")) + "/" + c.golden));
        EXPECT_THAT(Nombres(), ElementsAre("28A0001.001"));  // no temporary file left
    }
}

// Kind 2 rows count only with "Ocupación multiple"; rows without quantity, rows of other kinds
// and guests linked on another date give nobody; a client gone leaves an empty traveller.
TEST_F(PoliciaFileTest, OnlyTheDaysLinksOfRowsHoldingAQuantityGiveTravellers)
{
    const uint16_t ayer = Day(13, 3, 2026);
    AddPoliciaDia(1, dia_, 1, {0, 0});  // nothing held
    AddPoliciaDia(2, dia_, 1, {0, 3});  // a later slot's quantity counts
    AddPoliciaDia(3, dia_, 2);          // kind 2
    AddPoliciaDia(4, dia_, 3);          // departure
    AddPoliciaDia(5, ayer, 1);          // yesterday's arrival
    AddPoliciaDia(6, dia_, 1);
    // Bookings 1 to 5 get clients 101 to 105, each linked on the date of its own day row. Whoever
    // is missing from the results is therefore left out because of the row, not for lack of a
    // link.
    for (int32_t loc : {1, 2, 3, 4, 5}) {
        EXPECT_NE(
            Add(PoliciaCliente(100 + loc, "Apellido", "Dos", "Nombre", 1, "12345678Z", 1, PoliciaDia(1, 1, 1960), 0, "España")),
            0);
        // Booking 5 has both its row and its link on ayer, so client 105 is absent from the walks
        // of dia_ alone. The range at the end adds it to 102 and 999, which makes three.
        AddPoliciaEnlace(loc, 100 + loc, loc == 5 ? ayer : dia_);
    }
    EXPECT_NE(Add(PoliciaCliente(106, "Antes", "", "Ana", 2, "P1", 2, PoliciaDia(1, 1, 1990), 0, "Francia")), 0);
    AddPoliciaEnlace(6, 106, ayer);  // an earlier entry into booking 6
    AddPoliciaEnlace(6, 999, dia_);  // a client no longer on file

    // The setting must be stored before the walk, which depends on it to decide whether kind 2
    // rows count.
    const auto clientes = [&](bool multiple) {
        SetGendat(true, multiple);
        std::vector<int32_t> out;
        for (const PoliceGuestRecord& g : Viajeros(dia_, dia_)) out.push_back(g.Cliente);
        return out;
    };
    EXPECT_THAT(clientes(false), ElementsAre(102, 999));
    // Client 103 of booking 3 comes after 999 of booking 6: the kind 2 rows follow all those of
    // kind 1 and are not merged with them by booking number.
    EXPECT_THAT(clientes(true), ElementsAre(102, 999, 103));
    // Back to the setting without kind 2 rows; otherwise 103 would be the last traveller and the
    // range below would give four.
    SetGendat(true, false);
    const std::vector<PoliceGuestRecord> v = Viajeros(dia_, dia_);
    // The calls to front and back below need a non-empty list, and back must be client 999, the
    // one without a record.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(v.back().Apellido1.empty());
    EXPECT_EQ(v.back().FechaExpedicion, dia_);  // the link's date
    EXPECT_EQ(v.front().FechaEntrada, dia_);
    // A range takes the days on both ends.
    EXPECT_EQ(Viajeros(ayer, dia_).size(), 3u);
}

// Each case alters one good record and compares the full list of error texts in order, then the
// Line of the first fault.
TEST_F(PoliciaFileTest, EachFailedCheckIsOneErrorAndTheFirstGivesTheBlocksLine)
{
    // This record passes every check, so the errors of a case come from its change alone.
    PoliceGuestRecord bueno;
    bueno.Localizador = 7;
    bueno.Cliente = 8;
    bueno.Apellido1 = "GARCIA";
    bueno.Apellido2 = "LOPEZ";
    bueno.Nombre = "ANA";
    bueno.Nacionalidad = 61;
    // The letter agrees with the number: 12345678 modulo 23 is 14, which stands for Z in the DNI
    // letter table. The case with A fails for that reason.
    bueno.Documento = "12345678Z";
    bueno.TipoDocumento = 1;
    bueno.Sexo = 2;
    // Birth and issue dates are measured against this entry date, so 15-03-2026 in either of them
    // is one day too late.
    bueno.FechaEntrada = Day(14, 3, 2026);
    bueno.FechaExpedicion = Day(1, 1, 2020);
    bueno.FechaNacimiento = PoliciaDia(3, 3, 1975);
    struct Case {
        const char* name;
        std::function<void(PoliceGuestRecord&)> change;
        // An empty or zero field gives "Falta ...", while a value that is present but wrong gives
        // "... no válido". The second surname is required for document type 1 only, so the case
        // with everything missing, whose type is 0, lists eight errors without it.
        std::vector<std::string> errors;
        std::string line;
    };
    // For an NIE the initial Z counts as 2, so Z1234567 becomes 21234567, whose remainder modulo
    // 23 is 1, the letter R. The cases ending in T or without a letter therefore fail, and the one
    // ending in R passes.
    const Case cases[] = {
        {"all present", [](PoliceGuestRecord&) {}, {}, ""},
        {"passport without surname 2",
         [](PoliceGuestRecord& g) { g.Apellido2.clear(), g.TipoDocumento = 2, g.Documento = "X1"; },
         {},
         ""},
        {"DNI without surname 2",
         [](PoliceGuestRecord& g) { g.Apellido2.clear(); },
         {"Falta Segundo apellido"},
         "Segundo apellido obligatorio"},
        {"nationality and sex",
         [](PoliceGuestRecord& g) { g.Nacionalidad = 0, g.Sexo = 0; },
         {"Falta Nacionalidad", "Falta Sexo"},
         "Nacionalidad obligatoria"},
        {"birth date missing",  // the line agrees with the field ("obligatoria")
         [](PoliceGuestRecord& g) { g.FechaNacimiento = 0; },
         {"Falta Fecha nacimiento"},
         "Fecha nacimiento obligatoria"},
        {"everything missing",
         [](PoliceGuestRecord& g) { g = PoliceGuestRecord{}; },
         {"Falta Primer apellido", "Falta Nombre", "Falta Nacionalidad", "Falta Número documento", "Falta Tipo documento",
          "Falta Sexo", "Falta Fecha expedición", "Falta Fecha nacimiento"},
         "Primer apellido obligatorio"},
        {"type outside the table",
         [](PoliceGuestRecord& g) { g.TipoDocumento = 7; },
         {"Tipo documento no válido"},
         "Tipo documento no válido"},
        {"sex outside the table", [](PoliceGuestRecord& g) { g.Sexo = 3; }, {"Sexo no válido"}, "Sexo no válido"},
        {"DNI letter wrong",
         [](PoliceGuestRecord& g) { g.Documento = "12345678A"; },
         {"Número documento no válido"},
         "Número documento no válido"},
        {"residence permit's NIE letter wrong",
         [](PoliceGuestRecord& g) { g.TipoDocumento = 5, g.Documento = "Z1234567T"; },
         {"Número documento no válido"},
         "Número documento no válido"},
        {"residence permit's NIE without its letter",
         [](PoliceGuestRecord& g) { g.TipoDocumento = 5, g.Documento = "Z1234567"; },
         {"Número documento no válido"},
         "Número documento no válido"},
        {"residence permit's NIE right", [](PoliceGuestRecord& g) { g.TipoDocumento = 5, g.Documento = "Z1234567R"; }, {}, ""},
        {"born after the entry",
         [](PoliceGuestRecord& g) { g.FechaNacimiento = Day(15, 3, 2026); },
         {"Fecha nacimiento no válida"},
         "Fecha nacimiento no válida"},
        {"issued after the entry, first name missing",
         [](PoliceGuestRecord& g) { g.FechaExpedicion = Day(15, 3, 2026), g.Nombre.clear(); },
         {"Falta Nombre", "Fecha expedición no válida"},
         "Nombre obligatorio"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from reaching the next.
        PoliceGuestRecord g = bueno;
        c.change(g);
        std::vector<std::string> errors;
        const std::vector<PoliceFault> faults = CheckPoliceGuest(g);
        for (const PoliceFault& f : faults) errors.push_back(f.Error);
        EXPECT_EQ(errors, c.errors) << c.name;
        // The list is tested for emptiness first because front on an empty vector is undefined.
        EXPECT_EQ(faults.empty() ? "" : faults.front().Line, c.line) << c.name;
    }
}

// Texts the format cannot carry are left out; the document keeps only digits, letters, ñ and Ñ.
TEST_F(PoliciaFileTest, TheRecordCarriesNoSeparatorInsideAField)
{
    // The surname holds a separator and a line break, either of which would split the record, and
    // the document mixes both cases of ñ with a hyphen, a space, a dot and a separator.
    CL_RECORD cl = PoliciaCliente(1, "Pé|rez\r\n", "", "Luis", 4, "ñ-Ñ 12.a|b", 1, PoliciaDia(1, 1, 1990), 0, "Francia");
    EL_RECORD el{};
    el.Cliente = 1;
    el.Localizador = 2;
    el.Desde = dia_;
    const PoliceGuestRecord g = PoliceGuestOf(el, &cl);
    // The literal is split because a hex escape takes every hex digit that follows it: written
    // together, \xA5 would swallow the "12ab". The bytes A4 and A5 are ñ and Ñ in code page 850.
    EXPECT_EQ(g.Documento, "\xA4\xA5"
                           "12ab");
    // With false as the second argument ñ is written as N while Ñ keeps its byte A5. Other letters
    // go to upper case, but é stays as byte 82. The client has no issue date, so the link's date,
    // 20260314, takes its place at the end.
    EXPECT_EQ(PoliceGuestLine(g, false), "2||N\xA5"
                                         "12AB|I|20260314|P\x82REZ||LUIS|M|19900101|FRANCIA|20260314|\r\n");
}

// The number on real files: a table of steps in one folder, each with the folder's state before it.
TEST_F(PoliciaFileTest, TheNumberFollowsTheNewestNumberedFileOfTheFolder)
{
    const uint16_t manana = Day(15, 3, 2026);
    PoliceGuestRecord g;
    const std::vector<PoliceGuestRecord> uno(1, g);
    // Empty folder; the same date again; the next date.
    ASSERT_EQ(Escribir(dia_, uno), "");
    EXPECT_THAT(Nombres(), ElementsAre("28A0001.001"));
    // Ageing the file keeps its time clearly apart from that of the next write, since the newest
    // file decides the number.
    fs::last_write_time(folder_ / "28A0001.001", fs::file_time_type::clock::now() - std::chrono::minutes(5));
    SetTime(9, 30);
    ASSERT_EQ(Escribir(dia_, {g, g}), "");
    EXPECT_THAT(Nombres(), ElementsAre("28A0001.001"));
    // The first 39 characters are exactly the header with its line end. The new time and the count
    // of 2 prove that file 001 was rewritten, not merely left in place.
    EXPECT_EQ(FileText(folder_ / "28A0001.001").substr(0, 39), "1|28A0001|HOTEL PENA|20260314|0930|2|\r\n");
    fs::last_write_time(folder_ / "28A0001.001", fs::file_time_type::clock::now() - std::chrono::minutes(5));
    ASSERT_EQ(Escribir(manana, uno), "");
    EXPECT_THAT(Nombres(), ElementsAre("28A0001.001", "28A0001.002"));

    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> files;  // name, minutes ago (header of 14-03-2026)
        int32_t expected;
    };
    const Case cases[] = {
        {"after 999 comes 001", {{"28A0001.998", 10}, {"28A0001.999", 5}}, 1},
        {"the newest decides, not the highest", {{"28A0001.999", 10}, {"28A0001.004", 5}}, 5},
        {"strays change nothing",
         {{"28A0001.003", 10}, {"28A0001.bak", 1}, {"28A0001.002.tmp", 1}, {"28A0001.0031", 1}, {"X28A0001.009", 1}},
         4},
        {"a header without the date's field", {{"28A0001.006", 5}}, 7},
    };
    // Every number is asked for manana while the headers carry the day before, so the newest
    // file's number plus one is expected: 004 gives 5, and 999 wraps round to 1. The strays are
    // newer than 003 but do not fit the name pattern, so the answer there is 4.
    for (const Case& c : cases) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        for (const auto& [name, minutos] : c.files) PoliciaFichero(folder_ / name, "20260314", minutos);
        // Opening the file again truncates it, leaving a header that ends before its date. Such a
        // header matches no date, so the number moves on from 6 to 7.
        if (std::string(c.name).starts_with("a header"))
            std::ofstream(folder_ / "28A0001.006", std::ios::binary) << "1|28A0001|X";
        EXPECT_EQ(ChoosePoliceNumber(folder_.string() + "/28A0001", manana), c.expected) << c.name;
    }
    // The same date found in the newest header keeps its number.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    PoliciaFichero(folder_ / "28A0001.041", "20260315", 5);
    EXPECT_EQ(ChoosePoliceNumber(folder_.string() + "/28A0001", manana), 41);
}

// The header names the hotel by its agency's fiscal name once entered, else by the agency's name.
TEST_F(PoliciaFileTest, TheHeaderNamesTheHotelByItsFiscalNameOnceEntered)
{
    SetGendat(false);
    // The name comes back in code page 850 with its ñ and its case intact; the header's "HOTEL
    // PENA" is made later, when the file is written.
    EXPECT_EQ(ReadPoliceHotel().NombreHotel, Utf8ToCp850("Hotel Peña"));
    OwnCursor ag("AGNUMERO");
    // The number is the search key and goes into a cleared record. Find has to succeed before the
    // fiscal name is set, because Update saves the record it found.
    ag->Clear();
    ag->Rec<AG_RECORD>().Numero = kAgenciaPropia;
    ASSERT_TRUE(ag->Find());
    ASSERT_TRUE(ag->Rec<AG_RECORD>().NombreFiscal.SetText("Hoteles del Sur S.L."));
    ASSERT_TRUE(ag->Update());
    EXPECT_EQ(ReadPoliceHotel().NombreHotel, "Hoteles del Sur S.L.");
}

// Nothing half-written: a refused setting or code, a missing folder, a temporary name taken.
TEST_F(PoliciaFileTest, AFileThatCannotBeWrittenLeavesThePreviousOneAsItWas)
{
    const std::vector<PoliceGuestRecord> uno(1, PoliceGuestRecord{});
    const PoliceHotel hotel = ReadPoliceHotel();
    EXPECT_EQ(WritePoliceFile("", hotel, dia_, 0, uno), "Carpeta de policía no definida\r\nFichero no generado");
    // The code becomes the start of the file name, so an empty one, or one with a slash, a
    // backslash or "..", is refused before any file is made.
    for (const char* codigo : {"", "../28A0001", "28/A", "a\\b", ".."}) {
        PoliceHotel h = hotel;
        h.Codigo = codigo;
        EXPECT_EQ(WritePoliceFile(folder_.string() + "/", h, dia_, 0, uno), "Código de policía no válido\r\nFichero no generado")
            << codigo;
    }
    EXPECT_THAT(Nombres(), IsEmpty());

    const std::string falta = (DataDir() / "no-existe").string() + "/";
    EXPECT_EQ(WritePoliceFile(falta, hotel, dia_, 0, uno),
              "No se puede crear el archivo " + falta + "28A0001.001\r\nFichero no generado");
    // A missing folder is reported and not created.
    EXPECT_FALSE(fs::exists(DataDir() / "no-existe"));

    // The header has the date about to be written, so number 001 is kept and this very file is the
    // one due to be replaced.
    PoliciaFichero(folder_ / "28A0001.001", "20260314", 5);
    const std::string antes = FileText(folder_ / "28A0001.001");
    // A directory under the temporary name makes it impossible to open that file for writing,
    // which fails the write before the finished file is touched.
    fs::create_directory(folder_ / "28A0001.001.tmp");
    // The message names the final file, not the temporary one that could not be opened.
    EXPECT_EQ(Escribir(dia_, uno),
              "No se puede crear el archivo " + (folder_ / "28A0001.001").string() + "\r\nFichero no generado");
    EXPECT_EQ(FileText(folder_ / "28A0001.001"), antes);
    EXPECT_THAT(Nombres(), ElementsAre("28A0001.001", "28A0001.001.tmp"));
}
