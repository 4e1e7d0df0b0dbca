// The default page-output maker and the recording page output.
#include "frontoffice/listings/engine/pageoutput.h"

#include <mutex>

#include "frontoffice/listings/engine/utf32_p.h"

namespace {

std::mutex makerMutex;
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
    std::string ErrorText(int code) const override { return to_.ErrorText(code); }

private:
    TPageRecorder& to_;
};

std::string TrimRight(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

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
    return Maker();
}

int TPageRecorder::Call()
{
    ++calls_;
    return failFrom_ > 0 && calls_ >= failFrom_ ? failCode_ : 0;
}

std::string& TPageRecorder::At(int line)
{
    std::vector<std::string>& page = pages_.back();
    if (static_cast<int>(page.size()) < line) page.resize(static_cast<size_t>(line));
    return page[static_cast<size_t>(line - 1)];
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
    At(line_) = TrimRight(std::string(text));
    ++line_;
    return 0;
}

int TPageRecorder::PrintAt(std::string_view text, int line, int column)
{
    if (const int rc = Call(); rc != 0) return rc;
    if (line < 1 || column < 1) return -1;
    std::u32string chars = DecodeUtf8(At(line));
    const std::u32string put = DecodeUtf8(text);
    const auto from = static_cast<size_t>(column - 1);
    if (chars.size() < from + put.size()) chars.resize(from + put.size(), U' ');
    chars.replace(from, put.size(), put);
    At(line) = TrimRight(EncodeUtf8(chars));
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

std::string TPageRecorder::ErrorText(int code) const { return "Error de impresión " + std::to_string(code); }

TPageOutputMaker TPageRecorder::Maker()
{
    return [this] { return std::make_unique<TForwardingOutput>(*this); };
}
