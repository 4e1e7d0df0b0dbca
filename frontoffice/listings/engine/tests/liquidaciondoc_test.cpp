// The owner's settlement document on its layout: header, apartment, charge and payment lines and
// the footer totals at their places, pages by the layout's detail lines, the period of the
// settlement's year, elements outside the page; the background on every printed page, missing
// or outside the local data folder; the layout of document type 1.
#include "frontoffice/listings/engine/liquidaciondoc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

template <typename R> void LiqAdd(const char* index, R rec)
{
    rec.Estado = ' ';
    TDbIndex& ix = DbCatalog().Index(index);
    ix.Clear();
    ix.Rec<R>() = rec;
    ASSERT_TRUE(ix.Add()) << index;
}

// The text of a page line from a column on, for 'width' characters.
std::string LiqAt(const std::vector<std::string>& page, int line, int column, size_t width)
{
    if (line < 1 || static_cast<size_t>(line) > page.size()) return {};
    const std::string& text = page[static_cast<size_t>(line - 1)];
    const auto from = static_cast<size_t>(column - 1);
    return from < text.size() ? text.substr(from, width) : std::string();
}

class TLiquidacionDocTest : public ListingTest {
protected:
    // Owner 500 with apartments 11 (three charges) and 12 settled on 14-03-2025, period 5; a
    // collection, a payment of 0 and a payment; records of other owners and dates around them.
    void SetUp() override
    {
        ListingTest::SetUp();
        CL_RECORD cl = Client(500, "García", "Juan");
        ASSERT_TRUE(cl.Apellido2.SetText("López"));
        ASSERT_TRUE(cl.Direccion.SetText("Calle Luna 3"));
        ASSERT_NE(Add(cl), 0);
        lq_.Fecha = Day(14, 3, 2025);
        lq_.Periodo = 5;
        lq_.Propietario = 500;
        Apartamento(500, 11, lq_.Fecha, 30000, 100000, 20, 20000, 50000);
        Apartamento(500, 12, lq_.Fecha, 0, 50000, 20, 10000, 40000);
        Apartamento(501, 13, lq_.Fecha, 1, 1, 1, 1, 1);
        Apartamento(500, 14, Day(28, 2, 2025), 1, 1, 1, 1, 1);
        Cargo(11, lq_.Fecha, 1, 10000, "Limpieza");
        Cargo(11, lq_.Fecha, 2, 15000, "Luz");
        Cargo(11, lq_.Fecha, 3, 5000, "Agua");
        Cargo(11, Day(28, 2, 2025), 1, 99, "Otro mes");
        Pago(500, Day(2, 3, 2025), 5, 20000);
        Pago(500, Day(3, 3, 2025), 5, 0);
        Pago(500, Day(4, 3, 2025), 5, -5000);
        Pago(500, Day(4, 3, 2025), 4, 777);  // another period

        fp_.Numero = 2;
        fp_.TipoDocumento = kDocumentoLiquidacion;
        fp_.LineasCabecera = 4;
        fp_.SaltoInicial = 1;
        fp_.LineasDetalle = 3;
        int n = 0;
        const auto put = [this, &n](int kind, int line, int column) {
            fp_.Colocaciones[n++] = {static_cast<uint8_t>(kind), static_cast<uint8_t>(line), static_cast<uint8_t>(column)};
        };
        put(2, 2, 1);
        put(3, 2, 10);
        put(9, 3, 10);
        put(10, 3, 30);
        put(11, 3, 45);
        put(1, 130, 1);  // below the page: left out
        put(4, 4, 250);  // cut at the line's end
        put(21, 0, 1);
        put(22, 0, 10);
        put(27, 0, 25);
        put(26, 0, 40);
        put(51, 40, 10);
        put(55, 40, 30);
        put(56, 41, 30);
    }

