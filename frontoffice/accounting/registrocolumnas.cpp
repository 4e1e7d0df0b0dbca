// The shared pieces of the per-line journal writers.
#include "frontoffice/accounting/registrocolumnas.h"

#include <algorithm>

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/accounting/uapuntes_p.h"
#include "frontoffice/foundation/fechas.h"
#include "platform/qx/maskedit.h"

// Lays out journal lines in fixed columns: a blank record receives texts by column, Terminar cuts
// or pads it and adds CR LF, and EscribirRegistro passes the bytes on to the journal. The helpers
// prepare amounts, dates and numbers as text for the columns. Terminar comes last, since a later
// Pon could overwrite the line end.
void TRegistroColumnas::Pon(std::size_t columna, std::string_view texto)
{
    if (columna < 1 || columna > texto_.size()) return;
    const std::size_t desde = columna - 1;
    const std::size_t n = std::min(texto.size(), texto_.size() - desde);
    texto_.replace(desde, n, texto.substr(0, n));
}

void TRegistroColumnas::Terminar(std::size_t columna)
{
    if (columna < 1) return;
    texto_.resize(columna - 1, ' ');
    texto_ += "\r\n";
}

const APUNTE_RECORD& ApunteActual()
{
    TEstadoContable& st = EstadoContable();
    return st.TablaApuntes.Linea(st.LineaActual);
}

void EscribirRegistro(const std::string& registro) { EscribirApunte(registro.size(), registro.data()); }

std::string AlinearDerecha(std::string texto, std::size_t ancho)
{
    if (texto.size() < ancho) texto.insert(0, ancho - texto.size(), ' ');
    return texto;
}

std::string RellenarDerecha(std::string texto, std::size_t ancho)
{
    if (texto.size() < ancho) texto.append(ancho - texto.size(), ' ');
    return texto;
}

std::string ImporteContable(int32_t importe, std::size_t ancho)
{
    std::string texto = MaskEdit(importe, "M13");
    // Thousands points go before the decimal comma turns into a point; in the other order the
    // decimal point would be erased too. So 123456 passes from "1.234,56" to "1234,56" and ends as
    // "1234.56".
    std::erase(texto, '.');
    texto.erase(0, std::min(texto.find_first_not_of(' '), texto.size()));  // the picture's own blanks
    if (texto.size() > ancho) AvisarAnchoImporte(texto, ancho);
    texto = AlinearDerecha(std::move(texto), ancho);
    if (const std::size_t coma = texto.find(','); coma != std::string::npos) texto[coma] = '.';
    return texto;
}

std::string FechaOchoCifras(uint16_t fecha)
{
    const std::string yymmdd = DateText(fecha);
    // The two year digits are compared as text: "79" gives 2079, "80" gives 1980.
    return (yymmdd.substr(0, 2) < "80" ? "20" : "19") + yymmdd;
}

std::string NumeroSeisCifras(int32_t numero) { return AlinearDerecha(std::to_string(numero), 6); }
