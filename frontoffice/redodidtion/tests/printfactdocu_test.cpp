// The invoice document: numbering of new invoices under the FACTURAS lock, the series and payer of
// a new invoice, and the layout of its pages (kept in memory by a recording output).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "libraries/settings/codepage.h"
#include "redodidtest.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Pages as a character grid: page -> row -> text placed there (UTF-8, one entry per PrintAt or line).
class PageRecorder : public InvoiceOutput {
public:
    struct Cell {
        int Column;
        std::string Text;
    };
    using Page = std::map<int, std::vector<Cell>>;

    void SetPrinterName(const std::string& name) override { Printer = name; }
    void SetTitle(const std::string& title) override { Title = title; }
    void SetMargins(bool on) override { Margins = on; }
    void SetFontSizeOffset(int) override {}
    int SetBackgroundImage(const std::string&) override { return 0; }
    int BeginDoc() override
    {
        ++Begun;
        Pages.emplace_back();
        return 0;
    }
    int PrintAt(int column, int line, std::string_view text) override
    {
        Pages.back()[line].push_back({column, std::string(text)});
        return 0;
    }
    int PrintLine(std::string_view text) override
    {
        Pages.back()[line_].push_back({1, std::string(text)});
        ++line_;
        return 0;
    }
    int NewPage() override
    {
        Pages.emplace_back();
        return 0;
    }
    int Line() const override { return line_; }
    void SetLine(int line) override { line_ = line; }
    void SetColumn(int) override {}

    // The text at (page, row) starting at column, or "" when nothing starts there.
    std::string At(std::size_t page, int row, int column) const
    {
        if (page >= Pages.size()) return "";
        auto it = Pages[page].find(row);
        if (it == Pages[page].end()) return "";
        for (const Cell& c : it->second)
            if (c.Column == column) return c.Text;
        return "";
    }
    // Rows of a page holding a detail line (placed at column 1) that contains text.
    int RowOf(std::size_t page, const std::string& text) const
    {
        for (const auto& [row, cells] : Pages[page])
            for (const Cell& c : cells)
                if (c.Column == 1 && c.Text.find(text) != std::string::npos) return row;
        return 0;
    }

    std::vector<Page> Pages;
    std::string Printer, Title;
    bool Margins = true;
    int Begun = 0;

private:
    int line_ = 1;
};

LINEA_RECORD Linea(const std::string& concepto, int32_t cantidad, int32_t importe, uint16_t fecha = 0)
{
    LINEA_RECORD l{};
    l.Fecha = fecha;
    l.Cantidad = cantidad;
    l.Importe = importe;
    EXPECT_TRUE(l.Concepto.SetText(concepto));
    return l;
}

void Slot(FD_RECORD& fd, int& n, uint8_t code, uint8_t row, uint8_t column) { fd.Elementos[n++] = FdElemento{code, row, column}; }

}  // namespace

class PrintFactDocuTest : public RedodidTest {
protected:
    void SetMinimo(char serie, const std::string& value)
    {
        const std::string key = std::string("minfact") + static_cast<char>(std::tolower(serie));
        if (value.empty()) (void)IniDeleteNameEntry(ProgramName(), key);
        else ASSERT_EQ(IniSetNameEntry(ProgramName(), key, value), 0);
    }
    void SetNumeracion(uint8_t unica, bool separado)
    {
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.NumeracionUnica = unica;
        StoreGendat(gd);
        SetOption(42, separado);  // "Restaurante separado"
    }
    void BorrarFacturas()
    {
        OwnCursor ix("FAFECHA");
        while (ix->First()) ASSERT_TRUE(ix->Delete());
    }
    static FA_RECORD Nueva(char serie, uint16_t fecha)
    {
        FA_RECORD r{};
        r.Estado = ' ';
        r.Serie = serie;
        r.Fecha = fecha;
        return r;
    }
    std::vector<FA_RECORD> Facturas() { return Stored<FA_RECORD>("FAFECHA"); }
    // Invoice 2600005C of booking 1001 (room 101, 14..16-12-2026) printing on the default layout.
    void EnLaPlantillaPorDefecto(TPrintFactDocu& doc, PageRecorder& out)
    {
        doc.FFD_RECORD = DefaultInvoiceLayout(1);
        doc.FEG_RECORD = Booking(1001, Day(14, 12, 2026), Day(16, 12, 2026));
        doc.FEG_RECORD.Agencia = kHotel;
        doc.FHABITACION = 101;
        doc.FTIPO = '3';
        doc.FIMPRIMIR = 1;
        doc.FPRINTER = &out;
        doc.AplicarFormato();
        doc.FFA_RECORD = Invoice(2600005, 'C', Day(14, 12, 2026), 1000, 1001);
        doc.FNUMERO = 2600005;
    }
};

