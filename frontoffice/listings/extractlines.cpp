// The cf.csv and lf.csv lines, the tax slots and the merging of concepts and extras.
#include "frontoffice/listings/extractlines.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "frontoffice/foundation/csvtext.h"
#include "platform/qx/maskedit.h"

namespace {

// Characters a field cannot carry; they count as blanks.
bool Separador(char c) { return c == ';' || c == '\r' || c == '\n'; }
// Builds the semicolon-separated header and detail lines of the invoice extract and works out the
// values that go into them. Fields pass through Raw, which blanks separators and adds the closing
// semicolon, and Fin turns the last semicolon into the line end. Position alone identifies a
// field, so an empty or zero value still has to be written. The line functions append to the
// caller's string, and the overloads that return a string wrap them. Amounts are whole cents and
// are calculated in integers.
bool Blanco(char c) { return c == ' ' || Separador(c); }

}  // namespace

void TExtractCampos::Raw(std::string_view text)
{
    std::string blanked;
    // The view is pointed at the blanked copy, which is declared outside the if so that it lives
    // until the append. Text without separators is not copied.
    if (text.find_first_of(";\r\n") != std::string_view::npos) text = blanked = CsvBlanked(text, ";");
    if (CsvNeedsMark(text)) out_ += '\'';
    out_.append(text);
    out_ += ';';
    ++count_;
}

void TExtractCampos::Trim(std::string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && Blanco(text[first])) ++first;
    while (last > first && Blanco(text[last - 1])) --last;
    // Trimming comes before Raw, so the formula check there sees the first character that is
    // really written.
    Raw(text.substr(first, last - first));
}

void TExtractCampos::Importe(int64_t cents)
{
    if (cents != 0) {
        Trim(MaskEdit(cents, "M12"));
        return;
    }
    // Most amounts of a line are zero: its text is made once per money mode.
    thread_local int modo = -1;
    // The cached text belongs to one thread and is remade when the money mode changes, so threads
    // need no lock to share this code.
    thread_local std::string cero;
    if (modo != CurrencyMode()) {
        modo = CurrencyMode();
        cero = MaskEdit(int64_t{0}, "M12");
    }
    Trim(cero);
}

void TExtractCampos::Numero(int64_t value) { Trim(std::to_string(value)); }

void TExtractCampos::Fin()
{
    // The count protects the buffer: with no field written, the last character could belong to an
    // earlier line.
    if (count_ > 0) out_.pop_back();
    out_ += "\r\n";
    count_ = 0;
}

std::string TExtractCampos::Linea()
{
    Fin();
    // The text is moved out, so a second call does not return the same line.
    return std::move(own_);
}

std::string LineaCabeceraExtracto(const TExtractCabecera& c)
{
    std::string out;
    LineaCabeceraExtracto(c, out);
    return out;
}

void LineaCabeceraExtracto(const TExtractCabecera& c, std::string& out)
{
    TExtractCampos f(out);
    f.Raw(std::string_view(&c.Tipo, 1));
    f.Raw("F");
    f.Raw(c.Serie);
    // Only the last five digits are written: 1234567 gives 34567.
    f.Numero(c.Numero % 100000);
    f.Raw("");
    f.Trim(MaskEdit(c.Fecha, "JDDMMAAAA"));
    f.Raw(c.NumeroTexto);
    f.Raw("01");
    f.Trim("1");
    for (const std::string* s : {&c.Cuenta, &c.Nombre, &c.Direccion, &c.CodigoPostal, &c.Poblacion, &c.Cif}) f.Raw(*s);
    f.Raw("");
    f.Raw("");
    f.Raw("N");
    // There are always four slots, and unused ones write zeros, so the later fields keep their
    // positions.
    for (const TExtractTramo& t : c.Tramos) f.Numero(t.Porcentaje);                                                // 19-22
    for (int i = 0; i < 4; ++i) f.Trim("0");                                                                       // 23-26
    for (const TExtractTramo& t : c.Tramos) f.Importe(t.Base);                                                     // 27-30
    for (const TExtractTramo& t : c.Tramos) f.Importe(t.Base);                                                     // 31-34
    for (const TExtractTramo& t : c.Tramos) f.Importe(t.Cuota);                                                    // 35-38
    for (int i = 0; i < 4; ++i) f.Trim("0,00");                                                                    // 39-42
    for (const char* s : {"0", "0,00", "0", "0,00", "0,00", "", "0,00", "", "0", "0,00", "0", "0,00"}) f.Trim(s);  // 43-54
    f.Importe(c.Total);
    f.Trim("0,00");
    f.Trim("0,00");
    f.Trim(c.Campo58);
    f.Raw("N");
    f.Importe(c.Prepago);
    f.Fin();
}

int64_t DivisionRedondeada(int64_t a, int64_t b, int64_t c)
{
    // Rounds halves away from zero; c must be positive and a * b must fit in 64 bits. For 110 *
    // 1005 / 100 the quotient is 1105 with remainder 50, and twice 50 reaches 100, so the result
    // is 1106. With -1005 it is -1106.
    const int64_t n = a * b;
    int64_t q = n / c;
    const int64_t r = n % c;
    if (2 * (r < 0 ? -r : r) >= c) q += n < 0 ? -1 : 1;
    return q;
}

int32_t PorcentajeEntero(double porcentaje) { return static_cast<int32_t>(std::lround(porcentaje)); }

