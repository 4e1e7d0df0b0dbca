// The traveller entry sheet and the admission document on the recording page output: each text at
// its layout's line and column, a guest with and without client record, card data, copies with a
// jump, both layouts on one page, and the background (missing, or not a plain file name).
#include "frontoffice/listings/entradaviajero.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/records/control.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/workstation.h"
#include "frontoffice/controls/qprinter.h"
#include "frontoffice/foundation/windows/listingruns.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/listings/listingoutput.h"
#include "frontoffice/listings/printeroutput.h"
#include "frontoffice/listings/tests/keptoutput.h"
#include "frontoffice/testkit/faultengine.h"
#include "frontoffice/testkit/pdftext.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/testhelp.h"
#include "platform/qx/maskedit.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

struct EvSlot {
    uint8_t elemento, linea, columna;
};

class TEntradaViajeroTest : public ListingTest {
protected:
    // The hotel's own agency with its town, province and tax id; a 3-star hotel (type 1).
    void SetUp() override
    {
        RegisterListingClasses();  // the program's listing output and notifier first, whatever ran before
        ListingTest::SetUp();
        AG_RECORD hotel = AddAgencia(kAgenciaPropia, "Hotel Sol", "B07000001", 0, "Palma");
        (void)hotel;
        TC_RECORD tc{};
        tc.Numero = 2;
        ASSERT_TRUE(tc.Nombre.SetText("VISA"));
        StoreTableRecord("TARJETA", tc);
        eg_ = Booking(101, Day(14, 12, 2026), Day(17, 12, 2026), "Grupo Norte");
        ASSERT_TRUE(eg_.Documento.SetText("X1234567L"));
        eg_.Tarjeta.Tipo = 2;
        eg_.Tarjeta.Mes = 5;
        eg_.Tarjeta.Anyo = 2027;
        ASSERT_TRUE(eg_.Tarjeta.Numero.SetText("4111111111111234"));
        ASSERT_TRUE(eg_.Tarjeta.Titular.SetText("ANA GARCIA"));
    }
    void EvLayout(int32_t numero, std::initializer_list<EvSlot> slots, const char* fondo = "")
    {
        DD_RECORD dd{};
        dd.Numero = numero;
        ASSERT_TRUE(dd.Fondo.SetText(fondo));
        int i = 0;
        for (const EvSlot& s : slots) dd.Elementos[i++] = {s.elemento, s.linea, s.columna};
        StoreTableRecord("DOCDEF", dd);
    }
    // The pages the run printed, and what it set up.
    std::vector<std::string> EvRun(TEntradaViajero& l)
    {
        l.PrintList().SetOutputMaker(recorder_.Maker());
        l.Run();
        std::vector<std::string> lines;
        for (const auto& page : recorder_.Pages()) lines.insert(lines.end(), page.begin(), page.end());
        return lines;
    }
    std::unique_ptr<TEntradaViajero> EvListado(bool entrada, bool admision, const CL_RECORD& cliente = {})
    {
        auto l = std::make_unique<TEntradaViajero>();
        l->PrintEntry = entrada;
        l->PrintAdmission = admision;
        l->Guest = cliente;
        l->Redodidtion = eg_;
        l->Room = 204;
        return l;
    }

    EG_RECORD eg_{};
    TPageRecorder recorder_;
};

// The byte where character `column` (1-based) of a UTF-8 line starts; npos past its end.
size_t EvByte(const std::string& line, int column)
{
    size_t at = 0;
    for (int c = 1; c < column && at < line.size(); ++c) do
            ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
    return at < line.size() ? at : std::string::npos;
}

// The text at line and column of the printed page (1-based), `length` characters long.
std::string EvAt(const std::vector<std::string>& lines, int line, int column, int length)
{
    if (line < 1 || static_cast<size_t>(line) > lines.size()) return {};
    const std::string& l = lines[static_cast<size_t>(line - 1)];
    const size_t from = EvByte(l, column);
    if (from == std::string::npos) return {};
    const size_t to = EvByte(l.substr(from), length + 1);
    return l.substr(from, to);
}

}  // namespace