// The numbering table: series, minimums, a later last date, the year's roll-over, shared numbering.
TEST_F(PrintFactDocuTest, NewInvoicesTakeTheNextNumberOfTheirNumberingGroup)
{
    struct Previa {
        char Serie;
        int32_t Numero;
        uint16_t Fecha;
    };
    struct Case {
        const char* Name;
        std::vector<Previa> Previas;
        uint8_t Unica;
        bool Separado;
        std::string Minimo;  // minfact of the new invoice's series
        char Serie;
        uint16_t Fecha;
        int32_t Numero;
        uint16_t FechaEsperada;
    };
    const uint16_t d = Day(14, 12, 2026);
    const std::vector<Case> cases = {
        {"first of the year", {}, 0, false, "", 'C', Day(3, 1, 2004), 400001, Day(3, 1, 2004)},
        {"first raised to the minimum", {}, 0, false, "400500", 'C', Day(3, 1, 2004), 400500, Day(3, 1, 2004)},
        {"after the minimum",
         {{'C', 400500, Day(3, 1, 2004)}},
         0,
         false,
         "400500",
         'C',
         Day(3, 1, 2004),
         400501,
         Day(3, 1, 2004)},
        {"a minimum that is no number is none", {}, 0, false, "4x", 'C', d, 2600001, d},
        {"the last one three days later lends its date",
         {{'C', 2600041, Day(17, 12, 2026)}},
         0,
         false,
         "",
         'C',
         d,
         2600042,
         Day(17, 12, 2026)},
        {"last year's higher number restarts the sequence",
         {{'C', 2599999, Day(31, 12, 2025)}},
         0,
         false,
         "",
         'C',
         d,
         2600001,
         d},
        {"separate: a credit invoice takes no cash number",
         {{'C', 2600003, d}, {'T', 2600007, d}},
         0,
         false,
         "",
         'C',
         d,
         2600004,
         d},
        {"separate: the credit series counts by itself",
         {{'C', 2600003, d}, {'T', 2600007, d}},
         0,
         false,
         "",
         'T',
         d,
         2600008,
         d},
        {"shared with separate restaurant: C after T",
         {{'C', 2600003, d}, {'T', 2600007, d}, {'R', 2600009, d}},
         1,
         true,
         "",
         'C',
         d,
         2600008,
         d},
        {"shared with separate restaurant: S after R",
         {{'S', 2600002, d}, {'C', 2600003, d}, {'R', 2600009, d}, {'T', 2600010, d}},
         1,
         true,
         "",
         'S',
         d,
         2600010,
         d},
        {"shared without separate restaurant: after whatever is last",
         {{'C', 2600003, d}, {'R', 2600009, d}},
         1,
         false,
         "",
         'T',
         d,
         2600010,
         d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BorrarFacturas();
        SetNumeracion(c.Unica, c.Separado);
        SetMinimo(c.Serie, c.Minimo);
        for (const Previa& p : c.Previas) ASSERT_NE(Add(Invoice(p.Numero, p.Serie, p.Fecha, 1000)), 0);
        FA_RECORD r = Nueva(c.Serie, c.Fecha);
        ASSERT_EQ(NumerarFactura(r), 0);
        EXPECT_EQ(+r.Numero, c.Numero);
        EXPECT_EQ(+r.Fecha, c.FechaEsperada);
        EXPECT_GT(+r.Sello, 0.0);  // the stored record comes back
        EXPECT_EQ(Facturas().size(), c.Previas.size() + 1);
        SetMinimo(c.Serie, "");
    }
}

// The numbering groups follow the printed mark: under "Restaurante separado" a 'C' and a 'T' both
// printed 2600001H with separate numbering, an 'N' and a later 'S' both 2600003R with shared one.
TEST_F(PrintFactDocuTest, NoTwoInvoicesPrintOneNumberText)
{
    const uint16_t d = Day(14, 12, 2026);
    const struct {
        uint8_t Unica;
        bool Separado;
    } cases[] = {{0, false}, {0, true}, {1, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Unica) + (c.Separado ? " separado" : ""));
        BorrarFacturas();
        SetNumeracion(c.Unica, c.Separado);
        ASSERT_NE(Add(Invoice(2600002, 'S', d, 1000)), 0);
        ASSERT_NE(Add(Invoice(2600002, 'C', d, 1000)), 0);
        std::set<std::string> textos = {FormatNumeroFactura(2600002, 'S'), FormatNumeroFactura(2600002, 'C')};
        for (char serie : std::string("NSCTRTNC")) {
            FA_RECORD r = Nueva(serie, d);
            ASSERT_EQ(NumerarFactura(r), 0);
            EXPECT_TRUE(textos.insert(GetNumeroFactura(r)).second) << serie << " " << GetNumeroFactura(r);
        }
    }
}

// A sequence that reached 99999 in its year is refused, not carried into the next year's numbers.
TEST_F(PrintFactDocuTest, AFullYearIsRefusedInsteadOfOverflowing)
{
    const uint16_t d = Day(14, 12, 2026);
    ASSERT_NE(Add(Invoice(2699999, 'C', d, 1000)), 0);
    FA_RECORD r = Nueva('C', d);
    EXPECT_EQ(NumerarFactura(r), kFacturaSinNumero);
    EXPECT_EQ(+r.Numero, 0);
    EXPECT_THAT(Messages(), ElementsAre("No quedan números de factura de la serie C en 2026"));
    EXPECT_EQ(Facturas().size(), 1u);
}

// While the invoices' VAT was never chosen the numbering refuses every invoice, before it reads:
// nothing is added and the operator is told where it is chosen. Chosen, the invoice is numbered.
TEST_F(PrintFactDocuTest, NoInvoiceIsNumberedWhileTheInvoicesVatWasNeverChosen)
{
    const uint16_t d = Day(14, 12, 2026);
    GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
    gd.IvaFacturaElegida = 0;
    StoreGendat(gd);
    for (char serie : std::string("CT")) {
        SCOPED_TRACE(serie);
        ClearMessages();
        FA_RECORD r = Nueva(serie, d);
        EXPECT_EQ(NumerarFactura(r), kIvaSinElegir);
        EXPECT_EQ(+r.Numero, 0);
        EXPECT_THAT(Messages(), ElementsAre(kTextoIvaSinElegir));
    }
    EXPECT_TRUE(Facturas().empty());
    gd.IvaFacturaElegida = 1;
    StoreGendat(gd);
    FA_RECORD r = Nueva('C', d);
    EXPECT_EQ(NumerarFactura(r), 0);
    EXPECT_EQ(+r.Numero, 2600001);
}

// The reorganisation is asked for only when the engine says the file is damaged.
TEST(TextoFacturaNoAnadidaTest, AsksForTheReorganisationOnlyForADamagedFile)
{
    EXPECT_EQ(TextoFacturaNoAnadida(recordstore::kDamaged), "Error 9018 añadiendo factura, reorganiza base de datos");
    EXPECT_EQ(TextoFacturaNoAnadida(recordstore::kInconsistent), "Error 9019 añadiendo factura, reorganiza base de datos");
    EXPECT_EQ(TextoFacturaNoAnadida(recordstore::kWriteFailed), "Error 9020 añadiendo factura");
    EXPECT_EQ(TextoFacturaNoAnadida(recordstore::kDuplicateKey), "Error 9008 añadiendo factura");
}

// A failed add is reported, rolled back, and leaves the lock free: the next invoice takes the number.
TEST_F(PrintFactDocuTest, AFailedAddStopsTheInvoicingAndReleasesTheLock)
{
    const uint16_t d = Day(14, 12, 2026);
    for (int n : {1, 2}) {  // the add, the commit (which was not reported)
        SCOPED_TRACE(n);
        ClearMessages();
        FA_RECORD r = Nueva('C', d);
        FailNthWrite(n);
        const int rc = NumerarFactura(r);
        FailNthWrite(0);
        EXPECT_NE(rc, 0);
        EXPECT_EQ(+r.Numero, 0);                                                                           // left as it came
        EXPECT_THAT(Messages(), testing::Contains("Error " + std::to_string(rc) + " añadiendo factura"));  // the file is sound
        EXPECT_TRUE(Facturas().empty());
    }

    std::thread other([&] {  // another workstation's lock request would wait forever on a lock left held
        TWorkerConnection conn(SecondWorkstationPtr());
        FA_RECORD again = Nueva('C', d);
        EXPECT_EQ(NumerarFactura(again), 0);
        EXPECT_EQ(+again.Numero, 2600001);
    });
    other.join();
}