    static void Apartamento(int32_t owner, int32_t apt, uint16_t fecha, int32_t cargos, int32_t ingresos, int32_t pct,
                            int32_t comision, int32_t total)
    {
        QH_RECORD qh{};
        qh.Fecha = fecha;
        qh.Apartamento = apt;
        qh.Propietario = owner;
        qh.Cargos = cargos;
        qh.Ingresos = ingresos;
        qh.PorcentajeComision = pct;
        qh.Comision = comision;
        qh.Total = total;
        LiqAdd("QHCLFE", qh);
    }
    static void Cargo(int32_t apt, uint16_t fecha, int32_t tipo, int32_t importe, const char* concepto)
    {
        QC_RECORD qc{};
        qc.Fecha = fecha;
        qc.Apartamento = apt;
        qc.TipoCargo = tipo;
        qc.Importe = importe;
        ASSERT_TRUE(qc.Descripcion.SetText(concepto));
        LiqAdd("QCHDFE", qc);
    }
    void Pago(int32_t owner, uint16_t fecha, int32_t periodo, int32_t importe) const
    {
        LP_RECORD lp{};
        lp.Fecha = fecha;
        lp.Propietario = owner;
        lp.FechaLiquidacion = lq_.Fecha;
        lp.Periodo = periodo;
        lp.Importe = importe;
        LiqAdd("LPCLPR", lp);
    }

    // The document on a recorder; the backgrounds loaded and the messages given.
    std::vector<std::vector<std::string>> Run(bool preview = false)
    {
        TPageRecorder recorder(125);
        TLiquidacionDoc doc(recorder);
        doc.Setup.Preview = preview;
        doc.OnFondo = [this](const std::string& path) {
            fondos_.push_back(path);
            return 0;
        };
        doc.OnAviso = [this](const std::string& text) { avisos_.push_back(text); };
        EXPECT_EQ(doc.Print(fp_, lq_), 0);
        EXPECT_TRUE(recorder.Ended());
        return recorder.Pages();
    }

    LQ_RECORD lq_{};
    FP_RECORD fp_{};
    std::vector<std::string> fondos_;
    std::vector<std::string> avisos_;
};

TEST_F(TLiquidacionDocTest, ApartmentsChargesAndPaymentsGoToTheirPlacesWithTheHeaderOnEveryPage)
{
    const auto pages = Run();
    // Three detail lines a page: apartment 11, two charges | the third charge, apartment 12, the
    // empty line, the collection | the two payments and the footer.
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages) {
        EXPECT_EQ(LiqAt(page, 2, 1, 5), "500  ");
        EXPECT_EQ(LiqAt(page, 2, 10, 40), "García López, Juan");
        EXPECT_EQ(LiqAt(page, 3, 10, 6), "5/2025");
        EXPECT_EQ(LiqAt(page, 3, 30, 8), "01-03-25");  // the settlement's year, not today's
        EXPECT_EQ(LiqAt(page, 3, 45, 8), "14-03-25");
        EXPECT_EQ(LiqAt(page, 4, 250, 10), "Calle");
        EXPECT_EQ(page.size() >= 1 ? page[0] : "", "");
        EXPECT_EQ(page[4], "");  // the initial skip and header lines end at line 5
    }
    const auto detail = [&](size_t p, int line) {
        return LiqAt(pages[p], line, 1, 5) + "|" + LiqAt(pages[p], line, 10, 12) + "|" + LiqAt(pages[p], line, 25, 14) + "|" +
               LiqAt(pages[p], line, 40, 12);
    };
    EXPECT_EQ(detail(0, 6), "11   |      300,00|              |      500,00");
    EXPECT_EQ(detail(0, 7), "     |      100,00|Limpieza|");
    EXPECT_EQ(detail(0, 8), "     |      150,00|Luz|");
    EXPECT_EQ(pages[0].size(), 8u);
    EXPECT_EQ(detail(1, 6), "     |       50,00|Agua|");
    EXPECT_EQ(detail(1, 7), "12   |        0,00|              |      400,00");
    EXPECT_EQ(pages[1][7], "");
    EXPECT_EQ(detail(1, 9), "     |      200,00|Cobro 02-03-25|");
    EXPECT_EQ(detail(2, 6), "     |        0,00|Pago 03-03-25|");
    EXPECT_EQ(detail(2, 7), "     |      -50,00|Pago 04-03-25|");
    EXPECT_EQ(LiqAt(pages[2], 40, 10, 12), "      300,00");
    EXPECT_EQ(LiqAt(pages[2], 40, 30, 12), "      150,00");
    EXPECT_EQ(LiqAt(pages[2], 41, 30, 12), "      750,00");
    EXPECT_THAT(fondos_, IsEmpty());  // the layout names no background
}

