// The statistics graph menu headless: made by class name with its three graphs, "Tipo" swapping
// "Mes" for the year boxes without recreating them, the month box over FECHA's months, "Generar"
// putting the chart in place of the controls with the graph's data, "Salir" bringing them back,
// also while the thread still runs, and a PNG of each graph kind.
#include "frontoffice/listings/graphmenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/fecha.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/threadmanager.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/listings/listingclasses.h"
#include "frontoffice/testkit/boxlines.h"
#include "frontoffice/testkit/keepimage.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbarchart.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/testhelp.h"
#include "platform/classlib/tform.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class TGraphMenuTest : public ListingTest {
protected:
    void SetUp() override
    {
        ListingTest::SetUp();
        RegisterListingClasses();
        for (int32_t i = 1; i <= 8; ++i) {
            HD_RECORD hd{};
            hd.Numero = 100 + i;
            StoreTableRecord("HABDEF", hd);
        }
    }
    static void Ocupadas(uint16_t fecha, int16_t n)
    {
        OwnCursor fe("FEFE");
        fe->Clear();
        FE_RECORD& r = fe->Rec<FE_RECORD>();
        r.Estado = ' ';
        r.Fecha = fecha;
        r.Conceptos[0] = FeConcepto{1, n};
        ASSERT_TRUE(fe->Add());
    }
    // The menu as the statistics menu makes it: by class name, group 1 through the area interface.
    std::unique_ptr<TGraphMenu> Menu()
    {
        std::unique_ptr<TObject> object = ClassRegistry().Create("TGraphMenu");
        auto* menu = dynamic_cast<TGraphMenu*>(object.get());
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        object.release();
        std::unique_ptr<TGraphMenu> owned(menu);
        // On a shown window, as the statistics menu holds it.
        host_ = CreateUnique<TForm>(nullptr);
        host_->SetBounds(0, 0, 920, 620);
        owned->SetParent(host_.get());
        owned->SetBounds(0, 0, 900, 600);
        static_cast<TMenuArea&>(*owned).ShowGroup(1);
        host_->Show();
        testhelp::ProcessEvents();
        return owned;
    }
    static void Elegir(TGraphMenu& m, int boton) { testhelp::Click(*m.Buttons[static_cast<size_t>(boton)]); }
    std::unique_ptr<TForm> host_;  // outlives the menu
    // Waits until the graph's thread has ended and its result has been handled.
    static void Esperar(int threads)
    {
        ASSERT_TRUE(testhelp::ProcessEventsUntil([&] { return ThreadManager().Count() == threads; }));
        testhelp::ProcessEvents();
    }
};

}  // namespace