// Two workstations numbering invoices of one series at once never take the same number.
TEST_F(PrintFactDocuTest, TwoWorkstationsNeverTakeTheSameNumber)
{
    constexpr int kEach = 10;
    const uint16_t d = Day(14, 12, 2026);
    std::shared_ptr<TWorkstation> second = SecondWorkstationPtr();
    std::thread other([&] {
        TWorkerConnection conn(second);
        for (int i = 0; i < kEach; ++i) {
            FA_RECORD r = Nueva('C', d);
            EXPECT_EQ(NumerarFactura(r), 0);
        }
    });
    for (int i = 0; i < kEach; ++i) {
        FA_RECORD r = Nueva('C', d);
        EXPECT_EQ(NumerarFactura(r), 0);
    }
    other.join();
    std::set<int32_t> numeros;
    for (const FA_RECORD& f : Facturas()) numeros.insert(+f.Numero);
    ASSERT_EQ(numeros.size(), static_cast<std::size_t>(2 * kEach));
    EXPECT_EQ(*numeros.begin(), 2600001);
    EXPECT_EQ(*numeros.rbegin(), 2600000 + 2 * kEach);
}

// The series of a new invoice and whether it is stored at all.
TEST_F(PrintFactDocuTest, TheKindRestaurantAndVoucherChooseTheSeries)
{
    struct Case {
        const char* Name;
        char Tipo;
        uint8_t Restaurante;
        bool AltFact;
        const char* Bono;
        char FormaPago;
        char Serie;
        bool Stored;
    };
    const Case cases[] = {
        {"guest invoice", '3', 0, false, "", 'O', 'C', true},
        {"agency invoice", '1', 0, false, "", 'R', 'T', true},
        {"restaurant of kind 1", '1', 1, false, "", 'R', 'R', true},
        {"restaurant of kind 3", '3', 1, false, "", 'R', 'S', true},
        {"alternate series with voucher -", '3', 0, true, "-", 'O', 'N', true},
        {"alternate series with voucher --", '3', 0, true, "--", 'O', 'C', true},
        {"pro forma paid at the desk", '0', 0, false, "", 'O', 'C', false},
        {"pro forma on credit", '0', 0, false, "", 'R', 'T', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.AltFact) ASSERT_EQ(IniSetNameEntry(ProgramName(), "altfact", "1"), 0);
        else (void)IniDeleteNameEntry(ProgramName(), "altfact");
        StartHelpers();
        TPrintFactDocu doc;
        doc.FEG_RECORD = Booking(1001, Day(14, 12, 2026), Day(16, 12, 2026));
        doc.FEG_RECORD.Agencia = kHotel;
        doc.FEG_RECORD.FormaPago = c.FormaPago;
        ASSERT_TRUE(doc.FEG_RECORD.Bono.SetText(c.Bono));
        doc.FTIPO = c.Tipo;
        doc.FRESTAURANTE = c.Restaurante;
        doc.FGRABAR = 1;
        ASSERT_EQ(doc.CrearFactura(), 0);
        EXPECT_EQ(+doc.FFA_RECORD.Serie, c.Serie);
        EXPECT_EQ(+doc.FFA_RECORD.Localizador, 1001);
        EXPECT_EQ(+doc.FFA_RECORD.Fecha, Day(14, 12, 2026));
        EXPECT_EQ(doc.PorNumerar(), c.Stored);  // numbered when it is stored
        EXPECT_EQ(+doc.FFA_RECORD.Numero, 0);
    }
    (void)IniDeleteNameEntry(ProgramName(), "altfact");
    EXPECT_TRUE(Facturas().empty());
}

// Screen previews and compute-only documents keep an unnumbered record and store nothing.
TEST_F(PrintFactDocuTest, PreviewsAndComputeOnlyDocumentsStoreNothing)
{
    for (int screen = 0; screen <= 1; ++screen) {
        TPrintFactDocu doc;
        doc.FEG_RECORD = Booking(1001, Day(14, 12, 2026));
        doc.FTIPO = '3';
        doc.FPANTALLA = static_cast<uint8_t>(screen);
        doc.FGRABAR = 0;
        doc.FIMPRIMIR = static_cast<uint8_t>(screen);
        ASSERT_EQ(doc.CrearFactura(), 0);
        EXPECT_EQ(+doc.FFA_RECORD.Numero, 0);
        EXPECT_EQ(+doc.FFA_RECORD.Serie, 'C');
    }
    EXPECT_TRUE(Facturas().empty());
}