TEST_F(TLiquidacionDocTest, ALayoutOfMoreThan99DetailLinesStartsItsFirstPageWithTheHeader)
{
    fp_.LineasDetalle = 120;
    const auto pages = Run();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(LiqAt(pages[0], 2, 10, 40), "García López, Juan");
    EXPECT_EQ(LiqAt(pages[0], 6, 1, 5), "11   ");
    EXPECT_EQ(LiqAt(pages[0], 40, 10, 12), "      300,00");
}

TEST_F(TLiquidacionDocTest, TheBackgroundIsLoadedOnEveryPrintedPageAndAMissingOneIsToldPerPage)
{
    const std::filesystem::path fondo = LayoutBackgroundPath("fondo.png");
    std::filesystem::create_directories(fondo.parent_path());
    std::ofstream(fondo) << "png";
    // A file outside the local data folder that a stored name could reach.
    const std::filesystem::path fuera = DataFolder() / "secreto.png";
    std::ofstream(fuera) << "png";
    struct Caso {
        const char* name;
        const char* fondo;
        bool preview;
        size_t loaded;
        std::vector<std::string> told;
    };
    const std::string missing = "Imagen " + LayoutBackgroundPath("falta.png").string() + " no encontrado";
    const std::string folder = "Imagen ../secreto.png no encontrado";
    const std::string sub = "Imagen sub/fondo.png no encontrado";
    const Caso casos[] = {
        {"on the printer, every page", "fondo.png", false, 3, {}},
        {"in the preview, never", "fondo.png", true, 0, {}},
        {"missing, told on every page", "falta.png", false, 0, {missing, missing, missing}},
        {"out of the folder, never opened", "../secreto.png", false, 0, {folder, folder, folder}},
        {"a folder separator, never opened", "sub/fondo.png", false, 0, {sub, sub, sub}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        fondos_.clear();
        avisos_.clear();
        ASSERT_TRUE(fp_.Fondo.SetText(c.fondo));
        const auto pages = Run(c.preview);
        EXPECT_EQ(pages.size(), 3u);
        EXPECT_EQ(fondos_.size(), c.loaded);
        for (const std::string& f : fondos_) EXPECT_EQ(f, fondo.string());
        EXPECT_EQ(avisos_, c.told);
    }
}

TEST_F(TLiquidacionDocTest, OnlyALayoutOfDocumentType1IsUsed)
{
    FP_RECORD formato{};
    EXPECT_FALSE(BuscarFormatoLiquidacion(formato));
    FP_RECORD otro = fp_;
    otro.Numero = 1;
    otro.TipoDocumento = 2;
    StoreTableRecord("FORMPAG", otro);
    EXPECT_FALSE(BuscarFormatoLiquidacion(formato));
    StoreTableRecord("FORMPAG", fp_);
    ASSERT_TRUE(BuscarFormatoLiquidacion(formato));
    EXPECT_EQ(+formato.Numero, 2u);
}

}  // namespace

// Each read failing in turn (the owner, the apartments, their charges, the payments): the document
// is never ended with lines missing; it is cancelled and the read's failure handed back.
TEST_F(TLiquidacionDocTest, AFailedReadCancelsTheDocument)
{
    FailNthRead(0);
    (void)Run();
    const int lecturas = ReadsSinceFailNthRead();
    ASSERT_GT(lecturas, 3);
    for (int n = 1; n <= lecturas; ++n) {
        SCOPED_TRACE(n);
        TPageRecorder recorder(125);
        TLiquidacionDoc doc(recorder);
        doc.OnFondo = [](const std::string&) { return 0; };
        FailNthRead(n);
        EXPECT_EQ(doc.Print(fp_, lq_), 9020);
        FailNthRead(0);
        EXPECT_TRUE(doc.LecturaFallida());
        EXPECT_TRUE(!recorder.Begun() || recorder.Cancelled());
    }
}
