// An invoice printed on the PDF printer, read back as text: titles, lines, the page change and the
// totals on the rows the layout gives.
#include "frontoffice/billing/invoiceprinter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/records/detdia.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"
#include "frontoffice/testkit/pdftext.h"

namespace {

template <typename R> void StoreTable(const char* table, R rec)
{
    rec.Estado = ' ';
    TSyncTable& t = SyncCatalog().Table(table);
    t.Rec<R>() = rec;
    ASSERT_EQ(t.Add(), 0) << table;
}

std::vector<std::string> Lines(const std::string& page)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Index of the first line containing text, or -1.
int Find(const std::vector<std::string>& lines, const std::string& text)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

}  // namespace

class InvoicePrinterTest : public FrontOfficeTest {
protected:
    void SetUp() override
    {
        FrontOfficeTest::SetUp();
        StartHelpers();
        SetToday(Day(14, 12, 2026));
        GD_RECORD gd{};
        gd.Numero = 1;
        gd.AgenciaPropia = 1;
        StoreTable("GENDAT", gd);
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = Day(14, 12, 2026);
        StoreTable("DETDIA", dt);
        ASSERT_EQ(IniSetNameEntry(ProgramName(), "pdfprinter", "PDF"), 0);
    }
};

// Cabeceras 6, Detalles 5, no Salto, labels on: titles on row 5, "=" on row 6, lines on rows 7..11;
// the 6th line starts page 2 on row 7; the total sits on row 14 of the last page.
TEST_F(InvoicePrinterTest, ThePrintedInvoicePutsEveryElementOnItsRow)
{
    TPrintFactDocu doc;
    FD_RECORD& fd = doc.FFD_RECORD;
    // The hotel's fields on rows 9..13, column 60, fill the rows between the last line and the
    // total, so the read-back (which may shorten a run of empty rows) counts every row.
    const FdElemento slots[] = {{3, 0, 1},   {4, 0, 30},   {21, 2, 40},  {61, 14, 20}, {71, 0, 6},  {72, 0, 5},
                                {38, 9, 60}, {39, 10, 60}, {40, 11, 60}, {41, 12, 60}, {42, 13, 60}};
    int n = 0;
    for (const FdElemento& e : slots) fd.Elementos[n++] = e;
    fd.ImprimirTitulos = 1;
    doc.FEG_RECORD = Booking(1001, Day(14, 12, 2026), Day(16, 12, 2026));
    doc.FEG_RECORD.Agencia = 1;
    ASSERT_TRUE(doc.FAG_HOTEL.Nombre.SetText("Hotel Sol"));
    ASSERT_TRUE(doc.FAG_HOTEL.NombreFiscal.SetText("Sol SA"));
    ASSERT_TRUE(doc.FAG_HOTEL.Cif.SetText("A28000000"));
    ASSERT_TRUE(doc.FAG_HOTEL.Direccion.SetText("Calle Mayor 1"));
    ASSERT_TRUE(doc.FAG_HOTEL.CodigoPostal.SetText("28001"));
    doc.FTIPO = '3';
    doc.FPDF = 1;
    doc.FFA_RECORD = Invoice(2600001, 'C', Day(14, 12, 2026), 77000, 1001);  // as stored
    doc.FNUMERO = 2600001;
    doc.FTOTAL_BASE = 70000;
    doc.FTOTAL_IVA = 7000;

    std::vector<LINEA_RECORD> lineas;
    for (int i = 1; i <= 7; ++i) {
        LINEA_RECORD l{};
        ASSERT_TRUE(l.Concepto.SetText("Noche " + std::to_string(i)));
        l.Cantidad = 1;
        l.Importe = 10000;
        lineas.push_back(l);
    }
    const std::string pdf = (DataDir() / "factura.pdf").string();
    {
        TQPRinter engine;
        engine.SetPdfFile(pdf);
        ASSERT_EQ(ImprimirDocumento(doc, engine, lineas), 0);
    }
    EXPECT_EQ(doc.FNUMERO, 2600001);
    EXPECT_EQ(doc.FPRINTER, nullptr);

    const std::vector<std::string> pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(pages[p]);
        const std::vector<std::string> lines = Lines(pages[p]);
        const int number = Find(lines, "Factura / Invoice 2600001C");
        const int titles = Find(lines, "Concepto");
        ASSERT_GE(number, 0);
        ASSERT_GE(titles, 0);
        EXPECT_EQ(titles - number, 3);  // row 2 and row 5
        EXPECT_NE(lines[titles].find("Pesetas"), std::string::npos);
        ASSERT_LT(titles + 1, static_cast<int>(lines.size()));
        EXPECT_NE(lines[titles + 1].find("====="), std::string::npos);
        const int first = p == 0 ? 1 : 6;
        const int last = p == 0 ? 5 : 7;
        for (int i = first; i <= last; ++i) EXPECT_EQ(Find(lines, "Noche " + std::to_string(i)), titles + 2 + (i - first)) << i;
        EXPECT_EQ(Find(lines, "Hotel Sol"), titles + 4);  // row 9
        EXPECT_EQ(Find(lines, "28001"), titles + 8);      // row 13
        if (p == 0) {
            EXPECT_EQ(Find(lines, "Noche 6"), -1);
            EXPECT_EQ(Find(lines, "TOTAL FACTURA"), -1);  // the totals go on the last page only
        } else {
            EXPECT_EQ(Find(lines, "TOTAL FACTURA"), titles + 9);  // row 14
        }
    }
}

