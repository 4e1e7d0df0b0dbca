// The gateway's answer: result texts and the token reader.
#include "resweb/gatewayanswer.h"

#include <charconv>
#include <utility>

#include "libraries/settings/codepage.h"

namespace {

struct ResultEntry {
    int Code;
    std::string_view Text;
};

// Looked up in this order; the first equal code wins.
constexpr ResultEntry kResultTexts[] = {
    {0, "Redodid aceptada"},
    {100, "Clave erronea encontrada"},
    {101, "Falta el primer apellido"},
    {102, "Falta la fecha de entrada"},
    {103, "Falta la fecha de salida"},
    {104, "Falta el número de personas"},
    {105, "Falta dirección de correo electrónico"},
    {106, "Falta tipo de habitación / cantidad"},
    {107, "Falta número de teléfono"},
    {202, "Fecha de entrada errónea"},
    {203, "Fecha de salida errónea"},
    {204, "Número de personas errónea"},
    {205, "Dirección de correo errónea"},
    {206, "Cantidad de habitaciones errónea"},
    {300, "Fecha de entrada anterior a la fecha actual"},
    {301, "Fecha de salida anterior a la fecha de entrada"},
    {302, "Estancia superior al máximo permitido"},
    {303, "Número de niños erróneo"},
    {304, "Código de servicios erróneo"},
    {305, "Código de opción de servicios erróneo"},
    {400, "No hay disponibilidad"},
};

// A signed decimal number and nothing else.
std::optional<int> WholeNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '+' && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The list shows UTF-8; bytes that are not UTF-8 are read as code page 850.
std::string Shown(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > bytes.size()) return Cp850ToUtf8(bytes);
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return Cp850ToUtf8(bytes);
        i += n;
    }
    return bytes;
}

}  // namespace

std::string_view ResultText(int code)
{
    for (const ResultEntry& e : kResultTexts)
        if (e.Code == code) return e.Text;
    return {};
}

std::string AnswerLine(const std::string& key, const std::string& value)
{
    if (key == "begin" || key == "end") return key;
    std::string line = Shown(key) + "=" + Shown(value);
    if (key == "resultado") {
        // A value that is no number shows bare, never as code 0.
        if (const auto code = WholeNumber(value)) {
            if (const std::string_view text = ResultText(*code); !text.empty()) line += ", " + std::string(text);
        }
    }
    return line;
}

std::optional<std::string> TAnswerReader::Feed(char byte)
{
    if (Done()) return std::nullopt;
    if (!started_) {
        started_ = true;
        refused_ = byte != '#';
        return std::nullopt;
    }
    switch (byte) {
    case '#': {
        std::string line = AnswerLine(key_, value_);
        finished_ = key_ == "end";
        inKey_ = true;
        key_.clear();
        value_.clear();
        return line;
    }
    case '=': inKey_ = false; return std::nullopt;
    default: (inKey_ ? key_ : value_) += byte; return std::nullopt;
    }
}
