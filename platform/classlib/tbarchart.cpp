// TBarChart: series data under a mutex, drawn on the main thread.
#include "platform/classlib/tbarchart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "platform/classlib/classlib_p.h"
#include "platform/classlib/tapplication.h"
#include "platform/classlib/tcanvas.h"

// Keeps bar and line series with their display options and turns them into a picture. Mutators
// change the data under one mutex, release it and then call Changed, which asks for a repaint
// unless an update block is open. Redraw holds the same mutex for the whole picture and derives a
// fresh Layout from the data, so no geometry is cached. BarRect goes through the same LayoutOf and
// BarOf helpers, which makes its answer match the drawn bar. Series are addressed by their index
// in the vector, which AddSeries returns and Clear invalidates.
struct TBarChart::Data {
    struct Point {
        double value;
        std::string label;
        TColor fill, outline;
    };
    struct Series {
        std::string title;
        bool showTitle = true;
        TSeriesKind kind = TSeriesKind::Bar;
        TColor color = clBlue;
        bool marks = true;
        std::vector<Point> points;
    };
    mutable std::mutex mutex;
    std::vector<Series> series;
    bool vGrid = true, hGrid = true, view3D = true, legend = true;
    int style = 1, percent = 30, updating = 0;
    double forcedMax = 0;
};

namespace {

constexpr int kLeft = 48, kBottom = 22, kTop = 24, kRight = 10, kDepth = 6;

TWidgetMaker ChartMaker()
{
    TWidgetMaker m;
    m.make = [](TControl* c) -> QWidget* { return new Routed<QWidget>(c); };
    m.customPaint = true;
    return m;
}

std::string Number(double v)
{
    // Whole numbers print without decimals and others with one: 3 gives "3", 1.6 gives "1.6". The
    // tolerance of 1e-9 keeps rounding noise in an axis step such as 3.0000000000001 from printing
    // as "3.0".
    char buf[32];
    std::snprintf(buf, sizeof buf, std::fabs(v - std::round(v)) < 1e-9 ? "%.0f" : "%.1f", v);
    return buf;
}

TColor Darker(TColor c)
{
    // Splits the resolved colour into three bytes and scales each to two thirds in integer
    // arithmetic, so 255 becomes 170 and 192 becomes 128. All three are treated alike, so their
    // order does not matter here.
    const TColor rgb = ColorToRGB(c);
    return (((rgb >> 16) & 0xFF) * 2 / 3) << 16 | (((rgb >> 8) & 0xFF) * 2 / 3) << 8 | ((rgb & 0xFF) * 2 / 3);
}

}  // namespace

TBarChart::TBarChart(TComponent* owner) : TControl(owner, ChartMaker()), c_(std::make_unique<Data>())
{
    SetColor(clWhite);
    SetBounds(0, 0, 400, 250);
}

// Defined here, not in the header, because unique_ptr needs the complete Data type to delete it.
TBarChart::~TBarChart() = default;

// Generates a getter and a setter for one Data field. The setter's inner block ends before
// Changed, which locks the same non-recursive mutex; calling it with the lock still held would
// deadlock.
#define CHART_FLAG(Get, Set, field, type)                                                                                        \
    type TBarChart::Get() const                                                                                                  \
    {                                                                                                                            \
        std::lock_guard lock(c_->mutex);                                                                                         \
        return c_->field;                                                                                                        \
    }                                                                                                                            \
    void TBarChart::Set(type v)                                                                                                  \
    {                                                                                                                            \
        {                                                                                                                        \
            std::lock_guard lock(c_->mutex);                                                                                     \
            c_->field = v;                                                                                                       \
        }                                                                                                                        \
        Changed();                                                                                                               \
    }
// Values are stored as given and limited where they are used: BarOf clamps percent to 5..100,
// LayoutOf ignores a forcedMax that is not above 0, and Redraw shades bars when style is exactly
// 1.
CHART_FLAG(VAxisGrid, SetVAxisGrid, vGrid, bool)
CHART_FLAG(HAxisGrid, SetHAxisGrid, hGrid, bool)
CHART_FLAG(Style, SetStyle, style, int)
CHART_FLAG(View3D, SetView3D, view3D, bool)
CHART_FLAG(PercentBarWidth, SetPercentBarWidth, percent, int)
CHART_FLAG(ForcedMaxValue, SetForcedMaxValue, forcedMax, double)
CHART_FLAG(ShowLegend, SetShowLegend, legend, bool)
#undef CHART_FLAG