// The payer: the agency for a credit invoice, the company when asked, the room's guest for kind 4.
TEST_F(PrintFactDocuTest, ThePayerFollowsTheKindAndTheRoomsGuest)
{
    AT_RECORD at{};
    at.Numero = kAgencia;
    ASSERT_TRUE(at.Cif.SetText("B99887766"));
    StoreTableRecord("AGTABLA", at);
    CL_RECORD huesped = Client(55, "Gómez", "Ana", "11111111H");
    ASSERT_NE(Add(huesped), 0);
    EL_RECORD el{};
    el.Estado = ' ';
    el.Cliente = 55;
    el.Localizador = 1001;
    el.Desde = Day(10, 12, 2026);
    el.Hasta = Day(14, 12, 2026);
    el.Habitacion = 102;
    {
        OwnCursor ix("ELREFE");
        ix->Clear();
        ix->Rec<EL_RECORD>() = el;
        ASSERT_TRUE(ix->Add());
    }
    SetBusinessDate(Day(12, 12, 2026));

    auto make = [&](char tipo, int16_t agencia, char pagador, int32_t habitacion) {
        TPrintFactDocu doc;
        doc.FEG_RECORD = Booking(1001, Day(10, 12, 2026), Day(14, 12, 2026));
        doc.FEG_RECORD.Agencia = agencia;
        doc.FEG_RECORD.Cliente = 0;
        EXPECT_TRUE(doc.FEG_RECORD.Documento.SetText("22222222J"));
        doc.FEG_RECORD.Empresa = 9;
        EXPECT_TRUE(doc.FEM_RECORD.Cif.SetText("A11223344"));
        doc.FTIPO = tipo;
        doc.FPAGADOR = pagador;
        doc.FHABITACION = habitacion;
        EXPECT_EQ(doc.CrearFactura(), 0);  // compute only: nothing stored
        return doc.FFA_RECORD;
    };
    struct Case {
        const char* Name;
        char Tipo;
        int16_t Agencia;
        char Pagador;
        int32_t Habitacion;
        char Tipo_;
        int32_t Numero;
        const char* Cif;
        int16_t AgenciaFactura;
    };
    const Case cases[] = {
        {"agency invoice", '1', kAgencia, 'C', 0, 'A', kAgencia, "B99887766", kAgencia},
        {"company asked", '3', kHotel, 'E', 0, 'E', 9, "A11223344", kHotel},
        {"guest without client record", '3', kHotel, 'C', 0, 'C', 0, "22222222J", kHotel},
        {"the room's guest on the 12th", '4', kHotel, 'C', 102, 'C', 55, "11111111H", kHotel},
        {"no guest linked to that room", '4', kHotel, 'C', 103, 'C', 0, "22222222J", kHotel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const FA_RECORD r = make(c.Tipo, c.Agencia, c.Pagador, c.Habitacion);
        EXPECT_EQ(+r.TipoPagador, c.Tipo_);
        EXPECT_EQ(+r.Pagador, c.Numero);
        EXPECT_EQ(r.Cif.Text(), c.Cif);
        EXPECT_EQ(+r.Agencia, c.AgenciaFactura);
    }
    EXPECT_TRUE(Facturas().empty());
}

class FactLayoutTest : public PrintFactDocuTest {
protected:
    // Salto 2, Cabeceras 10, Detalles 20, labels on: date at 1, quantity at 10, concept at 17,
    // amount at 50; invoice number at row 2 column 30, hotel name at row 1 column 1.
    void SetUp() override
    {
        PrintFactDocuTest::SetUp();
        FD_RECORD& fd = doc_.FFD_RECORD;
        int n = 0;
        Slot(fd, n, 1, 0, 1);
        Slot(fd, n, 2, 0, 10);
        Slot(fd, n, 3, 0, 17);
        Slot(fd, n, 8, 0, 50);
        Slot(fd, n, 21, 2, 30);
        Slot(fd, n, 38, 1, 1);
        Slot(fd, n, 31, 4, 1);
        Slot(fd, n, 57, 40, 40);
        Slot(fd, n, 61, 42, 40);
        Slot(fd, n, 71, 0, 10);
        Slot(fd, n, 72, 0, 20);
        Slot(fd, n, 73, 0, 2);
        fd.ImprimirTitulos = 1;
        doc_.FEG_RECORD = Booking(1001, Day(14, 12, 2026), Day(16, 12, 2026));
        doc_.FEG_RECORD.Agencia = kHotel;
        ASSERT_TRUE(doc_.FAG_HOTEL.Nombre.SetText("Hotel Peñíscola"));
        doc_.FTIPO = '3';
        doc_.FIMPRIMIR = 1;
        doc_.FPRINTER = &out_;
        doc_.AplicarFormato();
    }
    TPrintFactDocu doc_;
    PageRecorder out_;
};

TEST_F(FactLayoutTest, LinesFillRowsThirteenToThirtyTwoThenANewPageRepeatsTheHeader)
{
    ASSERT_EQ(doc_.FULTIMA_LINEA, 32);
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "factprinter", "Oficina"), 0);
    doc_.FFA_RECORD = Invoice(2600001, 'C', Day(14, 12, 2026), 1000, 1001);  // as stored
    doc_.FNUMERO = 2600001;
    for (int i = 1; i <= 21; ++i) ASSERT_EQ(doc_.PrintLinea(Linea("Linea " + std::to_string(i), 1, 100 * i)), 0);
    ASSERT_EQ(out_.Pages.size(), 2u);
    EXPECT_EQ(out_.Begun, 1);
    EXPECT_FALSE(out_.Margins);
    EXPECT_EQ(out_.Title, "2600001C");
    EXPECT_EQ(doc_.FNUMERO, 2600001);
    for (std::size_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        const std::string titles = "Fecha    Cant   Concepto" + std::string(25, ' ') + "   Importe";
        EXPECT_EQ(out_.At(page, 9, 1), titles);
        EXPECT_EQ(out_.At(page, 10, 1), std::string(titles.size(), '='));
        EXPECT_EQ(out_.At(page, 4, 12), "Factura / Invoice 2600001C");  // number stays at column 30
        EXPECT_EQ(out_.At(page, 3, 1), "Hotel Peñíscola");              // row 1 + Salto 2
        EXPECT_EQ(out_.At(page, 5, 1), "Fecha");                        // label one row above
        EXPECT_EQ(out_.At(page, 6, 1), "14-12-26");
    }
    EXPECT_EQ(out_.RowOf(0, "Linea 1 "), 13);
    EXPECT_EQ(out_.RowOf(0, "Linea 20"), 32);
    EXPECT_EQ(out_.RowOf(1, "Linea 21"), 13);
    const std::string line1 = out_.At(0, 13, 1);
    EXPECT_EQ(line1.substr(9, 4), "   1");      // quantity right-aligned in columns 10..13
    EXPECT_EQ(line1.substr(16, 7), "Linea 1");  // concept from column 17
}

TEST_F(FactLayoutTest, ABlankRowBeforeTheLastRowPushesTheLineToANewPageOnce)
{
    for (int i = 1; i <= 19; ++i) ASSERT_EQ(doc_.PrintLinea(Linea("Linea " + std::to_string(i), 1, 100)), 0);
    doc_.FSALTAR_LINEA = 1;
    ASSERT_EQ(doc_.PrintLinea(Linea("Grupo", 1, 100)), 0);
    ASSERT_EQ(out_.Pages.size(), 2u);
    EXPECT_EQ(out_.RowOf(1, "Grupo"), 13);  // not 14: the blank row is not repeated
    EXPECT_EQ(doc_.FSALTAR_LINEA, 0);
}

// Detail columns: accumulated quantities, amounts of 0, pictures right-aligned.
TEST_F(FactLayoutTest, DetailColumnsPrintWhatTheirCodeAndValueAsk)
{
    doc_.FFD_RECORD.Elementos[2].Posicion = 25;  // the concept after a wide quantity
    LINEA_RECORD l = Linea("Doble", 2, 0);
    l.Dias = 3;
    l.Acumulado = 1;
    std::string t = doc_.TextoLinea(l);
    EXPECT_EQ(t.size(), 255u);
    EXPECT_EQ(t.substr(9, 11), "  3 X    2 ");  // days in 3, " X ", quantity in 4
    EXPECT_EQ(t.substr(49, 10), "      0,00");  // code 8 prints an amount of 0

    FD_RECORD& fd = doc_.FFD_RECORD;
    int n = 12;
    Slot(fd, n, 9, 0, 70);
    Slot(fd, n, 5, 0, 80);
    Slot(fd, n, 10, 0, 95);
    t = doc_.TextoLinea(l);
    EXPECT_EQ(t.substr(9, 5), "   2 ");  // with a days column only the quantity
    EXPECT_EQ(t.substr(69, 4), "  3 ");
    EXPECT_EQ(t.substr(79, 30), std::string(30, ' '));  // balance and price of 0 print nothing
}

TEST_F(FactLayoutTest, ProFormaIsTitledByItsLocatorAndStoresNothing)
{
    doc_.FTIPO = '0';
    ASSERT_EQ(doc_.PrintLinea(Linea("Doble", 1, 100)), 0);
    EXPECT_EQ(out_.Title, "Pro Forma/1001");
    EXPECT_EQ(out_.At(0, 4, 12), "Factura / Invoice Pro Forma");
    EXPECT_TRUE(Facturas().empty());
    EXPECT_EQ(doc_.FNUMERO, 0);
}

