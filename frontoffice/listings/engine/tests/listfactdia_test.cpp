// The daily invoice detail: each way of settling an invoice in both layouts, the collections, the
// issuer filter and the series "N", the order by room, the number range without end and the
// option "Facturas de prepagos".
#include "frontoffice/listings/engine/listfactdia.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/entra.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/helpers/identificacion.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/listings/engine/tests/cajafactura.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "libraries/settings/codepage.h"
#include "libraries/testkit/filetext.h"

using testing::Contains;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

namespace {

// Invoices built by FdFactura point here by default, so their lines show "Pérez" as client, and by
// number 10-12-26 as the entry date. A test passes another locator when it needs a different name
// or none.
constexpr int32_t kFdLocalizador = 7001;  // the booking "Pérez", arriving 10-12-2026

// Each test stores invoices or collections, sets the public fields of a TListFactDia, runs it into
// a CSV file and compares whole lines. Amounts are stored as integers in hundredths and listed
// with a decimal comma, so 10000 reads as 100,00.
class TListFactDiaTest : public ListingTest {
protected:
    // Agencies 5 "Alfa" (credit) and 6 "Beta" (settlement flag on); card 2 "Visa"; bank 1
    // "Banco Uno"; the booking "Pérez".
    void SetUp() override
    {
        ListingTest::SetUp();
        AddAgencia(5, "Alfa");
        // The fourth argument is PrecioModo, and the 1 there is the settlement flag. Agency 5
        // keeps the default 0, so the same commission and vouchers settle differently for the two
        // agencies.
        AddAgencia(6, "Beta", "", 1);
        TC_RECORD tc{};
        tc.Numero = 2;
        ASSERT_TRUE(tc.Nombre.SetText("Visa"));
        StoreTableRecord("TARJETA", tc);
        BaRecord ba{};
        ba.Numero = 1;
        ASSERT_TRUE(ba.Banco.SetText("Banco Uno"));
        StoreTableRecord("BANCOS", ba);
        ASSERT_NE(Add(Booking(kFdLocalizador, Day(10, 12, 2026), 0, "Pérez")), 0);
    }

    static FA_RECORD FdFactura(int32_t numero, char serie, uint16_t fecha, int32_t total, int16_t habitacion,
                               int32_t localizador = kFdLocalizador)
    {
        FA_RECORD fa = Invoice(numero, serie, fecha, total, localizador);
        fa.Habitacion = habitacion;
        return fa;
    }
    // The file's bytes are in code page 1252 and the literals here carry accents in UTF-8, hence
    // the conversion before comparing. Fields lose their quotes and padding and are joined by "|",
    // so a line of n columns has n-1 bars and empty columns still show.
    std::vector<std::string> FdFile(TListFactDia& l) { return ListingCsvJoined(Cp1252ToUtf8(RunToFile(l))); }
    // Extends the base fixture's Talon with what decides the column of a collection: whether it
    // was taken at the desk, the payment form, the part paid in cash and the bank. The day is one
    // of December 2026.
    static void FdTalon(int16_t agencia, int day, int16_t numero, int32_t importe, uint8_t enRecepcion, int32_t forma,
                        int32_t contado, int32_t banco)
    {
        TA_RECORD ta = Talon(agencia, day, numero, importe);
        ta.EnRecepcion = enRecepcion;
        ta.FormaPago = forma;
        ta.ImporteContado = contado;
        ta.Banco = banco;
        AddTalon(ta);
    }
};

// Titles of the layout by date with the default settings. Detailing the cards replaces the client
// column with one for the card, and option 37 drops the prepayment column, so those tests spell
// out their own titles.
const char kFdPorFecha[] = "Número|Hab|Cliente|Importe|Prepago|Crédito|Efectivo|Imp. tarjeta|Talones|Comisión";
// Titles of the layout by number. An invoice takes one line for each part of its settlement, and
// the lines after the first leave number, room, entry and total empty.
const char kFdPorFactura[] = "Número|Hab|Entrada|Tot. factura|Importe|Concepto";

}  // namespace

