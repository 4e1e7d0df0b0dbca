// TBarChart: bar and line statistics graphs drawn over TCanvas. Every call may come from a worker
// thread; between BeginUpdate and EndUpdate nothing is redrawn.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/tcontrol.h"

enum class TSeriesKind { Bar, Line };

class TBarChart : public TControl {
public:
    explicit TBarChart(TComponent* owner);
    ~TBarChart() override;

    bool VAxisGrid() const;
    void SetVAxisGrid(bool on);  // horizontal lines at the value-axis steps
    bool HAxisGrid() const;
    void SetHAxisGrid(bool on);  // vertical lines between the categories
    int Style() const;
    void SetStyle(int style);  // 0 plain bars, 1 shaded
    bool View3D() const;
    void SetView3D(bool on);
    int PercentBarWidth() const;
    void SetPercentBarWidth(int percent);  // share of a category's width the bars take
    double ForcedMaxValue() const;
    void SetForcedMaxValue(double v);  // top of the value axis; 0: from the values
    bool ShowLegend() const;
    void SetShowLegend(bool on);

    void BeginUpdate();
    void EndUpdate();
    int AddSeries(const std::string& title, bool showTitle = true, TSeriesKind kind = TSeriesKind::Bar);
    void SetSeriesColor(int series, TColor c);
    void SetShowMarks(int series, bool on);  // value marks above the bars
    void AddValue(int series, double value, const std::string& label, TColor fill = clNone, TColor outline = clBlack);
    void Clear();

    int SeriesCount() const;
    int ValueCount(int series) const;
    double Value(int series, int i) const;
    std::string SeriesTitle(int series) const;
    TRect PlotRect() const;  // where the bars are drawn, y-up
    // The rectangle of one bar, y-up (empty for a line series or a missing value).
    TRect BarRect(int series, int i) const;

    void Redraw(TCanvas& canvas, const TRect& rect) override;

    struct Data;

private:
    void Changed();
    std::unique_ptr<Data> c_;
};