TEST_F(TEntradaViajeroTest, AGuestWithClientRecordPrintsEachTextAtItsPlace)
{
    CL_RECORD cl = Client(12, "García", "Ana", "12345678Z");
    ASSERT_TRUE(cl.Apellido2.SetText("López"));
    cl.TipoDocumento = 2;
    cl.Sexo = 2;
    cl.FechaNacimiento = static_cast<uint16_t>(-2000);  // before 1980
    cl.FechaExpedicion = Day(3, 4, 2020);
    EL_RECORD el{};
    el.Desde = Day(14, 12, 2026);
    el.Hasta = Day(16, 12, 2026);
    el.Habitacion = 305;
    EvLayout(kDocEntradaViajero, {{1, 2, 1},
                                  {2, 2, 20},
                                  {3, 3, 1},
                                  {4, 4, 1},
                                  {5, 4, 20},
                                  {6, 4, 40},
                                  {7, 5, 1},
                                  {8, 5, 20},
                                  {10, 6, 1},
                                  {11, 7, 1},
                                  {12, 7, 5},
                                  {13, 7, 20},
                                  {16, 8, 1},
                                  {17, 8, 20},
                                  {18, 9, 1},
                                  {20, 10, 1}});
    auto l = EvListado(true, false, cl);
    l->GuestLink = el;
    const auto lines = EvRun(*l);
    EXPECT_EQ(EvAt(lines, 2, 1, 9), "12345678Z");
    EXPECT_EQ(EvAt(lines, 2, 20, 9), "Pasaporte");
    EXPECT_EQ(EvAt(lines, 3, 1, 10), "03-04-2020");
    EXPECT_EQ(EvAt(lines, 4, 1, 6), "García");
    EXPECT_EQ(EvAt(lines, 4, 20, 5), "López");
    EXPECT_EQ(EvAt(lines, 4, 40, 3), "Ana");
    EXPECT_EQ(EvAt(lines, 5, 1, 8), "Femenino");
    EXPECT_EQ(EvAt(lines, 5, 20, 10), MaskEdit(cl.FechaNacimiento, "JDD-MM-NNNN"));
    EXPECT_THAT(EvAt(lines, 5, 26, 4), testing::StartsWith("19"));
    EXPECT_EQ(EvAt(lines, 6, 1, 8), "14-12-26");
    EXPECT_EQ(EvAt(lines, 7, 1, 2), "14");
    EXPECT_EQ(EvAt(lines, 7, 5, 9), "Diciembre");
    EXPECT_EQ(EvAt(lines, 7, 20, 4), "2026");
    EXPECT_EQ(EvAt(lines, 8, 1, 9), "B07000001");
    EXPECT_EQ(EvAt(lines, 8, 20, 9), "Hotel Sol");
    EXPECT_EQ(EvAt(lines, 9, 1, 5), "Palma");
    EXPECT_THAT(lines[9], HasSubstr(" 0 estrellas"));
    EXPECT_EQ(recorder_.Setup().Orientation, 2);
    EXPECT_TRUE(recorder_.Ended());
}

// No client record: the booking's name as first surname, no document type, dates or sex; the
// admission document's card: masked number, month first, nothing for the security code.
TEST_F(TEntradaViajeroTest, AGuestWithoutClientRecordAndTheCardOfTheAdmission)
{
    EvLayout(kDocEntradaViajero, {{1, 1, 1}, {2, 1, 30}, {3, 2, 1}, {4, 3, 1}, {5, 3, 30}, {7, 4, 1}, {8, 4, 20}});
    EvLayout(kDocAdmision,
             {{7, 10, 1}, {19, 11, 1}, {23, 11, 10}, {25, 12, 1}, {26, 12, 30}, {27, 13, 1}, {28, 13, 30}, {29, 14, 1}});
    auto l = EvListado(true, true);
    const auto lines = EvRun(*l);
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[0], "X1234567L");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "Grupo Norte");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[9], "Grupo Norte");
    EXPECT_EQ(lines[10], "204      X1234567L");
    EXPECT_THAT(lines[11], testing::EndsWith("VISA"));
    EXPECT_THAT(lines[11], Not(HasSubstr("411111111111")));
    EXPECT_THAT(lines[11], HasSubstr("1234"));
    EXPECT_EQ(EvAt(lines, 13, 30, 5), "05/27");
    EXPECT_EQ(lines.size(), 13u);  // "CVV/CVC" prints nothing
}

