// TRunSummary: what an unattended run (the credit invoicing, the owners' bookings, the settlements,
// the entry generation) tells at its end, in one window instead of a box per item: its lines under
// headings, each line written to the debug log once, when it is added. Any thread may add; the
// window layer shows it (ShowRunSummary).
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TThreadDbReporter;

struct TRunSummaryGroup {
    std::string Heading;  // empty: the run's own lines, shown first
    std::vector<std::string> Lines;
};

class TRunSummary {
public:
    explicit TRunSummary(std::string caption);
    TRunSummary(const TRunSummary&) = delete;
    TRunSummary& operator=(const TRunSummary&) = delete;

    const std::string& Caption() const { return caption_; }
    // A line under `heading` (headings keep the order of their first line, the run's own lines
    // come first), its line breaks made blanks; the line goes to the debug log as it is added.
    void Add(const std::string& heading, const std::string& text);
    std::vector<TRunSummaryGroup> Groups() const;
    bool Empty() const;
    // As shown: the run's own lines, then each heading with its lines indented below it.
    std::vector<std::string> ShownLines() const;

private:
    std::string caption_;
    mutable std::mutex mutex_;
    std::vector<TRunSummaryGroup> groups_;
};

// While it lives, the calling thread's messages (DbReport's Message kind) become lines of the
// summary under `heading` instead of boxes: written to the debug log once, by the summary, and
// shown with it at the run's end. Debug lines pass on as before.
class TRunSummaryReports {
public:
    TRunSummaryReports(TRunSummary& summary, std::string heading);
    ~TRunSummaryReports();
    TRunSummaryReports(const TRunSummaryReports&) = delete;
    TRunSummaryReports& operator=(const TRunSummaryReports&) = delete;

private:
    std::unique_ptr<TThreadDbReporter> redirect_;
};