TEST_F(TGraphMenuTest, TheMenuOffersThreeGraphsAndTipoSwapsTheMonthForTheYears)
{
    Ocupadas(Day(3, 10, 2026), 1);
    Ocupadas(Day(20, 1, 2027), 1);
    auto m = Menu();
    ASSERT_NE(m, nullptr);
    std::vector<std::string> shown;
    for (TRadioButton* b : m->Buttons)
        if (b->Visible()) shown.push_back(b->Caption());
    EXPECT_THAT(shown, ElementsAre("Ocupación", "Producción", "Facturación"));
    testhelp::Click(*m->Generar);  // nothing chosen: ignored
    EXPECT_EQ(m->Panel(), nullptr);

    Elegir(*m, 0);
    EXPECT_EQ(m->Kind(), kGraficoOcupacion);
    ASSERT_NE(m->Tipo(), nullptr);
    EXPECT_THAT(Lines(*m->Tipo()), ElementsAre("Mensual", "Anual"));
    EXPECT_EQ(m->Tipo()->ItemIndex(), 0);
    EXPECT_THAT(Lines(*m->Mes()), ElementsAre("Octubre 2026", "Noviembre 2026", "Diciembre 2026", "Enero 2027"));
    EXPECT_EQ(m->Mes()->ItemIndex(), 2);  // the business date's month
    EXPECT_EQ(m->Mes()->GetMonth(), Day(1, 12, 2026));
    EXPECT_THAT(Lines(*m->DesdeAnyo()), ElementsAre("2026", "2027"));
    EXPECT_EQ(m->DesdeAnyo()->GetYear(), Day(1, 1, 2026));
    EXPECT_TRUE(m->Mes()->Visible());
    EXPECT_FALSE(m->DesdeAnyo()->Visible());
    EXPECT_FALSE(m->HastaAnyo()->Visible());

    TControl* const mes = m->Mes();
    TControl* const desde = m->DesdeAnyo();
    ASSERT_TRUE(testhelp::ChooseItem(*m->Tipo(), 1));  // "Anual"
    EXPECT_EQ(m->Mes(), mes);                          // not recreated
    EXPECT_EQ(m->DesdeAnyo(), desde);
    EXPECT_FALSE(m->Mes()->Visible());
    EXPECT_TRUE(m->DesdeAnyo()->Visible());
    EXPECT_TRUE(m->HastaAnyo()->Visible());
    EXPECT_TRUE(m->Captions[2]->Visible());
    EXPECT_EQ(m->Captions[2]->Caption(), "Desde año");
    ASSERT_TRUE(testhelp::ChooseItem(*m->Tipo(), 0));
    EXPECT_TRUE(m->Mes()->Visible());
    EXPECT_FALSE(m->HastaAnyo()->Visible());
}

TEST_F(TGraphMenuTest, WithoutFechaTheBoxesAreEmptyAndTheBusinessDatesMonthIsTaken)
{
    auto m = Menu();
    ASSERT_NE(m, nullptr);
    Elegir(*m, 0);
    EXPECT_THAT(Lines(*m->Mes()), IsEmpty());
    EXPECT_EQ(m->Mes()->GetMonth(), Day(1, 12, 2026));
    EXPECT_EQ(m->HastaAnyo()->GetYear(), Day(1, 1, 2026));
}

TEST_F(TGraphMenuTest, GenerarDrawsEachGraphsDataAndSalirBringsTheControlsBack)
{
    Ocupadas(Day(1, 12, 2026), 1);
    Ocupadas(Day(2, 12, 2026), 3);
    FA_RECORD fa = Invoice(2600001, 'C', Day(5, 12, 2026), 0);
    const int32_t bases[5] = {1000, 0, 234, 0, 0};
    std::memcpy(&fa.Base, bases, sizeof bases);
    ASSERT_NE(Add(fa), 0);
    auto m = Menu();
    ASSERT_NE(m, nullptr);
    struct Case {
        int boton;
        const char* imagen;
        std::vector<std::pair<int, double>> valores;  // (index, value) of the month's series
        double tope;
    };
    const Case cases[] = {
        {0, "graph_ocupacion", {{0, 12}, {1, 38}, {2, 0}}, 100},
        {1, "graph_produccion", {{0, 0}, {4, 0}}, 1},
        {2, "graph_facturacion", {{4, 1234}, {5, 0}}, 1250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imagen);
        Elegir(*m, c.boton);
        const int threads = ThreadManager().Count();
        testhelp::Click(*m->Generar);
        TOcupPanel* panel = m->Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(m->Generar->Visible());
        EXPECT_FALSE(m->Params->Visible());
        EXPECT_FALSE(m->Choice->Visible());
        Esperar(threads);
        TBarChart& chart = *panel->Chart;
        EXPECT_TRUE(chart.Visible());
        ASSERT_EQ(chart.SeriesCount(), 1);
        EXPECT_EQ(chart.SeriesTitle(0), "Diciembre 2026");
        EXPECT_EQ(chart.ValueCount(0), 31);
        for (auto [i, v] : c.valores) EXPECT_EQ(chart.Value(0, i), v) << i;
        EXPECT_EQ(chart.ForcedMaxValue(), c.tope);
        EXPECT_EQ(chart.Style(), 1);  // shaded bars without "Colores de gráficos continuos"
        EXPECT_TRUE(chart.View3D());  // 3-D without "Gráficos en 2 dimensiones"
        EXPECT_EQ(chart.PercentBarWidth(), 30);
        (void)KeepImage(*panel, c.imagen);
        testhelp::Click(*panel->Salir);
        EXPECT_EQ(m->Panel(), nullptr);
        EXPECT_TRUE(m->Generar->Visible());
        EXPECT_TRUE(m->Params->Visible());
        EXPECT_TRUE(m->Choice->Visible());
        testhelp::ProcessEvents();  // the panel left is freed
    }
    // Two years, and the chart's settings by the options.
    SetOpciones({112, 113});
    Elegir(*m, 0);
    ASSERT_TRUE(testhelp::ChooseItem(*m->Tipo(), 1));
    const int threads = ThreadManager().Count();
    testhelp::Click(*m->Generar);
    Esperar(threads);
    TBarChart& chart = *m->Panel()->Chart;
    ASSERT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(chart.SeriesTitle(0), "Año 2026");
    EXPECT_EQ(chart.ValueCount(0), 12);
    EXPECT_EQ(chart.Style(), 0);
    EXPECT_FALSE(chart.View3D());
    testhelp::Click(*m->Panel()->Salir);
    EXPECT_THAT(Messages(), IsEmpty());
}

