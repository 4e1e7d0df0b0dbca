// TRunSummary and TRunSummaryReports.
#include "frontoffice/client/runsummary.h"

#include <algorithm>
#include <utility>

#include "frontoffice/client/dbreport.h"

TRunSummary::TRunSummary(std::string caption) : caption_(std::move(caption)) {}

namespace {

// A message's line breaks as blanks: one line of the window and of the debug log.
std::string OneLine(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // CR LF gives a single blank, because the LF finds the blank left by the CR; breaks at the
        // start vanish: "\r\nA\r\nB" becomes "A B".
        const bool salto = c == '\r' || c == '\n';
        if (!salto) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

}  // namespace

void TRunSummary::Add(const std::string& heading, const std::string& text)
{
    const std::string line = OneLine(text);
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(groups_.begin(), groups_.end(), [&](const TRunSummaryGroup& g) { return g.Heading == heading; });
        if (it == groups_.end()) {
            // The run's own lines stay in front of every heading.
            it = heading.empty() ? groups_.insert(groups_.begin(), TRunSummaryGroup{})
                                 : groups_.insert(groups_.end(), {heading, {}});
        }
        it->Lines.push_back(line);
    }
    // Reported once the mutex is released, so logging holds up no other thread's Add, and as
    // DebugLog, which TRunSummaryReports passes on instead of adding the line again.
    DbReport(DbReportKind::DebugLog, heading.empty() ? line : heading + ": " + line);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on adding.
std::vector<TRunSummaryGroup> TRunSummary::Groups() const
{
    std::lock_guard lock(mutex_);
    return groups_;
}

bool TRunSummary::Empty() const
{
    std::lock_guard lock(mutex_);
    // Add creates a group only together with its first line, so no groups means no lines.
    return groups_.empty();
}

std::vector<std::string> TRunSummary::ShownLines() const
{
    std::vector<std::string> out;
    // Groups() locks mutex_ itself, so the lock must not be held here.
    for (const TRunSummaryGroup& g : Groups()) {
        if (!g.Heading.empty()) out.push_back(g.Heading);
        for (const std::string& l : g.Lines) out.push_back(g.Heading.empty() ? l : "    " + l);
    }
    return out;
}

// The summary is captured by reference and must outlive this object.
TRunSummaryReports::TRunSummaryReports(TRunSummary& summary, std::string heading)
    : redirect_(std::make_unique<TThreadDbReporter>(
          [&summary, heading = std::move(heading)](DbReportKind kind, const std::string& text) {
              if (kind == DbReportKind::Message) summary.Add(heading, text);
              else DbReport(kind, text);  // on outward
          }))
{}

// Defined here because unique_ptr needs the complete TThreadDbReporter, which the header only
// declares.
TRunSummaryReports::~TRunSummaryReports() = default;