// Two copies ask for wide pages; with a jump the second copy stands the jump further, also for
// the admission document printed with it. Without a jump one copy.
TEST_F(TEntradaViajeroTest, CopiesAndJumpOfTheEntrySheet)
{
    for (int salto : {0, 40}) {
        SCOPED_TRACE(salto);
        TPageRecorder recorder;
        EvLayout(kDocEntradaViajero, {{14, 2, 0}, {15, static_cast<uint8_t>(salto), 0}, {4, 1, 1}});
        EvLayout(kDocAdmision, {{7, 2, 1}});
        auto l = EvListado(true, true);
        l->PrintList().SetOutputMaker(recorder.Maker());
        l->Run();
        ASSERT_EQ(recorder.PageCount(), 1);
        const auto page = recorder.Pages()[0];
        EXPECT_EQ(recorder.Setup().Orientation, 1);
        if (salto == 0) EXPECT_THAT(page, ElementsAre("Grupo Norte", "Grupo Norte"));
        else
            EXPECT_THAT(page, ElementsAre("Grupo Norte" + std::string(29, ' ') + "Grupo Norte",
                                          "Grupo Norte" + std::string(29, ' ') + "Grupo Norte"));
        TSyncTable& dd = SyncCatalog().Table("DOCDEF");
        ASSERT_TRUE(dd.Find(kDocEntradaViajero));
        ASSERT_EQ(dd.Delete(), 0);
        ASSERT_TRUE(dd.Find(kDocAdmision));
        ASSERT_EQ(dd.Delete(), 0);
    }
}

// A background that is missing is told and the page prints without it; one that is not a plain
// file name is never looked for; without layouts nothing is printed at all, and said.
TEST_F(TEntradaViajeroTest, BackgroundsAndMissingLayouts)
{
    std::vector<std::string> boxes;
    Application->OnMessageBox = [&](const TMessageBoxInfo& box) {
        boxes.push_back(box.Text);
        return static_cast<int>(mrOk);
    };
    auto none = EvListado(true, true);
    EXPECT_THAT(EvRun(*none), IsEmpty());
    EXPECT_FALSE(recorder_.Begun());
    testhelp::ProcessEvents();
    EXPECT_THAT(boxes, ElementsAre("No hay datos"));
    boxes.clear();

    EvLayout(kDocEntradaViajero, {{4, 1, 1}}, "NOHAY.BMP");
    EvLayout(kDocAdmision, {{7, 2, 1}}, "../x.bmp");
    auto l = EvListado(true, true);
    EXPECT_THAT(EvRun(*l), ElementsAre("Grupo Norte", "Grupo Norte"));
    Application->OnMessageBox = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], testing::StartsWith("Imagen "));
    EXPECT_THAT(boxes[0], testing::EndsWith("NOHAY.BMP no encontrado"));
    EXPECT_EQ(recorder_.Setup().Background, "");
}

namespace {

class TEntradaViajeroNumeroTest : public TEntradaViajeroTest {
protected:
    void SetUp() override
    {
        TEntradaViajeroTest::SetUp();
        TDbIndex& cn = DbCatalog().Index("CNNUMERO");
        cn.Clear();
        cn.Rec<CN_RECORD>().Estado = ' ';
        cn.Rec<CN_RECORD>().Numero = 1;
        cn.Rec<CN_RECORD>().HojaViajeros = 41;
        ASSERT_TRUE(cn.Add());
        ASSERT_NE(Add(eg_), 0);
        EvLayout(kDocEntradaViajero, {{21, 1, 1}});
    }
    void TearDown() override
    {
        if (auto w = ProgramWorkstation()) w->SetWorkerWrapper({});
        TEntradaViajeroTest::TearDown();
    }
    static int32_t EvControl()
    {
        TDbIndex& cn = DbCatalog().Index("CNNUMERO");
        cn.Clear();
        cn.Rec<CN_RECORD>().Numero = 1;
        return cn.Find() ? cn.Rec<CN_RECORD>().HojaViajeros : -1;
    }
    static EG_RECORD EvHeader()
    {
        TDbIndex& eg = DbCatalog().Index("EGRE");
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = 101;
        EXPECT_TRUE(eg.Find());
        return eg.Rec<EG_RECORD>();
    }
};

}  // namespace

