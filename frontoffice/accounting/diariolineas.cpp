// The journal records of programs 1, 2, 4, 5 and 6.
#include "frontoffice/accounting/diariolineas.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/registrocolumnas.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/fechas.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr std::size_t kMaxKsConta = 90;
constexpr std::size_t kMaxContaWin = 255;

// The line's amount as one signed figure: the debit, or the credit negated when there is no debit.
int32_t ImporteFirmado(const APUNTE_RECORD& l)
{
    if (l.Debe != 0) return l.Debe;
    return l.Haber == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -l.Haber;
}

std::string Recortar(std::string_view texto)
{
    const std::size_t desde = texto.find_first_not_of(' ');
    if (desde == std::string_view::npos) return {};
    return std::string(texto.substr(desde, texto.find_last_not_of(' ') - desde + 1));
}

// A KS-CONTA field: the control characters that would end the line removed, a double quote in a
// quoted text made a blank so that it cannot close the field early, a text a spreadsheet would
// take for a formula behind a "'".
void AddCampoKs(std::string& linea, bool entrecomillado, std::string texto)
{
    std::erase_if(texto, [](char c) { return c == '\n' || c == '\f' || c == '\r' || c == '\x1A'; });
    if (entrecomillado) std::replace(texto.begin(), texto.end(), '"', ' ');
    if (!linea.empty()) linea += ',';
    linea += entrecomillado ? '"' + CsvSafeText(texto) + '"' : CsvSafeText(texto);
}

// A ContaWin field: a ";" (or a line break) typed in a text made a blank, then trimmed; a text a
// spreadsheet would take for a formula behind a "'".
void AddCampoContaWin(std::string& linea, bool primero, std::string texto)
{
    if (!primero) linea += ';';
    linea += CsvSafeText(Recortar(CsvBlanked(texto, ";")));
}

std::string Cortar(std::string linea, std::size_t maximo)
{
    if (linea.size() > maximo) linea.resize(maximo);
    return linea + "\r\n";
}

}  // namespace

APUNTE_PROPIO_RECORD ApuntePropio(const APUNTE_RECORD& l)
{
    APUNTE_PROPIO_RECORD r{};
    (void)r.Fecha.SetRaw(DateText(l.Fecha));
    (void)r.Cuenta.SetRaw(l.Cuenta.Raw().substr(0, 10));
    r.Asiento = l.Asiento;
    (void)r.Concepto.SetRaw(l.Concepto.Raw());
    r.Debe = l.Debe;
    r.Haber = l.Haber;
    r.Redodiddo = l.Redodiddo;
    return r;
}

std::string LineaKsConta(const APUNTE_RECORD& l)
{
    const std::string yymmdd = DateText(l.Fecha);
    std::string asiento = MaskEdit(l.Asiento, "I9999");
    if (!asiento.empty()) asiento.pop_back();
    const int64_t saldo = int64_t{l.Debe} - l.Haber;
    std::string linea;
    AddCampoKs(linea, true, yymmdd.substr(4, 2) + yymmdd.substr(2, 2) + yymmdd.substr(0, 2));
    AddCampoKs(linea, true, l.Codigo.Raw());
    AddCampoKs(linea, true, asiento);
    AddCampoKs(linea, true, l.Cuenta.Raw());
    AddCampoKs(linea, false, "000");
    AddCampoKs(linea, true, l.Concepto.Raw());
    AddCampoKs(linea, true, saldo >= 0 ? "D" : "H");
    AddCampoKs(linea, false, std::to_string(saldo >= 0 ? saldo : -saldo));
    return Cortar(std::move(linea), kMaxKsConta);
}

std::string LineaContaWin(const APUNTE_RECORD& l, int programa, int32_t diario)
{
    std::string linea;
    AddCampoContaWin(linea, true, MaskEdit(l.Fecha, "JDD/MM/AA"));
    AddCampoContaWin(linea, false, l.Cuenta.Raw());
    AddCampoContaWin(linea, false, "");
    AddCampoContaWin(linea, false, "");
    AddCampoContaWin(linea, false, MaskEdit(diario, "LZZ9"));
    AddCampoContaWin(linea, false, MaskEdit(l.Asiento, "IZZZZ9"));
    AddCampoContaWin(linea, false, l.Concepto.Raw());
    AddCampoContaWin(linea, false, l.Debe != 0 ? "1" : "2");
    AddCampoContaWin(linea, false, MaskEdit(ImporteFirmado(l), "M12"));
    if (programa == 5)
        for (int i = 0; i < 6; ++i) AddCampoContaWin(linea, false, "");
    return Cortar(std::move(linea), kMaxContaWin);
}

std::string LineaDirector(const APUNTE_RECORD& l, int32_t digitosCuenta, bool ultima)
{
    std::string concepto = l.Concepto.Raw();
    // A line break typed in the concept would split the fixed-width line.
    std::replace_if(
        concepto.begin(), concepto.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::string documento;
    if (const std::size_t fact = concepto.find("FACT."); fact != std::string::npos && fact + 8 < concepto.size())
        documento = concepto.substr(fact + 8, 6);

    std::string linea = RellenarDerecha(l.Cuenta.Raw(), static_cast<std::size_t>(std::max(digitosCuenta, 0)));
    linea += MaskEdit(l.Fecha, "JDD/MM");
    // Two columns even when the code is shorter, so that the fields after it keep their places.
    linea += RellenarDerecha(l.Codigo.Raw().substr(0, 2), 2);
    linea += RellenarDerecha(documento, 6);
    // "M12" without its points, the comma made a point, padded or cut on the left to 10: the same
    // text as the amount of the fixed-column layouts
    linea += ImporteContable(ImporteFirmado(l), 10);
    linea += std::string(10, ' ');
    linea += RellenarDerecha(concepto.substr(0, 14), 14);
    linea += ultima ? "-2    " : "-1    ";
    linea += "  \r\n";
    return linea;
}

void EscribirApuntePropio()
{
    const APUNTE_PROPIO_RECORD r = ApuntePropio(ApunteActual());
    EscribirApunte(sizeof r, &r);
}

void EscribirApunteKsConta() { EscribirRegistro(LineaKsConta(ApunteActual())); }

void EscribirApunteContaWin(int tipo) { EscribirRegistro(LineaContaWin(ApunteActual(), tipo, EstadoContable().DiarioConta)); }

void EscribirApunteDirector()
{
    const TEstadoContable& st = EstadoContable();
    EscribirRegistro(LineaDirector(ApunteActual(), st.DigitosCuenta, st.LineaActual == st.TablaApuntes.Count()));
}
