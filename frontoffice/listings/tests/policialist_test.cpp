// Listing 39: the day's checked travellers, the error list, the police file with its boxes and the
// police web page (a stand-in browser first on PATH), and the range's table.
#include "frontoffice/listings/policialist.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/listings/engine/pageoutput.h"
#include "frontoffice/listings/engine/tests/policiatest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listrunthread.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/filetext.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

namespace fs = std::filesystem;

// A stand-in "xdg-open" first on PATH writes the arguments it gets, one a line, into
// xdg-open.args; message boxes are answered and kept.
class TPoliciaListTest : public PoliciaTest {
protected:
    void SetUp() override
    {
        RegisterListingClasses();  // the program's listing output and notifier first, whatever ran before
        PoliciaTest::SetUp();
        const fs::path bin = DataDir() / "bin";
        fs::create_directories(bin);
        args_ = DataDir() / "xdg-open.args";
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << args_.string()
                                        << ".part'\nmv '" << args_.string() << ".part' '" << args_.string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (bin.string() + ":" + path_).c_str(), 1);
        Application->OnMessageBox = [this](const TMessageBoxInfo& box) {
            boxes_.push_back(box.Text);
            return 1;
        };
    }
    void TearDown() override
    {
        Application->OnMessageBox = nullptr;
        setenv("PATH", path_.c_str(), 1);
        PoliciaTest::TearDown();
    }

    // A traveller of booking 7001 entered today: type D, born 02-05-1990.
    void AddPoliciaViajero(int32_t numero, std::string_view ap1, std::string_view pais, int32_t sexo,
                           std::string_view doc = "12345678Z")
    {
        EXPECT_NE(Add(PoliciaCliente(numero, ap1, "Ruiz", "Ana", 1, doc, sexo, Day(2, 5, 1990), 0, pais)), 0);
        AddPoliciaEnlace(7001, numero, dia_);
    }
    void AddPoliciaReserva() { AddPoliciaDia(7001, dia_, 1); }

    // What the stand-in browser got, once it has run (empty when it did not within the wait).
    std::string Navegador(std::chrono::milliseconds wait) const
    {
        for (auto end = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < end;) {
            if (fs::exists(args_)) return FileText(args_);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return fs::exists(args_) ? FileText(args_) : "";
    }

    fs::path args_;
    std::string path_;
    std::vector<std::string> boxes_;
};

}  // namespace

// A traveller without nationality and sex and one whose DNI letter is wrong: their blocks, one
// error entry per fault with the guest's name, and with "Crear archivo" the box, no file, no browser.
TEST_F(TPoliciaListTest, MissingDataIsListedAndNoFileIsWritten)
{
    AddPoliciaReserva();
    AddPoliciaViajero(501, "Muñoz", "España", 1);
    AddPoliciaViajero(502, "Sanz", "", 0);
    AddPoliciaViajero(503, "Gil", "España", 2, "12.345.678-A");
    TPoliciaList l;
    l.Fecha = dia_;
    l.CrearArchivo = 1;
    l.EnviarArchivo = 1;
    const std::vector<std::string> lines = RunPrinted(l);
    EXPECT_THAT(lines, Contains(HasSubstr("LISTADO DE ENTRADA DE VIAJEROS DEL 14-03-26")));
    EXPECT_THAT(lines, Contains(HasSubstr("Datos personales del viajero")));
    EXPECT_THAT(lines, Contains(HasSubstr("Nombre     : Muñoz Ruiz, Ana")));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("Nacimiento : 02-05-90"), HasSubstr("Nacionalidad     : España"))));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("DNI/Pasap  : 12345678A"), HasSubstr("Tipo documento   : D"))));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("Sexo       : M"), HasSubstr("Fecha expedición : 14-03-26"))));
    EXPECT_THAT(lines, Contains(HasSubstr("Nacionalidad obligatoria")));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("Sexo obligatorio"))));  // one line per block
    EXPECT_THAT(lines, Contains(HasSubstr("Número documento no válido")));
    EXPECT_THAT(lines, Contains(HasSubstr("Errores listado de policía - guardia civil")));
    std::vector<std::string> errores;
    for (const std::string& line : lines)
        if (line.starts_with("       7001 ")) errores.push_back(line);
    EXPECT_THAT(errores, ElementsAre("       7001     502 Sanz Ruiz, Ana                 Falta Nacionalidad",
                                     "       7001     502 Sanz Ruiz, Ana                 Falta Sexo",
                                     "       7001     503 Gil Ruiz, Ana                  Número documento no válido"));
    EXPECT_GE(pages_, 2);  // the error list starts its own page
    EXPECT_THAT(boxes_, ElementsAre("Hay errores, compruebe el listado\r\nFichero no generado"));
    EXPECT_THAT(Nombres(), IsEmpty());
    EXPECT_EQ(Navegador(std::chrono::milliseconds(300)), "");
}

