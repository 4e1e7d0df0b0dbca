/*
 * Turns record fields and code numbers into the texts shown to users, and looks up the VAT rate
 * for a date. Names and invoice numbers each go through one common formatter, so the same client
 * or invoice reads alike whichever record it comes from. Lookups by number clone a cursor or read
 * a single table record, and then hand the result to the matching formatter. Record text is in
 * code page 850 and is converted to UTF-8 on the way out. The last part computes and checks the
 * letter of Spanish identity numbers and tests whether a client's data is complete.
 */
#include "frontoffice/helpers/texts.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/mailing.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablerecords_p.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"

namespace {

// first is the number that belongs to entry 0. With first = 1, number 1 gives entry 0, while 0
// gives index -1 and so an empty text, as does a number past the table's end.
template <std::size_t N> std::string FromTable(const std::array<const char*, N>& table, int i, int first = 0)
{
    const int at = i - first;
    return at >= 0 && at < static_cast<int>(N) ? table[static_cast<std::size_t>(at)] : "";
}

constexpr std::array<const char*, 7> kEstadosHab = {"Libre", "Bloqu.", "Salida", "Entrada", "Estancia", "Cambio", "Pre-as"};
constexpr std::array<const char*, 5> kEstados = {"Normal", "Prepago", "Moroso", "Inactiva", "Sólo contado"};
constexpr std::array<const char*, 3> kUnidades = {"Habitación", "Apartamento", "Cueva"};
constexpr std::array<const char*, 14> kEstablecimientos = {
    "Hotel ciudad",     "Hostal ciudad",    "Pensión ciudad",    "Hotel de playa",     "Hostal de playa",
    "Pensión de playa", "Hotel de montaña", "Hostal de montaña", "Pensión de montaña", "Hotel rural",
    "Hostal rural",     "Pensión rural",    "Hotel carretera",   "Hostal carretera"};

// The position is the remainder modulo 23, so the order and the length of 23 must not change:
// 12345678 leaves 14, which is Z.
constexpr std::string_view kDniLetras = "TRWAGMYFPDXBNJZSQVHLCKE";

// Number 0 means no invoice; without this check it would print as "0000000".
std::string FacturaOrEmpty(int32_t numero, char serie) { return numero == 0 ? "" : FormatNumeroFactura(numero, serie); }

// "a b, c": each part only when not empty, its separator only when something precedes it. Put
// together from the record's bytes and converted once (the separators are ASCII).
template <std::size_t N> std::string NameOf(const ZStr<N>& apellido1, const ZStr<N>& apellido2, const ZStr<N>& nombre)
{
    // Room for three full fields plus the separators " " and ", ", which take three bytes. There
    // is no terminator, because n carries the length.
    char s[3 * N + 3];
    std::size_t n = 0;
    const auto parte = [&s, &n](const ZStr<N>& texto, std::string_view antes) {
        // A field filled to its last byte has no terminating zero, so the search stops at N.
        const std::size_t length = strnlen(texto.Chars, N);
        if (length == 0) return;
        // The separator depends on what is already written, not on the field before: with no
        // second surname the result is "García, Ana", and with only a first name it is "Ana".
        if (n != 0) n += antes.copy(s + n, antes.size());
        std::memcpy(s + n, texto.Chars, length);
        n += length;
    };
    parte(apellido1, "");
    parte(apellido2, " ");
    parte(nombre, ", ");
    return Cp850ToUtf8(std::string_view(s, n));
}

// name(record) of the record found by the key setKey puts in a cleared buffer, on a cursor of our
// own; empty when there is none.
template <typename R, typename SetKey, typename Name> std::string NameByIndex(std::string_view index, SetKey setKey, Name name)
{
    TDbIndex ix;
    DbCatalog().Index(index).Clone(ix);
    // Clearing comes before setKey, so that fields which setKey leaves alone hold nothing from an
    // earlier record.
    ix.Clear();
    setKey(ix.Rec<R>());
    // The name is copied into its own string before Done ends the cursor, and name runs only on a
    // record that was found.
    const std::string text = ix.Find() ? name(ix.Rec<R>()) : "";
    ix.Done();
    return text;
}

}  // namespace