void TBarChart::Changed()
{
    {
        // The caller must not hold the mutex. The lock covers just the counter and is gone before
        // the widget is touched.
        std::lock_guard lock(c_->mutex);
        if (c_->updating > 0) return;
    }
    // The posted call carries this QPointer and not the chart, so it stays valid if the chart is
    // destroyed before the main thread gets to it.
    QPointer<QWidget> w = d_->w;
    // QWidget::update belongs to the GUI thread, so a worker posts the request. It merely
    // schedules a paint, and several requests can merge into one.
    if (IsMainThread()) w->update();
    else
        PostToMainThread([w] {
            // The widget may have been deleted while the call was queued; the QPointer is then
            // null.
            if (w) w->update();
        });
}

void TBarChart::BeginUpdate()
{
    std::lock_guard lock(c_->mutex);
    // A counter and not a flag, so blocks can nest: after two BeginUpdate calls the first
    // EndUpdate leaves 1 and the repaint waits for the second.
    ++c_->updating;
}

void TBarChart::EndUpdate()
{
    {
        std::lock_guard lock(c_->mutex);
        // A surplus EndUpdate stops at zero; a negative count would swallow the next BeginUpdate.
        if (c_->updating > 0) --c_->updating;
    }
    Changed();
}

int TBarChart::AddSeries(const std::string& title, bool showTitle, TSeriesKind kind)
{
    int index;
    {
        std::lock_guard lock(c_->mutex);
        Data::Series s;
        s.title = title;
        s.showTitle = showTitle;
        s.kind = kind;
        c_->series.push_back(s);
        // Read under the same lock as the push_back, so a series added by another thread cannot
        // shift the result.
        index = static_cast<int>(c_->series.size()) - 1;
    }
    Changed();
    return index;
}

void TBarChart::SetSeriesColor(int series, TColor c)
{
    {
        std::lock_guard lock(c_->mutex);
        // An unknown index leaves the whole method, so nothing changes and no repaint is
        // requested.
        if (series < 0 || series >= static_cast<int>(c_->series.size())) return;
        c_->series[series].color = c;
    }
    Changed();
}

void TBarChart::SetShowMarks(int series, bool on)
{
    {
        std::lock_guard lock(c_->mutex);
        if (series < 0 || series >= static_cast<int>(c_->series.size())) return;
        c_->series[series].marks = on;
    }
    Changed();
}

void TBarChart::AddValue(int series, double value, const std::string& label, TColor fill, TColor outline)
{
    {
        std::lock_guard lock(c_->mutex);
        if (series < 0 || series >= static_cast<int>(c_->series.size())) return;
        // The fill is stored unresolved: clNone is replaced by the series colour at drawing time,
        // so a later SetSeriesColor still affects this point.
        c_->series[series].points.push_back({value, label, fill, outline});
    }
    Changed();
}

void TBarChart::Clear()
{
    {
        std::lock_guard lock(c_->mutex);
        // Drops the series themselves along with their points, so new ones must be added before
        // AddValue has an effect again. The display options and the update counter stay.
        c_->series.clear();
    }
    Changed();
}

int TBarChart::SeriesCount() const
{
    std::lock_guard lock(c_->mutex);
    return static_cast<int>(c_->series.size());
}

int TBarChart::ValueCount(int series) const
{
    std::lock_guard lock(c_->mutex);
    return series >= 0 && series < static_cast<int>(c_->series.size()) ? static_cast<int>(c_->series[series].points.size()) : 0;
}

double TBarChart::Value(int series, int i) const
{
    std::lock_guard lock(c_->mutex);
    // Unlike ValueCount, which answers 0 for an unknown series, at() throws std::out_of_range for
    // a bad index; a negative one converts to a huge unsigned value and throws too.
    const auto& p = c_->series.at(series).points;
    return p.at(i).value;
}

std::string TBarChart::SeriesTitle(int series) const
{
    std::lock_guard lock(c_->mutex);
    return c_->series.at(series).title;
}