// The window's copy of the header is older than the stored one, which the second workstation
// changed meanwhile: the number is written over the stored header, the change stays.
TEST_F(TEntradaViajeroNumeroTest, TheFirstPrintGivesTheNextNumberAndAReprintTheSame)
{
    {
        TDbIndex& eg = SecondWorkstation().DbCatalog().Index("EGRE");
        eg.Clear();
        eg.Rec<EG_RECORD>().Localizador = 101;
        ASSERT_TRUE(eg.Find());
        ASSERT_TRUE(eg.Rec<EG_RECORD>().Nombre.SetText("Cambiado"));
        ASSERT_TRUE(eg.Update());
    }
    auto primera = EvListado(true, false);
    EXPECT_THAT(EvRun(*primera), ElementsAre("42"));
    EXPECT_EQ(EvControl(), 42);
    const EG_RECORD stored = EvHeader();
    EXPECT_EQ(+stored.HojaViajeros, 42);
    EXPECT_EQ(stored.Nombre.Text(), "Cambiado");

    TPageRecorder again;
    auto reimpresion = EvListado(true, false);  // the window's copy still without a number
    reimpresion->PrintList().SetOutputMaker(again.Maker());
    reimpresion->Run();
    ASSERT_EQ(again.PageCount(), 1);
    EXPECT_THAT(again.Pages()[0], ElementsAre("42"));
    EXPECT_EQ(EvControl(), 42);
}

TEST_F(TEntradaViajeroNumeroTest, AFailedWriteKeepsControlAndHeaderAndPrintsNoNumber)
{
    ProgramWorkstation()->SetWorkerWrapper([](std::unique_ptr<recordstore::Engine> real) {
        auto e = std::make_unique<FaultEngine>(std::move(real));
        e->FailAt(2);  // the header's write, after CONTROL's
        return e;
    });
    auto l = EvListado(true, false);
    EXPECT_THAT(EvRun(*l), IsEmpty());
    ProgramWorkstation()->SetWorkerWrapper({});
    EXPECT_EQ(EvControl(), 41);
    EXPECT_EQ(+EvHeader().HojaViajeros, 0);
    // One message for the failure: the cursor's own report goes into it.
    EXPECT_THAT(Messages(), ElementsAre(HasSubstr("asignando el número del parte de entrada")));
    // Both locks were released: the next print gives the number.
    auto next = EvListado(true, false);
    TPageRecorder rec;
    next->PrintList().SetOutputMaker(rec.Maker());
    next->Run();
    ASSERT_EQ(rec.PageCount(), 1);
    EXPECT_THAT(rec.Pages()[0], ElementsAre("42"));
}

namespace {

// Started by name as the day detail starts it, on a worker of the thread manager, previewed.
class TEntradaViajeroRunTest : public TEntradaViajeroNumeroTest {
protected:
    void SetUp() override
    {
        TEntradaViajeroNumeroTest::SetUp();
        if (!ListingFactories().Contains("TEntradaViajero")) RegisterListingClasses();
        RegisterListingOutput();
        TQPRinter::SetPreviewShower([this](TQPRinter& engine) {
            const std::lock_guard lock(mutex_);
            for (const TPrintPage& page : engine.KeptPages()) lines_.insert(lines_.end(), page.begin(), page.end());
            ++previews_;
            return engine.PrinterIndex();
        });
    }
    TKeptListingOutput kept_;  // made before SetUp
    void TearDown() override
    {
        kept_.Restore();
        TEntradaViajeroNumeroTest::TearDown();
    }

    std::mutex mutex_;
    std::vector<std::string> lines_;
    int previews_ = 0;
};

}  // namespace

TEST_F(TEntradaViajeroRunTest, StartedByNameItPrintsTheNumberGivenOnItsThread)
{
    const int threads = ThreadManager().Count();
    auto run = CreateListing("TEntradaViajero");
    ASSERT_NE(run, nullptr);
    const CL_RECORD cl{};
    const EL_RECORD el{};
    run->SetValue("admision", 0);
    run->SetValue("entrada", 1);
    run->SetRecord("cliente", &cl, sizeof cl);
    run->SetRecord("redodid", &eg_, sizeof eg_);
    run->SetRecord("enlace", &el, sizeof el);
    run->SetValue("habitacion", 204);
    run->SetPreview(true);
    StartListing(std::move(run));
    ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
    const std::lock_guard lock(mutex_);
    EXPECT_EQ(previews_, 1);
    EXPECT_THAT(lines_, Contains(HasSubstr("42")));
    EXPECT_EQ(EvControl(), 42);
    EXPECT_EQ(+EvHeader().HojaViajeros, 42);
}