// The file's outcomes: written (with and without the browser), nobody to send, a folder that
// cannot take the file; the browser gets exactly the police web address.
TEST_F(TPoliciaListTest, TheFileIsWrittenAndThePoliceWebPageOpenedOnlyWhenAllIsRight)
{
    struct Case {
        const char* name;
        bool viajeros;
        bool crear, enviar;
        int carpeta;  // 0 the folder with a final "/", 1 without it, 2 a folder that does not exist
        std::vector<std::string> boxes;
        std::vector<std::string> ficheros;
        std::string navegador;
    };
    const std::string web = std::string(kPoliciaWeb) + "\n";
    const std::string generado = "Fichero generado: " + (folder_ / "28A0001.001").string();
    const Case cases[] = {
        {"written and sent", true, true, true, 0, {generado}, {"28A0001.001"}, web},
        {"written only", true, true, false, 0, {generado}, {"28A0001.001"}, ""},
        // Pins a folder typed without its final "/": the file goes into it, not beside it.
        {"folder without a final separator", true, true, false, 1, {generado}, {"28A0001.001"}, ""},
        {"not asked for", true, false, true, 0, {}, {}, ""},
        {"nobody entered",
         false,
         true,
         true,
         0,
         {"No hay datos de clientes para comunicar\r\na la policía,\r\nFichero no generado"},
         {},
         ""},
        {"nobody entered, no file asked", false, false, false, 0, {"No hay datos"}, {}, ""},
        {"folder missing",
         true,
         true,
         true,
         2,
         {"No se puede crear el archivo " + (DataDir() / "falta").string() + "/28A0001.001\r\nFichero no generado"},
         {},
         ""},
    };
    bool reserva = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::remove(args_);
        boxes_.clear();
        if (c.viajeros && !reserva) {
            AddPoliciaReserva();
            AddPoliciaViajero(501, "Muñoz", "España", 1);
            reserva = true;
        } else if (!c.viajeros) {
            SetToday(Day(20, 3, 2026));
        }
        const std::string carpeta =
            c.carpeta == 2 ? (DataDir() / "falta").string() + "/" : folder_.string() + (c.carpeta == 0 ? "/" : "");
        ASSERT_EQ(SetIniEntry(inikey::policiadirectory, carpeta), 0);
        TPoliciaList l;
        l.Fecha = c.viajeros ? dia_ : Day(20, 3, 2026);
        l.CrearArchivo = c.crear;
        l.EnviarArchivo = c.enviar;
        RunPrinted(l);
        EXPECT_EQ(boxes_, c.boxes);
        EXPECT_EQ(Nombres(), c.ficheros);
        EXPECT_EQ(Navegador(std::chrono::milliseconds(c.navegador.empty() ? 300 : 5000)), c.navegador);
        if (!c.ficheros.empty()) { EXPECT_EQ(FileText(folder_ / c.ficheros[0]).substr(0, 21), "1|28A0001|HOTEL PENA|"); }
        EXPECT_TRUE(fs::is_directory(folder_));
        SetToday(dia_);
    }
    EXPECT_FALSE(fs::exists(DataDir() / "falta"));
}