// Margins leave room for axis labels, legend and the 3D offset. At the initial 400 x 250 this is
// left 48, bottom 22, right 384, top 220. It takes no lock, so it can be called while the mutex is
// held.
TRect TBarChart::PlotRect() const { return {kLeft, kBottom, Width() - kRight - kDepth, Height() - kTop - kDepth}; }

namespace {

// Scale and counts for one picture. LayoutOf keeps top above zero, which YOf relies on when
// dividing by it.
struct Layout {
    TRect plot;
    double top = 1;
    int categories = 0;
    int bars = 0;  // bar series
};

// The caller holds the mutex. Line series count towards the categories and the maximum as well, so
// both kinds share one scale. Values 3 and 8 give a top of 8; with no positive value the top is 1.
Layout LayoutOf(const TBarChart::Data& c, const TRect& plot)
{
    Layout l;
    l.plot = plot;
    double maxValue = 0;
    for (const auto& s : c.series) {
        l.categories = std::max(l.categories, static_cast<int>(s.points.size()));
        if (s.kind == TSeriesKind::Bar) ++l.bars;
        for (const auto& p : s.points) maxValue = std::max(maxValue, p.value);
    }
    l.top = c.forcedMax > 0 ? c.forcedMax : (maxValue > 0 ? maxValue : 1);
    return l;
}

int YOf(const Layout& l, double v)
{
    // Clamping keeps out-of-range values inside the plot: with bottom 22, height 198 and top 100,
    // a value of 50 lands at 121, 150 at 220 and -5 at 22.
    const double f = std::clamp(v / l.top, 0.0, 1.0);
    return l.plot.Bottom + static_cast<int>(std::lround(f * l.plot.Height()));
}

// The caller holds the mutex and passes valid indices, since series and points are indexed
// unchecked. Line series yield an empty rectangle.
TRect BarOf(const TBarChart::Data& c, const Layout& l, int series, int i)
{
    if (l.categories == 0 || c.series[series].kind != TSeriesKind::Bar) return {};
    int slot = 0;  // position among the bar series
    for (int s = 0; s < series; ++s)
        if (c.series[s].kind == TSeriesKind::Bar) ++slot;
    const double cat = static_cast<double>(l.plot.Width()) / l.categories;
    const int bars = std::max(1, l.bars);
    // The percentage applies to each bar, and the group is capped at 90% of the category. A plot
    // 336 wide with 4 categories gives 84 each; two bar series at 30% make a group of 50.4 and
    // bars of 25.2, while four would want 100.8 and are cut to 75.6.
    const double group = std::min(cat * std::clamp(c.percent, 5, 100) / 100.0 * bars, cat * 0.9);
    const double barW = std::max(1.0, group / bars);
    // Centres the group in its category. In that two-series example the first bar starts at 48 +
    // 16.8 = 64.8 and the second at 90.
    const double start = l.plot.Left + cat * i + (cat - barW * bars) / 2 + barW * slot;
    const int left = static_cast<int>(std::lround(start));
    // Both edges are rounded from the unrounded position, so neighbours meet without gaps: 65 to
    // 90, then 90 to 115. A bar is at least one pixel wide.
    return {left, l.plot.Bottom, std::max(left + 1, static_cast<int>(std::lround(start + barW))),
            YOf(l, c.series[series].points[i].value)};
}

}  // namespace

TRect TBarChart::BarRect(int series, int i) const
{
    std::lock_guard lock(c_->mutex);
    // These checks are what lets BarOf index without its own.
    if (series < 0 || series >= static_cast<int>(c_->series.size())) return {};
    if (i < 0 || i >= static_cast<int>(c_->series[series].points.size())) return {};
    return BarOf(*c_, LayoutOf(*c_, PlotRect()), series, i);
}

