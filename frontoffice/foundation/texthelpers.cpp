// LowerCase, UpperCaseAscii and RepeatChar over UTF-8, one code point at a time.
#include "frontoffice/foundation/texthelpers.h"

#include "libraries/settings/codepage.h"
#include "platform/qx/qxcommon.h"

namespace {

// Walks the text by code points: NextCodePoint moves pos past the one it read, and start keeps
// where it began.
template <class Map> std::string MapChars(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t ch = NextCodePoint(text, pos);
        const char32_t mapped = map(ch);
        // Bytes that are no UTF-8 pass through untouched.
        if (mapped == ch) out.append(text.substr(start, pos - start));
        else AppendUtf8(out, mapped);
    }
    return out;
}

}  // namespace

char32_t LowCaseChar(char32_t ch) { return QxLowCaseChar(ch); }

std::string LowerCase(std::string_view text) { return MapChars(text, LowCaseChar); }

std::string UpperCaseAscii(std::string_view text)
{
    return MapChars(text, [](char32_t ch) -> char32_t {
        // Small and capital ASCII letters lie 32 apart: 'a' is 97 and 'A' is 65.
        if (ch >= U'a' && ch <= U'z') return ch - 32;
        return ch == U'ñ' ? U'N' : ch;
    });
}

std::string RepeatChar(int count, char32_t ch)
{
    // Encoded once and then appended as bytes, since a character such as '═' takes three of them.
    std::string one;
    AppendUtf8(one, ch);
    std::string out;
    for (int i = 0; i < count; ++i) out += one;
    return out;
}

std::string FolderFile(std::string_view folder, std::string_view name)
{
    std::string path(folder);
    // A backslash counts as a separator too, so "C:\POLICIA\" gets no extra "/".
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path.append(name);
}