// A read that fails while a graph is computed (the production graph's inside its own listing):
// no chart with figures missing, one message, and "Salir" brings the controls back.
TEST_F(TGraphMenuTest, AGraphWhoseReadFailedIsNotDrawnAndSaysSo)
{
    Ocupadas(Day(1, 12, 2026), 1);
    auto m = Menu();
    ASSERT_NE(m, nullptr);
    for (int boton : {0, 1, 2}) {
        SCOPED_TRACE(boton);
        ClearMessages();
        Elegir(*m, boton);
        const int threads = ThreadManager().Count();
        FailNthRead(1);
        testhelp::Click(*m->Generar);
        Esperar(threads);
        FailNthRead(0);
        TOcupPanel* panel = m->Panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->Chart->Visible());
        EXPECT_THAT(Messages(), testing::ElementsAre("No se han podido leer los datos del gráfico (error 9020)"));
        testhelp::Click(*panel->Salir);
        EXPECT_TRUE(m->Generar->Visible());
        testhelp::ProcessEvents();
    }
}

TEST_F(TGraphMenuTest, SalirWhileTheThreadRunsLeavesTheLateResultNothingToTouch)
{
    Ocupadas(Day(1, 12, 2026), 4);
    auto m = Menu();
    ASSERT_NE(m, nullptr);
    Elegir(*m, 1);
    const int threads = ThreadManager().Count();
    // "Generar" and "Salir" without events handled between them, so the result comes after "Salir".
    m->GenerarClick(nullptr);
    ASSERT_NE(m->Panel(), nullptr);
    EXPECT_THAT(ThreadManager().Captions(), testing::Contains("Producción"));  // listed while it computes
    m->Panel()->Salir->Click();  // before the thread's result can reach the main thread
    EXPECT_EQ(m->Panel(), nullptr);
    EXPECT_TRUE(m->Generar->Visible());
    Esperar(threads);
    EXPECT_EQ(m->Panel(), nullptr);
    // A new graph after it works as usual.
    Elegir(*m, 0);
    const int again = ThreadManager().Count();
    testhelp::Click(*m->Generar);
    Esperar(again);
    EXPECT_EQ(m->Panel()->Chart->Value(0, 0), 50);
    m.reset();  // the menu goes with its panel
    testhelp::ProcessEvents();
    EXPECT_THAT(Messages(), IsEmpty());
}