// Persons of the room's rack entry, else its type's capacity; the board of the booking's days; an
// agency that is not the hotel's has an agreed price.
TEST_F(TEntradaViajeroTest, PersonsBoardAndTheAgreedPriceOfAnOutsideAgency)
{
    AddAgencia(5, "Alfa");
    eg_.Agencia = 5;
    ASSERT_NE(Add(eg_), 0);
    HR_RECORD hr{};
    hr.HR_NUMERO = 204;
    hr.HR_PERSONAS = 3;
    StoreTableRecord("HABRACK", hr);
    HD_RECORD hd{};
    hd.Numero = 205;
    hd.Tipo = 2;
    StoreTableRecord("HABDEF", hd);
    HT_RECORD ht{};
    ht.Numero = 2;
    ht.Capacidad = 4;
    StoreTableRecord("HATIPO", ht);
    EvLayout(kDocAdmision, {{12, 1, 1}, {13, 2, 1}, {14, 3, 1}});
    auto l = EvListado(false, true);
    EXPECT_THAT(EvRun(*l), ElementsAre("3", "Alojamiento", "Concertado"));

    TPageRecorder otra;
    auto sinRack = EvListado(false, true);
    sinRack->Room = 205;
    sinRack->PrintList().SetOutputMaker(otra.Maker());
    sinRack->Run();
    ASSERT_EQ(otra.PageCount(), 1);
    EXPECT_THAT(otra.Pages()[0], ElementsAre("4", "Alojamiento", "Concertado"));
}

// "Comb. admisión - entrada": the entry sheet's background stays for the admission document of the
// same page; the admission document alone takes none and is never doubled.
TEST_F(TEntradaViajeroTest, TheCombinedPrintKeepsTheEntrySheetsBackground)
{
    SetOpciones({65});
    for (const char* nombre : {"PARTE.BMP", "ADM.BMP"}) {
        const std::filesystem::path path = LayoutBackgroundPath(nombre);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "BM";
    }
    EvLayout(kDocEntradaViajero, {{14, 2, 0}, {15, 40, 0}, {4, 1, 1}}, "PARTE.BMP");
    EvLayout(kDocAdmision, {{7, 2, 1}}, "ADM.BMP");
    auto ambos = EvListado(true, true);
    EXPECT_THAT(EvRun(*ambos), ElementsAre("Grupo Norte" + std::string(29, ' ') + "Grupo Norte",
                                           "Grupo Norte" + std::string(29, ' ') + "Grupo Norte"));
    EXPECT_EQ(recorder_.Setup().Background, LayoutBackgroundPath("PARTE.BMP").string());

    TPageRecorder sola;
    auto admision = EvListado(false, true);
    admision->PrintList().SetOutputMaker(sola.Maker());
    admision->Run();
    ASSERT_EQ(sola.PageCount(), 1);
    EXPECT_THAT(sola.Pages()[0], ElementsAre("", "Grupo Norte"));
    EXPECT_EQ(sola.Setup().Background, "");
    EXPECT_EQ(sola.Setup().Orientation, 2);
}

// Two bookings printed at once, one of them for the second workstation: one number each.
TEST_F(TEntradaViajeroNumeroTest, TwoPrintsAtOnceGetDifferentNumbers)
{
    EG_RECORD otra = Booking(102, Day(14, 12, 2026), Day(15, 12, 2026), "Grupo Sur");
    ASSERT_NE(Add(otra), 0);
    TPageRecorder aqui, alli;
    auto primera = EvListado(true, false);
    primera->PrintList().SetOutputMaker(aqui.Maker());
    auto segunda = EvListado(true, false);
    segunda->Redodidtion = otra;
    segunda->Puesto = SecondWorkstationPtr();
    segunda->PrintList().SetOutputMaker(alli.Maker());
    std::thread hilo([&] { segunda->Run(); });
    primera->Run();
    hilo.join();
    ASSERT_EQ(aqui.PageCount(), 1);
    ASSERT_EQ(alli.PageCount(), 1);
    const std::string a = aqui.Pages()[0].at(0), b = alli.Pages()[0].at(0);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == "42" && b == "43") || (a == "43" && b == "42")) << a << " " << b;
    EXPECT_EQ(EvControl(), 43);
    EXPECT_EQ(std::to_string(EvHeader().HojaViajeros), a);
}