// Every way of settling, one invoice a case (its own day and number), in both layouts.
TEST_F(TListFactDiaTest, TheSettlementOfEachInvoiceInBothLayouts)
{
    struct Case {
        const char* name;
        char serie;
        int32_t total;
        // The values stand in this order, as the expected lines bear out: agency, commission,
        // vouchers, cash part, prepayment and payment form. A form of 0 leaves the rest in cash,
        // while 2 is the card stored in SetUp.
        CajaLiquidacion liquidacion;
        std::vector<std::string> porFecha, porFactura;  // without titles and the totals line
        std::vector<std::string> resumen;
    };
    // What is left after the other parts goes to cash, credit or card. For agency 5 it is credit:
    // 100,00 - 20,00 prepaid - 10,00 commission = 70,00. For agency 6 the commission is shown but
    // not taken off: 100,00 - 30,00 in vouchers = 70,00 in cash, or with form 2 and 20,00 in cash,
    // 50,00 by card. Form 30 has no name, so its amount stays in the card column and the summary
    // gets no line.
    const Case cases[] = {
        {"cash 100 with a commission of 10",
         'C',
         10000,
         {0, 1000, 0, 0, 0, 0},
         {"2600011C|101|Pérez|100,00|||90,00|||10,00"},
         {"2600011C|101|10-12-26|100,00|90,00|Efectivo", "||||-10,00|Comisión"},
         {"Efectivo|90,00", "Comisión|-10,00"}},
        {"a credit invoice of an agency without settlement flag",
         'T',
         10000,
         {5, 1000, 0, 0, 2000, 0},
         {"2600021T|102|Pérez|100,00|20,00|70,00||||10,00"},
         {"2600021T|102|10-12-26|100,00|-10,00|Comisión", "||||-20,00|Prepago", "||||70,00|Crédito"},
         {"Prepagos|20,00", "Comisión|-10,00", "Crédito|70,00"}},
        {"a credit invoice of an agency with the settlement flag, in cash",
         'T',
         10000,
         {6, 1000, 3000, 0, 0, 0},
         {"2600031T|103|Pérez|100,00|||70,00||30,00|10,00"},
         {"2600031T|103|10-12-26|100,00|70,00|Efectivo", "||||-10,00|Comisión", "||||30,00|Talones"},
         {"Efectivo|70,00", "Comisión|-10,00", "Talones|30,00"}},
        {"a credit invoice of an agency with the settlement flag, by card",
         'R',
         10000,
         {6, 1000, 3000, 2000, 0, 2},
         {"2600041R|104|Pérez|100,00|||20,00|50,00|30,00|10,00"},
         {"2600041R|104|10-12-26|100,00|20,00|Efectivo", "||||50,00|Visa", "||||-10,00|Comisión", "||||30,00|Talones"},
         {"Efectivo|20,00", "Comisión|-10,00", "Talones|30,00", "Visa|50,00"}},
        {"a card invoice with a cash part",
         'S',
         10000,
         {0, 0, 0, 4000, 0, 2},
         {"2600051S|105|Pérez|100,00|||40,00|60,00||"},
         {"2600051S|105|10-12-26|100,00|40,00|Efectivo", "||||60,00|Visa"},
         {"Efectivo|40,00", "Visa|60,00"}},
        {"the alternative series, listed for every operator",
         'N',
         5000,
         {0, 0, 0, 0, 0, 0},
         {"2600061N|106|Pérez|50,00|||50,00|||"},
         {"2600061N|106|10-12-26|50,00|50,00|Efectivo"},
         {"Efectivo|50,00"}},
        {"a payment form beyond the table: totals only",
         'C',
         10000,
         {0, 0, 0, 0, 0, 30},
         {"2600071C|107|Pérez|100,00||||100,00||"},
         {"2600071C|107|10-12-26|100,00|100,00|"},
         {}},
    };
    int day = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Day, number and room all come from the same counter: day 3 gives invoice 2600031 in room
        // 103 on 03-12-2026. Each run can therefore select just its own invoice, although those of
        // the earlier cases are still stored.
        const int32_t numero = 2600001 + day * 10;
        FA_RECORD fa = FdFactura(numero, c.serie, Day(day, 12, 2026), c.total, static_cast<int16_t>(100 + day));
        SetCajaLiquidacion(fa, c.liquidacion);
        ASSERT_NE(Add(fa), 0);

        TListFactDia porFecha;
        porFecha.Desde = porFecha.Hasta = Day(day, 12, 2026);
        std::vector<std::string> file = FdFile(porFecha);
        // The iterator begin() + 3 below needs at least titles, invoice and totals. The last case
        // has exactly these three lines, as its summary is empty.
        ASSERT_GE(file.size(), 3U);
        EXPECT_EQ(file[0], kFdPorFecha);
        EXPECT_EQ(file[1], c.porFecha[0]);
        EXPECT_THAT(std::vector<std::string>(file.begin() + 3, file.end()), ElementsAreArray(c.resumen));

        TListFactDia porFactura;
        // Seleccion 1 selects by invoice number and switches to the second layout; the runs that
        // leave it unset select by the dates Desde and Hasta.
        porFactura.Seleccion = 1;
        porFactura.DesdeFactura = porFactura.HastaFactura = numero;
        std::vector<std::string> expected = {kFdPorFactura};
        expected.insert(expected.end(), c.porFactura.begin(), c.porFactura.end());
        // Only two totals occur in the table, 50,00 and 100,00. A case with another total needs
        // this expression extended.
        expected.push_back("|||" + std::string(c.total == 5000 ? "50,00" : "100,00") + "||");
        expected.insert(expected.end(), c.resumen.begin(), c.resumen.end());
        EXPECT_THAT(FdFile(porFactura), ElementsAreArray(expected));
        ++day;
    }
    // Left by the last case: a form outside 0..25 is logged and the listing still finishes. The
    // check stands after the loop because the file is read once.
    EXPECT_THAT(FileText(DebugFile("DEBUG.FIL")), HasSubstr("forma de pago 30 fuera de 0..25"));
}