TEST_F(FactLayoutTest, AReprintCountsItsCopy)
{
    for (int electronica = 0; electronica <= 1; ++electronica) {
        SCOPED_TRACE(electronica);
        TPrintFactDocu doc;
        PageRecorder out;
        doc.FFD_RECORD = doc_.FFD_RECORD;
        int n = 20;
        Slot(doc.FFD_RECORD, n, 56, 44, 1);
        doc.FEG_RECORD = doc_.FEG_RECORD;
        doc.FTIPO = '3';
        doc.FIMPRIMIR = 1;
        doc.FPRINTER = &out;
        doc.FELECTRONICA = static_cast<uint8_t>(electronica);
        doc.AplicarFormato();
        doc.FFA_RECORD = Invoice(2600005, 'C', Day(14, 12, 2026), 1000, 1001);
        doc.FFA_RECORD.Copias = 2;
        doc.FNUMERO = 2600005;
        ASSERT_EQ(doc.PrintLinea(Linea("Doble", 1, 100)), 0);
        ASSERT_EQ(doc.PrintTotales(), 0);
        const std::string copia = electronica != 0 ? "2" : "3";
        EXPECT_EQ(out.Title, "2600005C/" + copia);
        EXPECT_EQ(out.At(0, 46, 1), "Nº copia " + copia);
    }
    EXPECT_TRUE(Facturas().empty());  // a reprint numbers nothing
}

// Totals with a commission on a layout with VAT columns, and one row per VAT class with a base.
TEST_F(FactLayoutTest, TotalsPlaceCommissionAndVatRows)
{
    FD_RECORD& fd = doc_.FFD_RECORD;
    fd.ImprimirTitulos = 0;
    int n = 12;
    Slot(fd, n, 59, 40, 60);
    Slot(fd, n, 60, 41, 60);
    Slot(fd, n, 63, 30, 1);
    Slot(fd, n, 64, 30, 12);
    Slot(fd, n, 65, 30, 16);
    doc_.FTOTAL_BASE = 10000;
    doc_.FTOTAL_IVA = 1000;
    doc_.FBASE_COMISION = 1000;
    doc_.FIVA_COMISION = 210;
    doc_.FTOTAL_COMISION = 1210;
    doc_.FCALCIVA.Base[0] = 2000;
    doc_.FCALCIVA.Base[2] = 8000;
    doc_.FCALCIVA.Cuota[2] = 800;
    ASSERT_EQ(doc_.PrintLinea(Linea("Doble", 1, 100)), 0);
    ASSERT_EQ(doc_.PrintTotales(), 0);
    EXPECT_EQ(out_.At(0, 42, 52), "Com.        10,00");  // eight columns left of the slot
    EXPECT_EQ(out_.At(0, 43, 52), "IVA Com      2,10");
    EXPECT_EQ(out_.At(0, 44, 52), "Tot Com     12,10");
    EXPECT_EQ(out_.At(0, 44, 26), "TOTAL FACTURA     110,00");  // row 42 + Salto 2
    EXPECT_EQ(out_.At(0, 45, 26), "TOTAL A PAGAR      97,90");
    EXPECT_EQ(out_.At(0, 32, 1), "     20,00");
    EXPECT_EQ(out_.At(0, 33, 1), "     80,00");
    EXPECT_EQ(out_.At(0, 32, 16), "      0,00");  // class 0: quota 0
    EXPECT_EQ(out_.At(0, 33, 16), "      8,00");
    EXPECT_EQ(out_.At(0, 34, 1), "");  // no third row
}

// The card receipt masks the card number to its last four digits.
TEST_F(FactLayoutTest, TheCardReceiptShowsOnlyTheLastFourDigits)
{
    FD_RECORD& fd = doc_.FFD_RECORD;
    int n = 12;
    Slot(fd, n, 92, 50, 5);
    Slot(fd, n, 93, 51, 5);
    FJ_RECORD fj{};
    ASSERT_TRUE(fj.Autorizacion.SetText("A1B2"));
    ASSERT_TRUE(fj.Tarjeta.SetText("4548812345671234"));
    ASSERT_EQ(doc_.PrintLinea(Linea("Doble", 1, 100)), 0);
    ASSERT_EQ(doc_.PrintTarjeta(fj), 0);
    EXPECT_EQ(out_.At(0, 52, 5), "Nº autorización A1B2");
    EXPECT_EQ(out_.At(0, 53, 5), "Nº de tarjeta ************1234");
}

// A new invoice laid out takes no number yet: it is numbered in the group that stores its amounts,
// and a later date of its numbering group's last invoice dates it already.
TEST_F(FactLayoutTest, ANewInvoiceIsNumberedOnlyWhenItIsStored)
{
    ASSERT_NE(Add(Invoice(2600004, 'C', Day(15, 12, 2026), 1000, 1000)), 0);
    ASSERT_EQ(doc_.PrintLinea(Linea("Doble", 1, 100)), 0);
    EXPECT_TRUE(doc_.PorNumerar());
    EXPECT_EQ(+doc_.FFA_RECORD.Numero, 0);
    EXPECT_EQ(+doc_.FFA_RECORD.Fecha, Day(15, 12, 2026));
    EXPECT_EQ(Facturas().size(), 1u);
}