double GetIvaPorcentaje(uint16_t date, int16_t clase)
{
    if (clase < 1 || clase > 4) return 0;
    TSyncTable tiva;
    SyncCatalog().Table("TIVA").Clone(tiva);
    // The search relies on the periods coming in ascending order of their last day. With periods
    // ending on days 100 and 200, day 100 still takes the first and day 101 the second.
    for (bool ok = tiva.First(); ok; ok = tiva.Next()) {
        const TV_RECORD& tv = tiva.Rec<TV_RECORD>();
        // Classes count from 1 and the array from 0; the range check at the top keeps this index
        // within 0..3.
        if (tv.UltimoDia >= date) return tv.Porcentaje[clase - 1];
    }
    DebugLog("Ningún periodo de IVA cubre el día " + ShowDate(date) + ": IVA 0 %");
    return 0;
}

std::string FormatNumeroFactura(int32_t numero, char serie)
{
    char digits[16];
    // Pads to seven digits but does not cut longer numbers. The longest int32 takes eleven
    // characters, so it fits the buffer with its terminator.
    std::snprintf(digits, sizeof digits, "%07d", static_cast<int>(numero));
    std::string text = digits;
    const GD_RECORD gd = helpers_p::TableRecord<GD_RECORD>("GENDAT", 1);
    // Option 42 is tested first and overrides NumeracionUnica. Invoice 123 of series 'T' prints as
    // "0000123H" with the option on, otherwise as "0000123T", or as "0000123" when NumeracionUnica
    // is 1.
    if (OpcionEnRecord(gd, 42)) text += serie == 'C' || serie == 'T' ? "H" : "R";
    else if (gd.NumeracionUnica != 1) text += serie;
    return text;
}

std::string GetNumeroFactura(const FA_RECORD& factura) { return FormatNumeroFactura(factura.Numero, factura.Serie); }
std::string GetFacturaExtra(const FX_RECORD& extra) { return FacturaOrEmpty(extra.FX_FACTURA, extra.FX_SERIE); }
std::string GetFacturaLog(const LG_RECORD& log) { return FacturaOrEmpty(log.Factura, log.Serie); }
std::string GetFacturaSolicitud(const IR_RECORD& solicitud)
{
    return FacturaOrEmpty(solicitud.FacturaPrepago, solicitud.SeriePrepago);
}
bool IsFacturaCredito(const FA_RECORD& factura) { return factura.Serie == 'T' || factura.Serie == 'R'; }

std::string GetNombreCliente(const CL_RECORD& cliente) { return NameOf(cliente.Apellido1, cliente.Apellido2, cliente.Nombre); }

std::string GetNombreSolicitud(const IR_RECORD& solicitud)
{
    return NameOf(solicitud.Apellido1, solicitud.Apellido2, solicitud.Nombre);
}

std::string GetNombreClienteNum(int32_t numero)
{
    // Formats with GetNombreCliente, so a client found by number reads the same as one already at
    // hand.
    return NameByIndex<CL_RECORD>(
        "CLNUMERO", [&](CL_RECORD& r) { r.Numero = numero; }, GetNombreCliente);
}

std::string GetNombreClienteRec(CL_RECORD cliente) { return GetNombreCliente(cliente); }

std::string GetNombreEmpresa(int32_t numero)
{
    return NameByIndex<EM_RECORD>(
        "EMNUMERO", [&](EM_RECORD& r) { r.Numero = numero; }, [](const EM_RECORD& r) { return r.Nombre.Text(); });
}

std::string GetNombreRedodid(int32_t localizador)
{
    return NameByIndex<EG_RECORD>(
        "EGRE", [&](EG_RECORD& r) { r.Localizador = localizador; }, [](const EG_RECORD& r) { return r.Nombre.Text(); });
}

std::string GetNombreOperador(int32_t operador) { return helpers_p::TableRecord<OP_RECORD>("OPERADOR", operador).Nombre.Text(); }

std::string GetNombreMailing(int32_t lista) { return helpers_p::TableRecord<ML_RECORD>("MAILING", lista).Nombre.Text(); }

std::string GetNombrePais(int32_t pais) { return CountryName(pais); }

std::string GetFacturaPago(const PA_RECORD& pago) { return FormatNumeroFactura(pago.Factura, pago.Serie); }
std::string GetFacturaCobro(const PA_RECORD& cobro) { return FormatNumeroFactura(cobro.Factura, cobro.Serie); }

int GetPrecioModo(const AG_RECORD& agencia)
{
    // The old flag matters only when PrecioModo is not zero: mode 2 with the flag set gives 1,
    // while mode 0 stays 0 whatever the flag says.
    return agencia.PrecioModo != 0 && agencia.PrecioModoAntiguo != 0 ? 1 : agencia.PrecioModo;
}