// The totals line sums every column, also those at 0.
TEST_F(TListFactDiaTest, TheTotalsLineOfADay)
{
    FA_RECORD a = FdFactura(2600201, 'C', Day(15, 12, 2026), 10000, 201);
    // The commission is the sum of its base and its VAT: 8,00 + 2,00 = 10,00, which leaves 90,00
    // of the 100,00 in cash.
    a.IvaComision = 200;
    a.BaseComision = 800;
    ASSERT_NE(Add(a), 0);
    FA_RECORD b = FdFactura(2600202, 'T', Day(15, 12, 2026), 20000, 202);
    // Agency 5 turns what remains after the prepayment into credit: 200,00 - 50,00 = 150,00.
    // Neither invoice uses cards or vouchers, so those columns are blank in the lines but 0,00 in
    // the totals.
    b.Agencia = 5;
    b.Prepago = 5000;
    ASSERT_NE(Add(b), 0);
    TListFactDia l;
    l.Desde = l.Hasta = Day(15, 12, 2026);
    EXPECT_THAT(FdFile(l),
                ElementsAreArray({kFdPorFecha, "2600201C|201|Pérez|100,00|||90,00|||10,00",
                                  "2600202T|202|Pérez|200,00|50,00|150,00||||", "|||300,00|50,00|150,00|90,00|0,00|0,00|10,00",
                                  "Prepagos|50,00", "Efectivo|90,00", "Comisión|-10,00", "Crédito|150,00"}));
}