// "Acumulado": the ten columns, one line per traveller, nothing checked, no file, no box.
TEST_F(TPoliciaListTest, TheRangePrintsTheTableOnly)
{
    AddPoliciaReserva();
    AddPoliciaViajero(502, "Sanz", "", 0);
    AddPoliciaViajero(501, "Muñoz", "España", 1, "12.345.678-z");
    TPoliciaList l;
    l.DesdeFecha = Day(1, 3, 2026);
    l.HastaFecha = Day(31, 3, 2026);
    l.CrearArchivo = 1;
    l.EnviarArchivo = 1;
    outputFile_ = "POLICIA.CSV";
    const std::vector<std::string> rows = ListingCsvJoined(Cp1252ToUtf8(RunToFile(l)));
    EXPECT_THAT(rows, ElementsAre("12345678Z|D|14-03-2026|Sanz|Ruiz|Ana||02-05-1990||14-03-2026",
                                  "12345678z|D|14-03-2026|Muñoz|Ruiz|Ana|M|02-05-1990|España|14-03-2026"));
    // The listing's own file, named whole where it went.
    EXPECT_THAT(boxes_, ElementsAre("Fichero generado: " + (DataFolder() / "POLICIA.CSV").string()));
    boxes_.clear();
    TPoliciaList impreso;
    impreso.DesdeFecha = Day(1, 3, 2026);
    impreso.HastaFecha = Day(31, 3, 2026);
    impreso.CrearArchivo = 1;
    const std::vector<std::string> lines = RunPrinted(impreso);
    EXPECT_THAT(lines, Contains("LISTADO DE ENTRADA DE VIAJEROS DESDE 01-03-26 HASTA 31-03-26"));
    EXPECT_THAT(lines, Contains(testing::MatchesRegex("N.I.F. +Tipo Expedición +1 Apellido +2 Apellido +Nombre +Sexo "
                                                      "Nacimiento +Nacionalidad +Entrada *")));
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(), [](const std::string& x) { return x.find("14-03-2026") != std::string::npos; }),
        2);
    EXPECT_THAT(boxes_, IsEmpty());
    EXPECT_THAT(Nombres(), IsEmpty());
    EXPECT_EQ(Navegador(std::chrono::milliseconds(300)), "");
}

// Dates before 1980 are signed days: the range's issue date of 1976 printed as 2156 before. The
// printed block shows the name as held; only the file's field leaves out its "|".
TEST_F(TPoliciaListTest, HeldDatesAndNamesPrintAsHeldTheFileFieldLeavesOutItsSeparator)
{
    AddPoliciaReserva();
    EXPECT_NE(Add(PoliciaCliente(601, "Smith|Jones", "", "Mary", 2, "X1234567", 2, PoliciaDia(3, 4, 1950),
                                 PoliciaDia(10, 6, 1976), "Francia")),
              0);
    AddPoliciaEnlace(7001, 601, dia_);
    TPoliciaList rango;
    rango.DesdeFecha = Day(1, 3, 2026);
    rango.HastaFecha = Day(31, 3, 2026);
    EXPECT_THAT(RunPrinted(rango), Contains(testing::MatchesRegex("X1234567 +P +10-06-1976 +Smith\\|Jones +Mary +F +"
                                                                  "03-04-1950 +Francia +14-03-2026 *")));

    TPoliciaList dia;
    dia.Fecha = dia_;
    dia.CrearArchivo = 1;
    const std::vector<std::string> lines = RunPrinted(dia);
    EXPECT_THAT(lines, Contains(testing::StartsWith("Nombre     : Smith|Jones, Mary")));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("Nacimiento : 03-04-50"), HasSubstr("Francia"))));
    EXPECT_THAT(lines, Contains(HasSubstr("Fecha expedición : 10-06-76")));
    EXPECT_THAT(boxes_, ElementsAre("Fichero generado: " + (folder_ / "28A0001.001").string()));
    ASSERT_THAT(Nombres(), ElementsAre("28A0001.001"));
    EXPECT_THAT(FileText(folder_ / "28A0001.001"),
                HasSubstr("\r\n2||X1234567|P|19760610|SMITHJONES||MARY|F|19500403|FRANCIA|20260314|\r\n"));
}