bool FactDefImprimirPendiente(const FD_RECORD& formato) { return (formato.Opciones & 1u) != 0; }
bool FactDefAjusteLetra(const FD_RECORD& formato) { return (formato.Opciones & 2u) != 0; }

std::string GetEstadoHabText(int estado) { return FromTable(kEstadosHab, estado); }
std::string GetEstadoText(int estado) { return FromTable(kEstados, estado); }
std::string GetTipoUnidad(int tipo) { return FromTable(kUnidades, tipo); }
// Establishment types start at 1, unlike the other tables here, which start at 0.
std::string GetTipoEstablecimiento(int tipo) { return FromTable(kEstablecimientos, tipo, 1); }

std::string GetConceptoCorto(int concepto)
{
    if (concepto >= 1 && concepto <= 10) {
        const HT_RECORD ht = helpers_p::TableRecord<HT_RECORD>("HATIPO", concepto);
        const std::string corta = ht.DescCorta.Raw();
        // The cut is made on the raw bytes, where one byte is one character. After conversion an
        // accented letter takes two bytes, and cutting at three could split it.
        return Cp850ToUtf8(corta.empty() ? ht.Descripcion.Raw().substr(0, 3) : corta);
    }
    switch (concepto) {
    case 0: return "Libre";
    case 51: return "Des";
    case 52: return "Alm";
    case 53: return "Cena";
    case 54: return "M/P";
    case 55: return "P/C";
    case 61: return "D/P";
    case 62: return "A/P";
    case 64: return "C/P";
    case 70: return "Cupo";
    default: return "";
    }
}

bool IsNoShow(const EG_RECORD& cabecera) { return (cabecera.Marcas & 1u) != 0; }
// Changes bit 0 alone and keeps the other marks of the booking.
void SetNoShow(EG_RECORD& cabecera, bool flag) { cabecera.Marcas = flag ? cabecera.Marcas | 1u : cabecera.Marcas & ~1u; }

char GetDniLetra(std::string_view text)
{
    std::size_t digits = 0;
    // Reduced modulo 23 after each digit, so a digit string of any length cannot overflow: "45"
    // goes 4, then 45 % 23 = 22, which is E.
    int rest = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') rest = (rest * 10 + (text[digits++] - '0')) % 23;
    // One character may follow the digits and is not compared here, so the same function serves
    // numbers with and without their letter.
    if (digits == 0 || digits + 1 < text.size()) return ' ';
    return kDniLetras[static_cast<std::size_t>(rest)];
}

bool IsDniLetraValida(std::string_view text)
{
    // Keeps back() from being called on an empty text, and a single character cannot hold both a
    // digit and a letter.
    if (text.size() < 2) return false;
    char last = text.back();
    if (last >= 'a' && last <= 'z') last = static_cast<char>(last - 'a' + 'A');
    const char letter = GetDniLetra(text);
    // The blank means that no letter could be computed, so it must not match a text that ends in a
    // blank. A number of digits only fails too, because its last digit is compared with a letter.
    return letter != ' ' && last == letter;
}

std::string CompletarDni(std::string_view text)
{
    if (IsDniLetraValida(text)) {
        std::string upper;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.substr(i, 2) == "ñ" || text.substr(i, 2) == "Ñ") {
                upper += 'N';
                ++i;
            } else {
                const char c = text[i];
                upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            }
        }
        return upper;
    }
    // "1234567" becomes "01234567", whose remainder 19 gives "01234567L". The leading zeros do not
    // alter the remainder, and an empty text becomes "00000000T".
    std::string padded(text.size() < 8 ? 8 - text.size() : 0, '0');
    padded += text;
    return padded + GetDniLetra(padded);
}

// Only the kind of identity passed on differs from IdFiscalError; the judging itself is shared,
// and an empty Error means there is no objection.
std::string DniLetraError(std::string_view text) { return JuzgarIdentidad(text, TipoIdentidad::Persona).Error; }

std::string IdFiscalError(std::string_view text) { return JuzgarIdentidad(text, TipoIdentidad::Fiscal).Error; }

bool IsClienteCompleto(const CL_RECORD& c)
{
    // The second surname is required only for document type 1; clients with another type pass
    // without it.
    const bool apellido2 = !c.Apellido2.Raw().empty() || c.TipoDocumento != 1;
    return !c.Apellido1.Raw().empty() && !c.Nombre.Raw().empty() && !c.Documento.Raw().empty() && apellido2 &&
           c.TipoDocumento != 0 && c.Sexo != 0 && c.Nacionalidad != 0 && c.FechaNacimiento != 0 && c.FechaExpedicion != 0;
}