// On the PDF printer, from a worker thread: each text on its own line in the layout's order, further
// right as its column grows (pdftotext reckons columns by its own character width, so the places
// themselves are checked on the page recorder).
TEST_F(TEntradaViajeroTest, OnThePdfPrinterEachTextStandsAtItsColumn)
{
    const std::filesystem::path pdf = DataDir() / "parte.pdf";
    EvLayout(kDocEntradaViajero, {{4, 3, 10}, {1, 5, 30}, {17, 8, 5}});
    EvLayout(kDocAdmision, {{25, 10, 40}});
    auto l = EvListado(true, true);
    l->PrintList().SetOutputMaker([] { return MakePrinterPageOutput(); });
    l->SetPrinter("PDF");
    l->PrintList().SetPdfFile(pdf.string());
    std::thread([&] { l->Run(); }).join();
    EXPECT_TRUE(l->Completed());
    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> lines;
    std::istringstream in(pages[0]);
    for (std::string line; std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    const char* const expected[] = {"Grupo Norte", "X1234567L", "Hotel Sol", "1234"};
    ASSERT_EQ(lines.size(), std::size(expected));
    std::vector<size_t> at;
    for (size_t i = 0; i < lines.size(); ++i) {
        at.push_back(lines[i].find(expected[i]));
        ASSERT_NE(at.back(), std::string::npos) << lines[i];
    }
    EXPECT_LT(at[2], at[0]);  // column 5, 10, 30, and the card number ending at 40 + 15
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[3]);
    EXPECT_THAT(lines[3], Not(HasSubstr("4111111111")));
}

// The price of the hotel's own agency from the arrival day's billing record: the room type's price
// plus the services of the admission (half or full board, else lunch and dinner of the arrival day
// and the next day's breakfast), times the type's capacity unless the price is per person.
TEST_F(TEntradaViajeroTest, TheOwnAgencysPriceWithServicesPerRoomOrPerPerson)
{
    HD_RECORD hd{};
    hd.Numero = 204;
    hd.Tipo = 2;
    StoreTableRecord("HABDEF", hd);
    HT_RECORD ht{};
    ht.Numero = 2;
    ht.Capacidad = 3;
    StoreTableRecord("HATIPO", ht);
    EvLayout(kDocAdmision, {{7, 1, 1}, {14, 2, 1}, {31, 3, 1}});
    struct Case {
        const char* name;
        bool servicios;
        char modo;
        std::vector<ConceptSlot> llegada, siguiente;
        const char* texto;
    };
    const std::vector<ConceptSlot> cena{{2, 1, 10000, 0, 0}, {52, 2, 1200, 0, 0}, {53, 2, 1500, 0, 0}};
    const std::vector<ConceptSlot> desayuno{{2, 1, 10000, 0, 0}, {51, 2, 700, 0, 0}};
    const Case cases[] = {
        {"without services the room alone", false, 'P', cena, desayuno, "100,00 euro por habitación"},
        {"meals of two days times the capacity", true, 'P', cena, desayuno, "202,00 euro por habitación"},
        {"price mode G: meals once, per person", true, 'G', cena, desayuno, "134,00 euro por persona"},
        {"half board instead of the meals",
         true,
         'P',
         {{2, 1, 10000, 0, 0}, {54, 2, 2500, 0, 0}},
         desayuno,
         "175,00 euro por habitación"},
        // past 32 bits: printed whole (it used to be left out)
        {"past 32 bits", true, 'P', {{2, 1, 10000, 0, 0}, {53, 2, 900000000, 0, 0}}, {}, "27.000.100,00 euro por habitación"},
    };
    int32_t loc = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetOpciones(c.servicios ? std::initializer_list<int>{84} : std::initializer_list<int>{});
        EG_RECORD eg = Booking(++loc, Day(14, 12, 2026), Day(16, 12, 2026), "Grupo Norte");
        eg.Agencia = kAgenciaPropia;
        eg.TipoTarifa = c.modo;
        ASSERT_NE(Add(eg), 0);
        for (int i = 0; i < 3; ++i) {
            ED_RECORD d{};
            d.Localizador = loc;
            d.Fecha = static_cast<uint16_t>(eg.Llegada + i);
            d.Personas = 2;
            const std::vector<ConceptSlot>& slots = i == 0 ? c.llegada : c.siguiente;
            for (size_t k = 0; i < 2 && k < slots.size(); ++k) d.Conceptos[k] = slots[k];
            TDbIndex& ix = DbCatalog().Index("EDREFE");
            ix.Rec<ED_RECORD>() = d;
            ASSERT_TRUE(ix.Add());
        }
        TPageRecorder recorder;
        auto l = EvListado(false, true);
        l->Redodidtion = eg;
        l->PrintList().SetOutputMaker(recorder.Maker());
        l->Run();
        ASSERT_EQ(recorder.PageCount(), 1);
        if (*c.texto == 0) EXPECT_THAT(recorder.Pages()[0], ElementsAre("Grupo Norte"));
        else EXPECT_THAT(recorder.Pages()[0], ElementsAre("Grupo Norte", c.texto, c.texto));
    }
}