// Collections at the desk, by card, through a bank with and without its number; agency 0 left out.
TEST_F(TListFactDiaTest, TheCollectionsInBothLayouts)
{
    //     agency day n amount desk form cash bank
    FdTalon(5, 20, 1, 4000, 1, 0, 0, 0);
    // Paid in two ways: 30,00 in cash and the remaining 70,00 by card 2. By date both amounts
    // share one line; by number they take two.
    FdTalon(5, 20, 2, 10000, 1, 2, 3000, 0);
    FdTalon(6, 20, 3, 2500, 0, 0, 0, 0);
    FdTalon(6, 20, 4, 6000, 0, 0, 0, 1);
    FdTalon(0, 20, 5, 9900, 1, 0, 0, 0);
    // A collection of 0 still gets a line by date, with its amounts blank, but none by number.
    FdTalon(5, 20, 6, 0, 1, 0, 0, 0);
    // One day later than the rest, so it shows that both the date range and FechaCobros leave
    // other days out.
    FdTalon(5, 21, 1, 1100, 1, 0, 0, 0);
    const std::vector<std::string> resumen = {"Efectivo|70,00", "Visa|70,00", "Cobro por banco|25,00", "Banco Uno|60,00"};

    TListFactDia porFecha;
    porFecha.Desde = porFecha.Hasta = Day(20, 12, 2026);
    porFecha.IncluirCobros = 1;
    porFecha.DetallarTarjetas = 1;
    // Bank collections go into the card column with the bank's name beside them, so its total is
    // 70,00 + 25,00 + 60,00 = 155,00, while the summary keeps the three apart.
    std::vector<std::string> expected = {"Número|Hab|Importe|Prepago|Crédito|Efectivo|Imp. tarjeta|Tarjeta|Talones|Comisión",
                                         "Cobro crédito|||||40,00||||",
                                         "Cobro crédito|||||30,00|70,00|Visa||",
                                         "Cobro crédito||||||25,00|Cobro por banco||",
                                         "Cobro crédito||||||60,00|Banco Uno||",
                                         "Cobro crédito|||||||||",
                                         "||0,00|0,00|0,00|70,00|155,00||0,00|0,00"};
    expected.insert(expected.end(), resumen.begin(), resumen.end());
    EXPECT_THAT(FdFile(porFecha), ElementsAreArray(expected));

    TListFactDia porFactura;
    porFactura.Seleccion = 1;
    // Higher than any stored invoice number, so only collections are listed. They do not count in
    // the invoice total, which stays at 0,00.
    porFactura.DesdeFactura = 2699999;
    porFactura.IncluirCobros = 1;
    porFactura.FechaCobros = Day(20, 12, 2026);
    expected = {kFdPorFactura,    "Cobro crédito||||40,00|Efectivo",        "Cobro crédito||||30,00|Efectivo",
                "||||70,00|Visa", "Cobro crédito||||25,00|Cobro por banco", "Cobro crédito||||60,00|Banco Uno",
                "|||0,00||"};
    expected.insert(expected.end(), resumen.begin(), resumen.end());
    EXPECT_THAT(FdFile(porFactura), ElementsAreArray(expected));
}

