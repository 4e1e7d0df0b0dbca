// The statistics chart: filled from a worker inside an update lock, bars drawn where they belong.
#include <gtest/gtest.h>

#include <thread>

#include "libraries/testkit/tempdatafolder.h"
#include "platform/classlib/tbarchart.h"
#include "platform/classlib/tcanvas.h"
#include "platform/classlib/tform.h"

// Fills a chart from a worker thread, then checks it on the main thread, first through the chart's
// own counts and rectangles and then on pixels of the image it saves. The bar's rectangle says
// where to look in the picture, so data, layout and drawing have to agree.
TEST(TBarChart, AWorkerFillsTheChartAndTheBarsShowInTheirColours)
{
    TempDataFolder dir;
    auto form = CreateUnique<TForm>(nullptr);
    form->SetBounds(0, 0, 420, 260);
    auto* chart = Create<TBarChart>(form.get());
    chart->SetParent(form.get());
    chart->SetBounds(0, 0, 420, 260);
    chart->SetForcedMaxValue(100);
    chart->SetView3D(false);
    chart->SetStyle(0);
    form->Show();
    // The main thread is blocked in join meanwhile, so no call in here may wait for the main
    // thread to answer.
    std::thread([chart] {
        chart->BeginUpdate();
        const int s = chart->AddSeries("Enero 2004");
        chart->SetSeriesColor(s, clBlue);
        chart->SetShowMarks(s, false);
        for (int day = 1; day <= 31; ++day) chart->AddValue(s, day * 3, std::to_string(day));
        const int l = chart->AddSeries("Año 2003", true, TSeriesKind::Line);
        chart->AddValue(l, 50, "1", clRed);
        chart->EndUpdate();
    }).join();
    EXPECT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(chart->ValueCount(0), 31);
    // Day 31 is at index 30 and holds 31 * 3 = 93.
    EXPECT_EQ(chart->Value(0, 30), 93);
    const TRect plot = chart->PlotRect();
    const TRect last = chart->BarRect(0, 30);
    EXPECT_EQ(last.Bottom, plot.Bottom);
    EXPECT_NEAR(last.Top - plot.Bottom, plot.Height() * 0.93, 1.0);  // 93 of a forced top of 100
    const std::string path = dir.File("grafico.png").string();
    ASSERT_TRUE(chart->SaveImage(path));
    if (const char* keep = std::getenv("PRAVELDOMO_KEEP_IMAGES")) chart->SaveImage(std::string(keep) + "/grafico.png");
    TBitmap img;
    ASSERT_TRUE(img.LoadFromFile(path));
    EXPECT_EQ(img.Pixel((last.Left + last.Right) / 2, (last.Bottom + last.Top) / 2), clBlue);
    // Two pixels below the bar's top but just past its right edge; day 31 is the last bar, so no
    // neighbour colours this spot.
    EXPECT_EQ(img.Pixel(last.Right + 1, last.Top - 2), clWhite);  // beside the bar
}