// On the listing's own worker thread: the errors' box is shown on the main thread while the
// listing waits; a day without faults writes its file there and opens the page.
TEST_F(TPoliciaListTest, OnItsWorkerThreadTheBoxIsShownOnTheMainThread)
{
    AddPoliciaReserva();
    AddPoliciaViajero(501, "Muñoz", "España", 1);
    std::vector<bool> onMain;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        boxes_.push_back(box.Text);
        onMain.push_back(IsMainThread());
        return 1;
    };
    struct Case {
        const char* name;
        int32_t sinSexo;  // another traveller without sex, 0 for none
        std::vector<std::string> boxes;
        std::vector<std::string> ficheros;
    };
    const Case cases[] = {
        {"faults", 502, {"Hay errores, compruebe el listado\r\nFichero no generado"}, {}},
        {"none", 0, {"Fichero generado: " + (folder_ / "28A0001.001").string()}, {"28A0001.001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        onMain.clear();
        if (c.sinSexo != 0) AddPoliciaViajero(c.sinSexo, "Sanz", "España", 0);
        else {
            TDbIndex& el = DbCatalog().Index("ELREFE");
            el.Clear();
            el.Rec<EL_RECORD>().Localizador = 7001;
            el.Rec<EL_RECORD>().Desde = dia_;
            for (bool ok = el.Search(); ok && el.Rec<EL_RECORD>().Localizador == 7001; ok = el.Next())
                if (el.Rec<EL_RECORD>().Cliente == 502) { ASSERT_TRUE(el.Delete()); }
        }
        TPageRecorder recorder(60);
        auto l = std::make_unique<TPoliciaList>();
        l->Fecha = dia_;
        l->CrearArchivo = 1;
        l->EnviarArchivo = 1;
        l->PrintList().SetOutputMaker(recorder.Maker());
        bool ended = false;
        ASSERT_NE(StartListThread(std::move(l), "Policía", [&](TListThread&) { ended = true; }), nullptr);
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ended; }));
        EXPECT_EQ(boxes_, c.boxes);
        EXPECT_THAT(onMain, testing::Each(true));
        EXPECT_EQ(Nombres(), c.ficheros);
        EXPECT_EQ(Navegador(std::chrono::milliseconds(c.ficheros.empty() ? 300 : 5000)),
                  c.ficheros.empty() ? "" : std::string(kPoliciaWeb) + "\n");
    }
}

// A group of 9 checked in without its rooming list: the listing, and the file's box whether or
// not someone else could be sent, name the booking as typed, accents and all, with the travellers
// it lacks.
TEST_F(TPoliciaListTest, BookingsWhoseTravellersLackTheirDataAreNamed)
{
    {
        TDbIndex& ix = DbCatalog().Index("EGRE");
        ix.Clear();
        EG_RECORD& eg = ix.Rec<EG_RECORD>();
        eg.Estado = ' ';
        eg.Localizador = 7002;
        ASSERT_TRUE(eg.Nombre.SetText("García Núñez, Ana"));
        ASSERT_TRUE(ix.Add());
    }
    TDbIndex& dias = DbCatalog().Index("EDFETI");
    AddPoliciaDia(7002, dia_, 1);
    dias.Clear();
    dias.Rec<ED_RECORD>().Fecha = dia_;
    dias.Rec<ED_RECORD>().TipoDia = 1;
    dias.Rec<ED_RECORD>().Localizador = 7002;
    ASSERT_TRUE(dias.Search());
    dias.Rec<ED_RECORD>().Personas = 9;
    ASSERT_TRUE(dias.Update());
    ASSERT_EQ(SetIniEntry(inikey::policiadirectory, folder_.string() + "/"), 0);
    const std::string sinDatos = "Redodids con viajeros sin datos:\r\n7002 García Núñez, Ana (0 de 9)";
    struct Case {
        const char* name;
        bool otro;  // a traveller with his data entered too
        bool crear;
        std::string box;
    } const cases[] = {
        {"only the group, no file", false, false, ""},
        {"only the group, file", false, true,
         "No hay datos de clientes para comunicar\r\na la policía,\r\nFichero no generado\r\n" + sinDatos},
        {"and a traveller, file", true, true, "Fichero generado: " + (folder_ / "28A0001.001").string() + "\r\n" + sinDatos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otro) {
            AddPoliciaReserva();
            AddPoliciaViajero(501, "Muñoz", "España", 1);
        }
        boxes_.clear();
        TPoliciaList l;
        l.Fecha = dia_;
        l.CrearArchivo = c.crear;
        const std::vector<std::string> lines = RunPrinted(l);
        EXPECT_THAT(lines, Contains(HasSubstr("Redodids con viajeros sin datos")));
        EXPECT_THAT(lines, Contains(AllOf(HasSubstr("7002"), HasSubstr("García Núñez, Ana"), HasSubstr("14-03-26"))));
        EXPECT_THAT(lines, Not(Contains(HasSubstr("7001 "))));  // a booking with its travellers' data is not named
        if (c.box.empty()) {
            EXPECT_THAT(boxes_, Not(Contains(HasSubstr("No hay datos"))));
        } else {
            EXPECT_THAT(boxes_, ElementsAre(c.box));
        }
    }
}