// The room element lists the booking's other rooms: from the rack on the business date, from the
// planning record of the invoice date otherwise.
TEST_F(FactLayoutTest, TheRoomElementListsTheBookingsOtherRooms)
{
    TSyncTable& rack = SyncCatalog().Table("HABRACK");
    for (int32_t room : {101, 102, 103}) {
        ASSERT_TRUE(rack.Find(room));
        rack.Rec<HR_RECORD>().HR_LOCALIZADOR = room == 102 ? 2002 : 1001;
        ASSERT_EQ(rack.Update(), 0);
    }
    HP_RECORD hp{};
    hp.Estado = ' ';
    hp.Fecha = Day(20, 12, 2026);
    const int32_t slots[3][3] = {{101, 1001, 0}, {102, 0, 1001}, {103, 2002, 0}};  // room, tonight, last night
    for (int i = 0; i < 3; ++i) {
        hp.Slots[i].Habitacion = static_cast<int16_t>(slots[i][0]);
        hp.Slots[i].Localizador = slots[i][1];
        hp.Slots[i].LocalizadorAnterior = slots[i][2];
    }
    {
        OwnCursor ix("HPFECHA");
        ix->Clear();
        ix->Rec<HP_RECORD>() = hp;
        ASSERT_TRUE(ix->Add());
    }
    int n = 12;
    Slot(doc_.FFD_RECORD, n, 28, 6, 40);
    doc_.FFD_RECORD.Opciones = 1;  // "Imprimir pendiente"
    doc_.FHABITACION = 101;
    struct Case {
        const char* Name;
        uint16_t Fecha;
        char Tipo;
        const char* Texto;
    };
    const Case cases[] = {
        {"business date: the rack", Day(14, 12, 2026), '3', "101, 103"},
        {"another date: the planning record", Day(20, 12, 2026), '3', "101, 102"},
        {"kind 4 lists no other rooms", Day(14, 12, 2026), '4', "101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TPrintFactDocu doc;
        PageRecorder out;
        doc.FFD_RECORD = doc_.FFD_RECORD;
        doc.FEG_RECORD = doc_.FEG_RECORD;
        doc.FHABITACION = 101;
        doc.FTIPO = c.Tipo;
        doc.FIMPRIMIR = 1;
        doc.FPRINTER = &out;
        doc.AplicarFormato();
        doc.FFA_RECORD = Invoice(2600005, 'C', c.Fecha, 1000, 1001);
        doc.FNUMERO = 2600005;
        ASSERT_EQ(doc.PrintLinea(Linea("Doble", 1, 100)), 0);
        EXPECT_EQ(out.At(0, 7, 40), "Hab.");
        EXPECT_EQ(out.At(0, 8, 40), c.Texto);
    }
}

// The payer block of an agency invoice: fiscal data first, the plain data where a fiscal field is
// empty; nothing at all for an agency with a price mode.
TEST_F(FactLayoutTest, TheAgencyPayerBlockPrefersTheFiscalData)
{
    int n = 12;
    Slot(doc_.FFD_RECORD, n, 22, 20, 1);
    Slot(doc_.FFD_RECORD, n, 23, 21, 1);
    Slot(doc_.FFD_RECORD, n, 24, 22, 1);
    Slot(doc_.FFD_RECORD, n, 33, 24, 1);
    Slot(doc_.FFD_RECORD, n, 48, 25, 1);
    AT_RECORD at{};
    at.Numero = kAgencia;
    ASSERT_TRUE(at.Cif.SetText("B99887766"));
    StoreTableRecord("AGTABLA", at);
    for (uint8_t modo : {0, 1}) {
        SCOPED_TRACE(+modo);
        TPrintFactDocu doc;
        PageRecorder out;
        doc.FFD_RECORD = doc_.FFD_RECORD;
        doc.FEG_RECORD = doc_.FEG_RECORD;
        doc.FEG_RECORD.Agencia = kAgencia;
        doc.FAG_RECORD = Agency(kAgencia, "Viajes Ibéricos", "B99887766");
        ASSERT_TRUE(doc.FAG_RECORD.NombreFiscal.SetText("Ibéricos SL"));
        ASSERT_TRUE(doc.FAG_RECORD.Direccion.SetText("Gran Vía 5"));
        doc.FAG_RECORD.PrecioModo = modo;
        doc.FTIPO = '1';
        doc.FIMPRIMIR = 1;
        doc.FPRINTER = &out;
        doc.AplicarFormato();
        ASSERT_EQ(doc.PrintLinea(Linea("Doble", 1, 100)), 0);
        EXPECT_EQ(+doc.FFA_RECORD.TipoPagador, 'A');
        EXPECT_EQ(out.At(0, 27, 1), "A");  // the payer indicator is printed anyway
        if (modo == 0) {
            EXPECT_EQ(out.At(0, 22, 1), "   7");
            EXPECT_EQ(out.At(0, 23, 1), "Ibéricos SL");
            EXPECT_EQ(out.At(0, 24, 1), "Gran Vía 5");
            EXPECT_EQ(out.At(0, 25, 1), "N.I.F.");
            EXPECT_EQ(out.At(0, 26, 1), "B99887766");
        } else {
            for (int row = 22; row <= 26; ++row) EXPECT_EQ(out.At(0, row, 1), "") << row;
        }
    }
}

// A background image that is not there is reported on every page, and the printing goes on.
TEST_F(FactLayoutTest, AMissingBackgroundImageIsReportedOnEveryPage)
{
    ASSERT_TRUE(doc_.FFD_RECORD.Fondo.SetText("fondo.png"));
    ASSERT_EQ(IniSetNameEntry(ProgramName(), "localdata", (DataDir() / "local").string() + "/"), 0);
    for (int i = 1; i <= 21; ++i) ASSERT_EQ(doc_.PrintLinea(Linea("Linea", 1, 100)), 0);
    const std::string path = (DataDir() / "local").string() + "/fondo.png";
    EXPECT_THAT(Messages(), ElementsAre("Imagen " + path + " no encontrado", "Imagen " + path + " no encontrado"));
    EXPECT_EQ(out_.Pages.size(), 2u);
}

// Pins the first start's invoice printing the English "Factura / Invoice " and naming one room of
// a two-room group: the default layout titles the number in Spanish alone and names every room.
TEST_F(FactLayoutTest, TheDefaultLayoutTitlesTheNumberInSpanishAndNamesEveryRoomOfTheBooking)
{
    TSyncTable& rack = SyncCatalog().Table("HABRACK");
    for (int32_t room : {101, 102}) {
        ASSERT_TRUE(rack.Find(room));
        rack.Rec<HR_RECORD>().HR_LOCALIZADOR = 1001;
        ASSERT_EQ(rack.Update(), 0);
    }
    TPrintFactDocu doc;
    PageRecorder out;
    EnLaPlantillaPorDefecto(doc, out);
    ASSERT_EQ(doc.PrintLinea(Linea("Doble", 1, 100)), 0);
    const FdElemento* numero = FindLayoutElement(doc.FFD_RECORD, 21);
    const FdElemento* habitacion = FindLayoutElement(doc.FFD_RECORD, 28);
    ASSERT_NE(numero, nullptr);
    ASSERT_NE(habitacion, nullptr);
    EXPECT_EQ(out.At(0, numero->Linea, numero->Posicion - 8), "Factura 2600005C");  // "Factura " before the number's column
    EXPECT_EQ(out.At(0, habitacion->Linea, habitacion->Posicion), "101, 102");
    for (const auto& [row, cells] : out.Pages[0])
        for (const PageRecorder::Cell& cell : cells) EXPECT_THAT(cell.Text, ::testing::Not(HasSubstr("Invoice"))) << row;
}

// The default layout places the hotel's name at row 1, its address at row 2, postal code and town
// at row 3 (columns 1 and 9), its province at row 4 and its tax id at row 5. A hotel that filled
// only its fiscal block is named with that block's address; a fiscal field left empty gives way to
// the general one; a hotel with only the general rows keeps them.
TEST_F(PrintFactDocuTest, TheHeaderTakesTheHotelsFiscalAddressWhereItIsFilled)
{
    struct Fields {
        const char* Direccion;
        const char* Postal;
        const char* Poblacion;
        const char* Provincia;
    };
    struct Case {
        const char* name;
        Fields general, fiscal, printed;
    };
    const Case cases[] = {
        {"fiscal only",
         {"", "", "", ""},
         {"Calle Mayor 1", "28001", "Madrid", "Madrid"},
         {"Calle Mayor 1", "28001", "Madrid", "Madrid"}},
        {"general only",
         {"Av. del Mar 7", "12598", "Peñíscola", "Castellón"},
         {"", "", "", ""},
         {"Av. del Mar 7", "12598", "Peñíscola", "Castellón"}},
        {"both: the fiscal one",
         {"Av. del Mar 7", "12598", "Peñíscola", "Castellón"},
         {"Calle Mayor 1", "28001", "Madrid", "Madrid"},
         {"Calle Mayor 1", "28001", "Madrid", "Madrid"}},
        {"fiscal town only",
         {"Av. del Mar 7", "12598", "Peñíscola", "Castellón"},
         {"", "", "Benicarló", ""},
         {"Av. del Mar 7", "12598", "Benicarló", "Castellón"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrintFactDocu doc;
        PageRecorder out;
        EnLaPlantillaPorDefecto(doc, out);
        AG_RECORD& ht = doc.FAG_HOTEL;
        ASSERT_TRUE(ht.NombreFiscal.SetText("Playa Sol SL"));
        ASSERT_TRUE(ht.Cif.SetText("B12345678"));
        ASSERT_TRUE(ht.Direccion.SetText(c.general.Direccion));
        ASSERT_TRUE(ht.CodigoPostal.SetText(c.general.Postal));
        ASSERT_TRUE(ht.Poblacion.SetText(c.general.Poblacion));
        ASSERT_TRUE(ht.Provincia.SetText(c.general.Provincia));
        ASSERT_TRUE(ht.DireccionFiscal.SetText(c.fiscal.Direccion));
        ASSERT_TRUE(ht.CodigoPostalFiscal.SetText(c.fiscal.Postal));
        ASSERT_TRUE(ht.PoblacionFiscal.SetText(c.fiscal.Poblacion));
        ASSERT_TRUE(ht.ProvinciaFiscal.SetText(c.fiscal.Provincia));
        ASSERT_EQ(doc.PrintLinea(Linea("Doble", 1, 100)), 0);
        EXPECT_EQ(out.At(0, 1, 1), "Playa Sol SL");
        EXPECT_EQ(out.At(0, 2, 1), c.printed.Direccion);
        EXPECT_EQ(out.At(0, 3, 1), c.printed.Postal);
        EXPECT_EQ(out.At(0, 3, 9), c.printed.Poblacion);
        EXPECT_EQ(out.At(0, 4, 1), c.printed.Provincia);
        EXPECT_EQ(out.At(0, 5, 1), "B12345678");
    }
}

// Pins a credit group's invoice drawing its room list over the arrival date: on the default layout
// the payer (name, address, postal code, town, province, tax id at column 41 of rows 7..12), the
// dates and persons (row 13 at columns 12, 25, 35) and the room list (from row 15) of a twelve-room
// group, every text as long as its field holds, print whole, none running into another or past column 80.
TEST_F(PrintFactDocuTest, ATwelveRoomGroupOnTheDefaultLayoutPrintsEveryHeaderFieldWhole)
{
    TSyncTable& rack = SyncCatalog().Table("HABRACK");
    for (int32_t room = 101; room <= 112; ++room) {
        HR_RECORD hr{};
        if (room <= 103) {
            ASSERT_TRUE(rack.Find(room));
            hr = rack.Rec<HR_RECORD>();
        }
        hr.Estado = ' ';
        hr.HR_NUMERO = room;
        hr.HR_TIPO = 1;
        hr.HR_LOCALIZADOR = 1001;
        rack.Rec<HR_RECORD>() = hr;
        ASSERT_EQ(room <= 103 ? rack.Update() : rack.Add(), 0) << room;
    }
    TPrintFactDocu doc;
    PageRecorder out;
    EnLaPlantillaPorDefecto(doc, out);
    doc.FEG_RECORD = Booking(1001, Day(22, 12, 2026), Day(27, 12, 2026));
    doc.FEG_RECORD.Agencia = kHotel;
    // Every fiscal field and the tax id as long as it holds, each of its own letter.
    const auto fill = [](AG_RECORD& a, const char(&letters)[7]) {
        EXPECT_TRUE(a.NombreFiscal.SetText(std::string(30, letters[0])));
        EXPECT_TRUE(a.DireccionFiscal.SetText(std::string(35, letters[1])));
        EXPECT_TRUE(a.CodigoPostalFiscal.SetText(std::string(7, letters[2])));
        EXPECT_TRUE(a.PoblacionFiscal.SetText(std::string(20, letters[3])));
        EXPECT_TRUE(a.ProvinciaFiscal.SetText(std::string(25, letters[4])));
        EXPECT_TRUE(a.Cif.SetText(std::string(15, letters[5])));
    };
    doc.FAG_RECORD.Numero = kHotel;
    fill(doc.FAG_RECORD, "NDZPRC");
    fill(doc.FAG_HOTEL, "hdzprc");
    doc.FPERSONAS = 24;
    doc.FTIPO = '1';
    ASSERT_EQ(doc.PrintLinea(Linea("Doble", 1, 100)), 0);

    struct Expected {
        int row, column;
        std::string text;
    };
    const Expected whole[] = {
        {7, 41, std::string(30, 'N')},
        {8, 41, std::string(35, 'D')},
        {9, 41, std::string(7, 'Z')},
        {9, 49, std::string(20, 'P')},
        {10, 41, std::string(25, 'R')},
        {12, 41, std::string(15, 'C')},
        {1, 1, std::string(30, 'h')},
        {2, 1, std::string(35, 'd')},
        {3, 1, std::string(7, 'z')},
        {3, 9, std::string(20, 'p')},
        {4, 1, std::string(25, 'r')},
        {5, 1, std::string(15, 'c')},
        {13, 12, "22-12-26"},
        {13, 25, "27-12-26"},
        {13, 35, "  24"},
        {12, 12, "Entrada"},
        {12, 25, "Salida"},
        {12, 35, "Pers."},
        {14, 1, "Hab."},
        {2, 62, "Factura 2600005C"},
    };
    for (const Expected& e : whole) EXPECT_EQ(out.At(0, e.row, e.column), e.text) << e.row << "," << e.column;
    std::string rooms;
    for (int row = 15; row <= 16; ++row)
        if (const std::string part = out.At(0, row, 1); !part.empty()) rooms += (rooms.empty() ? "" : " ") + part;
    EXPECT_EQ(rooms, "101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112");
    for (const auto& [row, cells] : out.Pages[0]) {
        if (row >= 17) continue;  // the column titles and the lines
        std::vector<PageRecorder::Cell> sorted = cells;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.Column < b.Column; });
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const int end = sorted[i].Column + static_cast<int>(Utf8ToCp850(sorted[i].Text).size()) - 1;
            EXPECT_LE(end, 80) << row << ": " << sorted[i].Text;
            if (i + 1 < sorted.size()) { EXPECT_LT(end + 1, sorted[i + 1].Column) << row << ": " << sorted[i].Text; }
        }
    }
}

