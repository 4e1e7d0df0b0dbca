// Records of the export files built by appending separated fields.
#include "frontoffice/accounting/lineaseparada.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/foundation/csvtext.h"
#include "platform/qx/maskedit.h"

std::string SinBlancosIniciales(std::string texto)
{
    const std::size_t primero = texto.find_first_not_of(' ');
    texto.erase(0, primero == std::string::npos ? texto.size() : primero);
    return texto;
}

TLineaSeparada& TLineaSeparada::Campo(std::string_view campo)
{
    std::string texto(campo);
    if (reglas_.QuitarSaltos) texto = SinSaltos(texto);
    if (reglas_.QuitarBlancos) texto = SinBlancosIniciales(std::move(texto));
    if (reglas_.ComasAPuntos && (texto.empty() || texto.front() != '"')) std::replace(texto.begin(), texto.end(), ',', '.');
    linea_ += texto;
    linea_ += reglas_.Separador;
    return *this;
}

std::string TLineaSeparada::Fin()
{
    // The line end takes the place of the last field's separator unless the layout keeps it.
    if (!reglas_.SeparadorFinal && !linea_.empty()) linea_.pop_back();
    linea_ += "\r\n";
    return std::exchange(linea_, {});
}

std::string SinSaltos(std::string_view texto)
{
    std::string s(texto);
    std::erase_if(s, [](char c) { return c == '\n' || c == '\f' || c == '\r' || c == 26; });
    return s;
}

std::string TextoCampo(std::string_view texto, char separador)
{
    // A line break is a blank too: a record never breaks inside a field, whatever its layout.
    std::string s = CsvBlanked(texto, std::string_view(&separador, 1));
    // The mark goes before the first character that is no blank: records that drop a field's
    // leading blanks must not bare a formula.
    const std::size_t primero = std::min(s.find_first_not_of(' '), s.size());
    if (CsvNeedsMark(std::string_view(s).substr(primero))) s.insert(primero, 1, '\'');
    return s;
}

std::string Entrecomillado(std::string_view texto)
{
    std::string s = TextoCampo(texto);
    std::replace(s.begin(), s.end(), '"', ' ');
    return '"' + s + '"';
}

std::string ImporteAbsoluto(int32_t importe, std::string_view picture, bool ancho)
{
    // The lowest amount has no 32-bit absolute value: it goes through the picture as it is (its
    // text widened by the sign) and loses the sign.
    const int32_t valor = importe == INT32_MIN ? importe : std::abs(importe);
    std::string texto = ancho ? MaskEditRight(valor, picture) : MaskEdit(valor, picture);
    std::erase(texto, '-');
    return texto;
}

std::string ImporteSeparado(int32_t importe)
{
    std::string texto = ImporteAbsoluto(importe, "M12", false);
    std::erase(texto, '.');
    texto = SinBlancosIniciales(std::move(texto));
    return importe < 0 ? "-" + texto : texto;
}

std::string PorcentajeSeparado(int32_t porcentaje) { return MaskEdit(porcentaje, "LZ9,99"); }

std::string FechaSeparada(uint16_t dia, std::string_view picture) { return MaskEdit(dia, picture); }

void RegistrarEscritorAsiento(int n, std::function<void(const ASIENTO_RECORD*)> asiento, std::function<int(TAf& af)> cuentas)
{
    TEscritoresContables e = EscritoresContables(n);
    e.Asiento = std::move(asiento);
    if (cuentas) e.Cuentas = std::move(cuentas);
    RegistrarEscritoresContables(n, std::move(e));
}