void CompletarLineaExtracto(TExtractLinea& l)
{
    const int64_t divisor = int64_t{l.Iva} + 100;
    if (divisor <= 0) return;  // no percentage of -100 or less derives anything
    // Only a missing side is derived; two given amounts stay as they are, even if they disagree.
    // At 10 percent a net of 1005 gives a gross of 1106, and a gross of 1106 gives 110600 / 110,
    // rounded to 1005.
    if (l.Neto != 0 && l.Bruto == 0) l.Bruto = DivisionRedondeada(divisor, l.Neto, 100);
    else if (l.Neto == 0 && l.Bruto != 0) l.Neto = DivisionRedondeada(l.Bruto, 100, divisor);
}

std::string LineaDetalleExtracto(const TExtractLinea& l, std::string_view serie, int32_t numero, int32_t orden)
{
    std::string out;
    LineaDetalleExtracto(l, serie, numero, orden, out);
    return out;
}

void LineaDetalleExtracto(const TExtractLinea& l, std::string_view serie, int32_t numero, int32_t orden, std::string& out)
{
    TExtractCampos f(out);
    f.Raw(std::string_view(&l.Tipo, 1));
    f.Raw("F");
    f.Raw(serie);
    f.Numero(numero % 100000);
    f.Raw(l.Desc1);
    f.Raw(l.Desc2);
    // Quantities are whole, so the decimals are fixed text: 3 becomes "3,00".
    f.Trim(std::to_string(l.Cantidad) + ",00");
    f.Trim("0,00");
    f.Importe(l.Neto);
    f.Numero(l.Descuento);
    f.Trim("0,00");
    f.Numero(l.Iva);
    f.Trim("");
    f.Trim("0");
    f.Raw("N");
    f.Trim("01");
    f.Trim("");
    f.Trim("0");
    f.Numero(orden);
    f.Trim("0,00");
    f.Trim("");
    f.Trim("0");
    f.Importe(l.Bruto);
    // These are fields 24 to 37. The last one is empty, and Fin removes its semicolon, so the line
    // ends with the semicolon of field 36.
    for (const char* s : {"1,00", "1,00", "1,00", "", "", "0,00", "", "0,00", "0,00", "", "", "0,00", "0,00", ""}) f.Trim(s);
    f.Fin();
}

std::array<TExtractTramo, 4> TramosExtracto(const FA_RECORD& fa, const std::array<int32_t, 5>& porcentajes)
{
    std::array<TExtractTramo, 4> out{};
    size_t n = 0;
    for (size_t k = 0; k < 5 && n < out.size(); ++k) {
        const int32_t base = fa.Base[k];
        if (base == 0) continue;
        // Base 0 carries no tax, so its rate and tax are 0, and base k pairs with tax k - 1. Used
        // bases move up without gaps: if only bases 1 and 3 are set, they fill slots 0 and 1.
        out[n++] = {k == 0 ? 0 : porcentajes[k], base, k == 0 ? 0 : int32_t{fa.Cuota[k - 1]}};
    }
    return out;
}

int64_t TotalExtracto(const FA_RECORD& fa)
{
    int64_t suma = 0;
    // The total is taken from the invoice itself, not from the four slots, and is summed in 64
    // bits.
    for (size_t k = 0; k < 5; ++k) suma += fa.Base[k];
    for (size_t k = 0; k < 4; ++k) suma += fa.Cuota[k];
    return suma;
}

bool ConceptoDeExtracto(int32_t codigo)
{
    return (codigo >= 1 && codigo <= 20) || (codigo >= 51 && codigo <= 55) || (codigo >= 61 && codigo <= 66);
}

std::vector<TExtractConcepto> AgruparConceptosExtracto(std::vector<TExtractConcepto> conceptos)
{
    const auto clave = [](const TExtractConcepto& c) {
        // The price is compared as unsigned, so a negative one sorts after the positive ones;
        // equal prices still meet.
        return std::make_tuple(c.Codigo, static_cast<uint32_t>(c.Precio), c.IvaIncluido);
    };
    // Merging looks only at the previous result, so equal keys must be neighbours. The stable sort
    // keeps input order within a key, and the first entry supplies the fields that are not summed.
    std::stable_sort(conceptos.begin(), conceptos.end(),
                     [&](const TExtractConcepto& a, const TExtractConcepto& b) { return clave(a) < clave(b); });
    std::vector<TExtractConcepto> out;
    for (const TExtractConcepto& c : conceptos) {
        if (!out.empty() && clave(out.back()) == clave(c)) out.back().Cantidad += c.Cantidad;
        else out.push_back(c);
    }
    return out;
}

std::vector<TExtractExtra> AgruparExtrasExtracto(std::vector<TExtractExtra> extras,
                                                 const std::function<std::string(int32_t)>& nombre)
{
    std::stable_sort(extras.begin(), extras.end(), [](const TExtractExtra& a, const TExtractExtra& b) {
        // Description is not part of the key, so extras with the same concept and price merge even
        // when their texts differ.
        return std::tie(a.Concepto, a.Precio) < std::tie(b.Concepto, b.Precio);
    });
    std::vector<TExtractExtra> out;
    for (TExtractExtra& x : extras) {
        if (!out.empty() && out.back().Concepto == x.Concepto && out.back().Precio == x.Precio) {
            out.back().Cantidad += x.Cantidad;
            // When merged texts differ, neither is kept: the concept's general name replaces them,
            // cut to 30 characters. If all agree, the original text stays and nombre is not
            // called.
            if (out.back().Descripcion != x.Descripcion) out.back().Descripcion = nombre(x.Concepto).substr(0, 30);
        } else {
            out.push_back(std::move(x));
        }
    }
    return out;
}