// The default layout prints a detail line's date at column 1, its quantity at 12, its concept at
// 24, its price at 52 and its amount at 64, on rows 19..46 below the column titles (rows 17, 18);
// the totals at column 45 of rows 48, 49 and 51.
class DefaultLayoutLinesTest : public PrintFactDocuTest {
protected:
    void SetUp() override
    {
        PrintFactDocuTest::SetUp();
        EnLaPlantillaPorDefecto(doc_, out_);
    }
    // A line of two units at 45,50 each.
    static LINEA_RECORD Detalle(const std::string& concepto)
    {
        LINEA_RECORD l = Linea(concepto, 2, 9100, Day(14, 12, 2026));
        l.Precio = 4550;
        return l;
    }
    // The row as printed, in code page 850 (one character a column).
    std::string Row(std::size_t page, int row) const { return Utf8ToCp850(out_.At(page, row, 1)); }
    TPrintFactDocu doc_;
    PageRecorder out_;
};

// Pins a concept longer than 27 characters running under the price: it goes on in the rows below
// at column 24, broken after a blank (a word longer than the room cut at column 50), the date,
// quantity, price and amount stay on its first row, and the next line begins below its last row.
TEST_F(DefaultLayoutLinesTest, ALongConceptGoesOnInTheRowsBelowAndNothingRunsIntoIt)
{
    struct Case {
        const char* concepto;
        std::vector<std::string> rows;  // the concept's rows, from column 24
    };
    const Case cases[] = {
        {"Habitación doble superior", {"Habitación doble superior"}},
        {"Habitación doble superior B", {"Habitación doble superior B"}},  // up to column 50
        {"Traslado aeropuerto ida y vuelta en vehículo privado", {"Traslado aeropuerto ida y", "vuelta en vehículo privado"}},
        {"Cena de gala de Nochevieja con cotillón y orquesta en el salón",
         {"Cena de gala de Nochevieja", "con cotillón y orquesta en", "el salón"}},
        {"ServicioDeLavanderiaExpresConPlanchado", {"ServicioDeLavanderiaExpresC", "onPlanchado"}},
    };
    for (const Case& c : cases) ASSERT_EQ(doc_.PrintLinea(Detalle(c.concepto)), 0);
    ASSERT_EQ(doc_.PrintLinea(Detalle("Fin")), 0);
    ASSERT_EQ(out_.Pages.size(), 1u);

    int row = 19;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.concepto);
        const std::string first = Row(0, row);
        ASSERT_EQ(first.size(), 73u);
        EXPECT_EQ(first.substr(0, 23), "14-12-26      2        ");
        const std::string concepto = Utf8ToCp850(c.rows[0]);
        EXPECT_EQ(first.substr(23, 28), concepto + std::string(28 - concepto.size(), ' '));  // column 51 blank
        EXPECT_EQ(first.substr(51), "     45,50       91,00");
        for (std::size_t i = 1; i < c.rows.size(); ++i)
            EXPECT_EQ(Row(0, row + static_cast<int>(i)), std::string(23, ' ') + Utf8ToCp850(c.rows[i]));
        row += static_cast<int>(c.rows.size());
    }
    EXPECT_EQ(row, 28);
    EXPECT_EQ(out_.RowOf(0, "Fin"), 28);
    EXPECT_EQ(doc_.FLINEAS, 6);
}

