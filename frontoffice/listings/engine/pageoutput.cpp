// The default page-output maker and the recording page output.
#include "frontoffice/listings/engine/pageoutput.h"

#include <mutex>

#include "frontoffice/listings/engine/utf32_p.h"

namespace {

// Holds the program-wide factory of page outputs and implements the output that keeps pages as
// text. The factory is replaced and copied under one mutex. The recorder stores a page as one
// newline-terminated text with a line count, and both PrintLine and PrintAt write through SetLine.
// Its countable operations go through Call, which can make them fail on request. BeginDoc has to
// come before any printing, since writes go to the last page in pages_.
std::mutex makerMutex;
// Built on first use, so installing a maker does not depend on the order of static initialisation.
// The reference may be used only while makerMutex is held.
TPageOutputMaker& Maker()
{
    static TPageOutputMaker maker;
    return maker;
}

// Hands every call on to a recorder the test owns.
class TForwardingOutput : public TPageOutput {
public:
    explicit TForwardingOutput(TPageRecorder& to) : to_(to) {}
    int BeginDoc(const TPageSetup& setup) override { return to_.BeginDoc(setup); }
    int LinesPerPage() const override { return to_.LinesPerPage(); }
    int PrintLine(std::string_view text) override { return to_.PrintLine(text); }
    int PrintAt(std::string_view text, int line, int column) override { return to_.PrintAt(text, line, column); }
    void SkipLine() override { to_.SkipLine(); }
    int NewPage() override { return to_.NewPage(); }
    int EndDoc() override { return to_.EndDoc(); }
    int CancelDoc() override { return to_.CancelDoc(); }
    std::string ErrorText(int code) const override { return to_.ErrorText(code); }
    void SetFontAdjust(int value) override { to_.SetFontAdjust(value); }
    int SetBackgroundImage(const std::string& fileName) override { return to_.SetBackgroundImage(fileName); }

private:
    TPageRecorder& to_;
};

// Needs a '\n' after the last line too, as SetLine leaves it: the step to the next line relies on
// find succeeding. "A\n\nB\n" gives three lines, the second empty.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.emplace_back(text, at, end - at);
        at = end + 1;
    }
    return lines;
}

// For a text of blanks alone find_last_not_of returns npos, and npos + 1 wraps to 0, which gives
// an empty view.
std::string_view TrimRight(std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); }

}  // namespace

TPageOutputMaker SetDefaultPageOutputMaker(TPageOutputMaker maker)
{
    const std::lock_guard lock(makerMutex);
    std::swap(Maker(), maker);
    return maker;
}

TPageOutputMaker DefaultPageOutputMaker()
{
    const std::lock_guard lock(makerMutex);
    // The copy is made under the lock but run by the caller after its release.
    return Maker();
}

int TPageRecorder::Call()
{
    ++calls_;
    // After FailFrom(3, 7) the first two calls return 0 and the third and later ones 7. BeginDoc
    // does not restart the count.
    return failFrom_ > 0 && calls_ >= failFrom_ ? failCode_ : 0;
}

std::string TPageRecorder::LineAt(int line) const
{
    const TKeptPage& page = pages_.back();
    // Lines passed over by SkipLine are not stored until something is written below them, so a
    // line beyond the count reads as empty.
    return line <= page.Lines ? SplitLines(page.Text)[static_cast<size_t>(line - 1)] : std::string();
}

void TPageRecorder::SetLine(int line, std::string_view text)
{
    TKeptPage& page = pages_.back();
    if (line > page.Lines) {
        page.Text.append(static_cast<size_t>(line - 1 - page.Lines), '\n');
        page.Text.append(text);
        page.Text.push_back('\n');
        page.Lines = line;
        return;
    }
    std::vector<std::string> lines = SplitLines(page.Text);
    lines[static_cast<size_t>(line - 1)] = text;
    page.Text.clear();
    for (const std::string& l : lines) page.Text += l + '\n';
}

std::vector<std::vector<std::string>> TPageRecorder::Pages() const
{
    std::vector<std::vector<std::string>> pages;
    for (const TKeptPage& page : pages_) pages.push_back(SplitLines(page.Text));
    return pages;
}

int TPageRecorder::BeginDoc(const TPageSetup& setup)
{
    setup_ = setup;
    begun_ = true;
    pages_.assign(1, {});
    line_ = 1;
    return Call();
}

int TPageRecorder::PrintLine(std::string_view text)
{
    if (const int rc = Call(); rc != 0) return rc;
    SetLine(line_, TrimRight(text));
    ++line_;
    return 0;
}

int TPageRecorder::SetBackgroundImage(const std::string& fileName)
{
    if (const int rc = Call(); rc != 0) return rc;
    setup_.Background = fileName;
    return 0;
}

int TPageRecorder::PrintAt(std::string_view text, int line, int column)
{
    if (const int rc = Call(); rc != 0) return rc;
    if (line < 1 || column < 1) return -1;
    // Decoded so that a column is one character and not one byte; an accented letter takes one
    // place. "ab" at column 5 over "xyz" widens the line to 6 and gives "xyz ab".
    std::u32string chars = DecodeUtf8(LineAt(line));
    const std::u32string put = DecodeUtf8(text);
    const auto from = static_cast<size_t>(column - 1);
    if (chars.size() < from + put.size()) chars.resize(from + put.size(), U' ');
    chars.replace(from, put.size(), put);
    const std::string placed = EncodeUtf8(chars);
    SetLine(line, TrimRight(placed));
    // The line is not advanced, so further PrintAt calls can build up the same line; a PrintLine
    // here replaces it whole.
    line_ = line;
    return 0;
}

int TPageRecorder::NewPage()
{
    if (const int rc = Call(); rc != 0) return rc;
    pages_.emplace_back();
    line_ = 1;
    return 0;
}

int TPageRecorder::EndDoc()
{
    ended_ = true;
    return Call();
}

int TPageRecorder::CancelDoc()
{
    ended_ = true;
    cancelled_ = true;
    return Call();
}

std::string TPageRecorder::ErrorText(int code) const { return "Error de impresión " + std::to_string(code); }

TPageOutputMaker TPageRecorder::Maker()
{
    return [this] { return std::make_unique<TForwardingOutput>(*this); };
}