// The issuer groups "N" with the hotel, listed for an operator identified with a password who
// lacks "Visualizar linea alternativa"; a booking not found leaves its name empty after one that
// was; "Por habitación" orders by room; the titles of a date and of numbers without end.
TEST_F(TListFactDiaTest, IssuerOrderAndTitles)
{
    SetOpciones({6, 33});
    EN_RECORD en{};
    en.Numero = 1;
    // Operator 9 is added with mask 1, which shares no bit with this 4. The two assertions below
    // confirm that he is identified with a password and lacks the right; otherwise finding series
    // "N" in the listing would prove nothing.
    en.DerechosOperacion[17] = 4;
    StoreTableRecord("ENTRA", en);
    AddOperador(9, 1);
    SetOperadorIdentificado(9);
    ASSERT_TRUE(OptOperadorConClave());
    ASSERT_EQ(GetDerechosOperador() & 4, 0);
    ASSERT_NE(Add(Booking(7002, Day(20, 12, 2026), 0, "Ruiz")), 0);
    const uint16_t dia = Day(25, 12, 2026);
    ASSERT_NE(Add(FdFactura(2600301, 'C', dia, 1000, 305)), 0);
    // Locator 999 has no booking. By number this invoice follows one of "Pérez", so a name kept
    // from the previous line would show up here.
    ASSERT_NE(Add(FdFactura(2600302, 'N', dia, 2000, 201, 999)), 0);
    ASSERT_NE(Add(FdFactura(2600303, 'R', dia, 3000, 102, 7002)), 0);
    // Dated a day later, so the runs by date leave it out while the open number range at the end
    // must include it.
    ASSERT_NE(Add(FdFactura(2600304, 'S', Day(26, 12, 2026), 4000, 103, 0)), 0);
    struct Case {
        const char* name;
        int32_t emisor, orden;
        std::vector<std::string> facturas;  // number, room and name of each line
    };
    // Number and room order are opposed on purpose: 2600301 is in room 305 and 2600302 in room
    // 201, so sorting by room swaps them.
    const Case cases[] = {
        {"every issuer by number", 0, 0, {"2600301C|305|Pérez", "2600302N|201|", "2600303R|102|Ruiz"}},
        {"the hotel by room", 1, 1, {"2600302N|201|", "2600301C|305|Pérez"}},
        {"the restaurant", 2, 0, {"2600303R|102|Ruiz"}},
        {"an issuer out of range", 3, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TListFactDia l;
        l.Desde = l.Hasta = dia;
        l.Emisor = c.emisor;
        l.Orden = c.orden;
        std::vector<std::string> got;
        // Summary lines have only two fields and thus no "Cliente" entry, for which at() would
        // throw. Testing the number's prefix first skips them and the totals line.
        for (const auto& row : ListingCsvRows(Cp1252ToUtf8(RunToFile(l))))
            if (row.at("Número").starts_with("26"))
                got.push_back(row.at("Número") + "|" + row.at("Hab") + "|" + row.at("Cliente"));
        EXPECT_THAT(got, ElementsAreArray(c.facturas));
    }

    TListFactDia porDia;
    porDia.Desde = porDia.Hasta = dia;
    EXPECT_THAT(RunPrinted(porDia), Contains(HasSubstr("DETALLE FACTURACION  desde 25-12-26 hasta 25-12-26")));

    // HastaFactura stays unset, which means no upper limit: the title omits "hasta factura" and
    // every number from 2600302 on is printed, whatever its date.
    TListFactDia hastaElFinal;
    hastaElFinal.Seleccion = 1;
    hastaElFinal.DesdeFactura = 2600302;
    hastaElFinal.IncluirCobros = 1;
    const std::vector<std::string> printed = RunPrinted(hastaElFinal);
    EXPECT_THAT(printed, Contains(HasSubstr("DETALLE FACTURACION  Y COBROS desde factura 2600302")));
    EXPECT_THAT(printed, Not(Contains(HasSubstr("hasta factura"))));
    for (const char* numero : {"2600302N", "2600303R", "2600304S"}) EXPECT_THAT(printed, Contains(HasSubstr(numero)));
    EXPECT_THAT(printed, Not(Contains(HasSubstr("2600301C"))));
}

// With "Facturas de prepagos" there is no prepayment column or line, and nothing is deducted.
TEST_F(TListFactDiaTest, InvoicesOfPrepaymentsDeductNothing)
{
    SetOpciones({37});
    FA_RECORD fa = FdFactura(2600401, 'C', Day(27, 12, 2026), 10000, 401);
    // Were it deducted, cash would be 70,00; with option 37 on, the full 100,00 is expected.
    fa.Prepago = 3000;
    ASSERT_NE(Add(fa), 0);
    TListFactDia l;
    l.Desde = l.Hasta = Day(27, 12, 2026);
    EXPECT_THAT(FdFile(l), ElementsAreArray({"Número|Hab|Cliente|Importe|Crédito|Efectivo|Imp. tarjeta|Talones|Comisión",
                                             "2600401C|401|Pérez|100,00||100,00|||", "|||100,00|0,00|100,00|0,00|0,00|0,00",
                                             "Efectivo|100,00"}));
}