// A twelve-room group invoiced on the default layout by a hotel that filled only its fiscal data,
// read back from the PDF: the hotel's fiscal name, address, postal code and town, province and tax
// id on rows 1..5; the dates and persons under their labels on a row of their own; the room list
// whole on its own row, not over the arrival date.
TEST_F(InvoicePrinterTest, ATwelveRoomGroupOfAHotelWithOnlyFiscalDataPrintsEveryFieldWhole)
{
    HD_RECORD hd{};
    hd.Numero = 101;
    StoreTable("HABDEF", hd);
    for (int32_t room = 101; room <= 112; ++room) {
        HR_RECORD hr{};
        hr.HR_NUMERO = room;
        hr.HR_LOCALIZADOR = 1001;
        StoreTable("HABRACK", hr);
    }
    TPrintFactDocu doc;
    doc.FFD_RECORD = DefaultInvoiceLayout(1);
    doc.FEG_RECORD = Booking(1001, Day(14, 12, 2026), Day(22, 12, 2026));
    doc.FEG_RECORD.Agencia = 1;
    AG_RECORD& ht = doc.FAG_HOTEL;
    ASSERT_TRUE(ht.NombreFiscal.SetText("Playa Sol SL"));
    ASSERT_TRUE(ht.Cif.SetText("B12345678"));
    ASSERT_TRUE(ht.DireccionFiscal.SetText("Calle Mayor 1"));
    ASSERT_TRUE(ht.CodigoPostalFiscal.SetText("28001"));
    ASSERT_TRUE(ht.PoblacionFiscal.SetText("Madrid"));
    ASSERT_TRUE(ht.ProvinciaFiscal.SetText("Madrid"));
    doc.FHABITACION = 101;
    doc.FPERSONAS = 24;
    doc.FTIPO = '3';
    doc.FPDF = 1;
    doc.FFA_RECORD = Invoice(2600001, 'C', Day(14, 12, 2026), 11000, 1001);
    doc.FNUMERO = 2600001;
    doc.FTOTAL_BASE = 10000;
    doc.FTOTAL_IVA = 1000;
    LINEA_RECORD l{};
    ASSERT_TRUE(l.Concepto.SetText("Grupo"));
    l.Cantidad = 1;
    l.Importe = 10000;
    const std::string pdf = (DataDir() / "grupo.pdf").string();
    {
        TQPRinter engine;
        engine.SetPdfFile(pdf);
        ASSERT_EQ(ImprimirDocumento(doc, engine, {l}), 0);
    }
    const std::vector<std::string> lines = PdfLines(pdf);
    SCOPED_TRACE(::testing::PrintToString(lines));
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Playa Sol SL");
    EXPECT_EQ(lines[1], "Calle Mayor 1 Factura 2600001C");
    EXPECT_EQ(lines[2], "28001 Madrid Fecha");
    EXPECT_EQ(lines[3], "Madrid 14-12-26");
    EXPECT_EQ(lines[4], "B12345678");
    EXPECT_THAT(lines, ::testing::Contains("Entrada Salida Pers."));
    EXPECT_THAT(lines, ::testing::Contains("14-12-26 22-12-26 24"));
    EXPECT_THAT(lines, ::testing::Contains("101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112"));
}