// Pins a line of two rows that would begin on the page's last detail row: it goes whole to the
// next page, no page holds a detail row below row 46, and the totals print whole on the last page.
TEST_F(DefaultLayoutLinesTest, APageOfTwoRowLinesBreaksBeforeALineThatNoLongerFits)
{
    struct Case {
        int shortLines;                               // one-row lines before the two-row ones
        std::vector<std::pair<std::size_t, int>> at;  // page and first row of two-row lines 1..15
    };
    const auto rows = [](std::size_t page, int from, int count) {
        std::vector<std::pair<std::size_t, int>> at;
        for (int i = 0; i < count; ++i) at.emplace_back(page, from + 2 * i);
        return at;
    };
    const auto join = [](std::vector<std::pair<std::size_t, int>> a, const std::vector<std::pair<std::size_t, int>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {0, join(rows(0, 19, 14), rows(1, 19, 1))},  // the fourteenth ends on row 46
        {1, join(rows(0, 20, 13), rows(1, 19, 2))},  // the fourteenth would begin on row 46
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortLines);
        TPrintFactDocu doc;
        PageRecorder out;
        EnLaPlantillaPorDefecto(doc, out);
        doc.FTOTAL_BASE = 100000;
        doc.FTOTAL_IVA = 10000;
        for (int i = 0; i < c.shortLines; ++i) ASSERT_EQ(doc.PrintLinea(Detalle("Doble")), 0);
        for (int i = 1; i <= 15; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            ASSERT_EQ(doc.PrintLinea(Detalle("Traslado " + n + " al aeropuerto de ida y vuelta")), 0);
        }
        ASSERT_EQ(doc.PrintTotales(), 0);
        ASSERT_EQ(out.Pages.size(), 2u);
        if (c.shortLines != 0) { EXPECT_EQ(out.RowOf(0, "Doble"), 19); }
        for (int i = 1; i <= 15; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            const auto [page, row] = c.at[static_cast<std::size_t>(i - 1)];
            SCOPED_TRACE(i);
            EXPECT_EQ(out.RowOf(page, "Traslado " + n + " al aeropuerto"), row);
            EXPECT_EQ(out.At(page, row + 1, 1), std::string(23, ' ') + "de ida y vuelta");
        }
        for (std::size_t page = 0; page < 2; ++page) {
            EXPECT_EQ(out.At(page, 2, 62), "Factura 2600005C");  // the header again on each page
            for (const auto& [row, cells] : out.Pages[page])     // detail rows (from 19 at column 1) end at 46
                for (const PageRecorder::Cell& cell : cells)
                    if (cell.Column == 1 && row >= 19) { EXPECT_LE(row, 46) << page << ": " << cell.Text; }
            for (int row = 47; row <= 51; ++row) EXPECT_EQ(out.At(page, row, 1), "") << page << "," << row;
        }
        EXPECT_EQ(out.At(1, 48, 45), "Base I.V.A.   1.000,00");
        EXPECT_EQ(out.At(1, 49, 45), "I.V.A.     100,00");
        EXPECT_EQ(out.At(1, 51, 45), "TOTAL FACTURA   1.100,00");
    }
}