void TBarChart::Redraw(TCanvas& canvas, const TRect&)
{
    // Held to the end, so workers changing data wait for the picture. Inside, use BarOf and
    // LayoutOf on the data; the public getters would lock again and deadlock.
    std::lock_guard lock(c_->mutex);
    const Layout l = LayoutOf(*c_, PlotRect());
    const TRect& p = l.plot;
    canvas.SetBrushColor(Color());
    canvas.FillRect(ClientRect());
    // Value axis with five steps.
    canvas.Font().SetColor(clBlack);
    for (int k = 0; k <= 5; ++k) {
        // A top of 8 labels the steps 0, 1.6, 3.2, 4.8, 6.4 and 8. Step 0 gets no grid line
        // because the category axis is drawn there.
        const double v = l.top * k / 5;
        const int y = YOf(l, v);
        canvas.SetPenColor(clSilver);
        if (c_->vGrid && k > 0) canvas.Line(p.Left, y, p.Right, y);
        const std::string t = Number(v);
        canvas.TextOut(p.Left - 4 - canvas.TextWidth(t), y - canvas.TextHeight(t) / 2, t);
    }
    // Without categories the division is skipped, and the loop below does not run.
    const double cat = l.categories ? static_cast<double>(p.Width()) / l.categories : p.Width();
    for (int i = 0; i < l.categories; ++i) {
        const int x = p.Left + static_cast<int>(cat * i);
        canvas.SetPenColor(clSilver);
        if (c_->hGrid && i > 0) canvas.Line(x, p.Bottom, x, p.Top);
        for (const auto& s : c_->series)
            if (i < static_cast<int>(s.points.size())) {
                const std::string& label = s.points[i].label;
                canvas.TextOut(x + static_cast<int>(cat / 2) - canvas.TextWidth(label) / 2,
                               p.Bottom - 2 - canvas.TextHeight(label), label);
                // One label per category: the first series that has a point at i supplies it, and
                // later series are not asked.
                break;
            }
    }
    for (int s = 0; s < static_cast<int>(c_->series.size()); ++s) {
        const auto& ser = c_->series[s];
        TPoint last{};
        for (int i = 0; i < static_cast<int>(ser.points.size()); ++i) {
            const auto& pt = ser.points[i];
            const TColor fill = pt.fill != clNone ? pt.fill : ser.color;
            if (ser.kind == TSeriesKind::Line) {
                // Line points sit at the middle of their category, independent of the bar width.
                const TPoint at{p.Left + static_cast<int>(cat * i + cat / 2), YOf(l, pt.value)};
                canvas.SetPenColor(fill);
                if (i > 0) canvas.Line(last.X, last.Y, at.X, at.Y);
                canvas.SetBrushColor(fill);
                // A 5 x 5 marker centred on the point, as right and top are exclusive. It also
                // covers the end pixel that Line leaves out.
                canvas.FillRect({at.X - 2, at.Y - 2, at.X + 3, at.Y + 3});
                last = at;
                continue;
            }
            const TRect r = BarOf(*c_, l, s, i);
            if (r.Empty()) continue;
            if (c_->view3D) {  // the bar's side and top, drawn behind it
                canvas.SetBrushColor(Darker(fill));
                // Drawn before the front face, which then hides all but a strip kDepth wide at the
                // right and top.
                canvas.FillRect({r.Left + kDepth, r.Bottom + kDepth, r.Right + kDepth, r.Top + kDepth});
            }
            canvas.SetBrushColor(fill);
            canvas.FillRect(r);
            if (c_->style == 1 && r.Width() > 4) {  // shaded: a darker right third
                canvas.SetBrushColor(Darker(fill));
                canvas.FillRect({r.Right - r.Width() / 3, r.Bottom, r.Right, r.Top});
            }
            canvas.SetPenColor(pt.outline);
            canvas.FrameRect(r);
            if (ser.marks) {
                const std::string t = Number(pt.value);
                canvas.TextOut((r.Left + r.Right) / 2 - canvas.TextWidth(t) / 2, r.Top + 2, t);
            }
        }
    }
    // The axes come after the bars so that bar frames do not cover them.
    canvas.SetPenColor(clBlack);
    canvas.Line(p.Left, p.Bottom, p.Left, p.Top);
    canvas.Line(p.Left, p.Bottom, p.Right, p.Bottom);
    // Leaves the method, so anything drawn regardless of the legend must come before this.
    if (!c_->legend) return;
    int x = p.Left;
    for (const auto& s : c_->series) {
        if (!s.showTitle) continue;
        const int y = Height() - kTop + 6;
        canvas.SetBrushColor(s.color);
        canvas.FillRect({x, y, x + 10, y + 10});
        canvas.TextOut(x + 14, y - 1, s.title);
        // The advance is a 10-pixel swatch, a 4-pixel gap, the title and 10 pixels of space before
        // the next entry.
        x += 24 + canvas.TextWidth(s.title);
    }
}
