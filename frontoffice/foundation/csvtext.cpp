// The spreadsheet formula guard of CSV fields and the control bytes of texts from outside.
#include "frontoffice/foundation/csvtext.h"

#include <algorithm>

namespace {

// A number as the pictures write it: an optional sign, digits with "." and ",", an optional "%".
bool IsPlainNumber(std::string_view text)
{
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (!text.empty() && text.back() == '%') text.remove_suffix(1);
    bool digit = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != ',') return false;
    }
    return digit;
}

// The characters a spreadsheet reads as the start of a formula.
bool StartsFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

bool IsControl(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7F;
}

}  // namespace

bool CsvNeedsMark(std::string_view text)
{
    // A reader drops the quotes of an unquoted field that opens with one, and some drop blanks.
    const size_t first = text.find_first_not_of("'\" ");
    if (first == std::string_view::npos || !StartsFormula(text[first])) return false;
    const size_t blanks = text.find_first_not_of(' ');
    return !(blanks == first && IsPlainNumber(text.substr(first)));
}

std::string CsvSafeText(std::string_view text)
{
    if (!CsvNeedsMark(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 1);
    out += '\'';
    out += text;
    return out;
}

std::string CsvBlanked(std::string_view text, std::string_view blanked)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || blanked.find(c) != std::string_view::npos) c = ' ';
    return out;
}

std::string_view CsvPlainText(std::string_view field)
{
    const bool marked = !field.empty() && field.front() == '\'' && CsvNeedsMark(field.substr(1));
    return marked ? field.substr(1) : field;
}

bool HasControls(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

std::string BlankControls(std::string_view text)
{
    std::string out(text);
    std::replace_if(out.begin(), out.end(), IsControl, ' ');
    return out;
}
