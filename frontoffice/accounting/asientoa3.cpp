// The A3 journal records of one entry.
#include "frontoffice/accounting/asientoa3.h"

#include <cstdlib>
#include <limits>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/columnas_p.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/accounting/uapuntes_p.h"
#include "platform/qx/maskedit.h"

namespace {

// Turns one entry into fixed-width A3 records and hands each to EscribirApunte. The entry takes
// one of two paths: collections and entries without a record are written from the journal table,
// line by line, while other entries are written from the ASIENTO_RECORD as a header, register
// lines and payments. Both paths build their records on the common columns set by Registro.
// Amounts are checked before the first record goes out, so an oversized amount does not leave half
// an entry written.
constexpr int kPrograma = 9;
constexpr std::size_t kLargo = 256;
// Text fields end where the next field starts: a long text never runs into it.
constexpr std::size_t kAnchoCuenta = 12;       // 16..27
constexpr std::size_t kAnchoNombre = 30;       // 28..57
constexpr std::size_t kAnchoDocumento = 10;    // 59..68
constexpr std::size_t kAnchoDescripcion = 30;  // 70..99

// The range is symmetric, leaving out the lowest 32-bit value, because ImporteA3 narrows the
// absolute value to 32 bits and that one would not fit.
bool Cabe(int64_t v) { return v >= -std::numeric_limits<int32_t>::max() && v <= std::numeric_limits<int32_t>::max(); }

// A record started with the columns every record of the entry carries.
TColumnas Registro(const std::string& fecha, const char* tipo)
{
    TColumnas r(kLargo);
    r.Pon(1, "3");
    r.Pon(2, MaskEditRight(MaskValue(EstadoContable().DiarioConta), "L99999"));
    r.Pon(7, fecha);
    r.Pon(15, tipo);
    r.Pon(253, "EN");
    return r;
}

void Escribir(TColumnas& r)
{
    const std::string s = r.Registro();
    EscribirApunte(s.size(), s.data());
}

// Needs a table with its amounts already checked by EscribirAsientoA3. The position mark in column
// 69 is "I" for the first line, "U" for the last and "M" between them.
void Cobro(const std::string& fecha)
{
    TEstadoContable& st = EstadoContable();
    const int n = st.TablaApuntes.Count();
    for (int i = 1; i <= n; ++i) {
        // The shared state follows the line being written, so it is set before the record is
        // built.
        st.LineaActual = i;
        const APUNTE_RECORD& l = st.TablaApuntes.Linea(i);
        TColumnas r = Registro(fecha, "0");
        r.Pon(16, l.Cuenta.Raw(), kAnchoCuenta);
        r.Pon(58, l.Debe == 0 ? "H" : "D");
        r.Pon(69, i == 1 ? "I" : i == n ? "U" : "M");
        r.Pon(70, l.Concepto.Raw(), kAnchoDescripcion);
        // A line normally has one side at 0, so the sum is the amount of whichever side is used;
        // column 58 says which.
        r.Pon(100, ImporteA3(int64_t{l.Debe} + l.Haber));
        Escribir(r);
    }
}

// A register-line or payment record of type "9".
void Linea9(const std::string& fecha, const ASIENTO_RECORD& a, const std::string& cuenta, const char* lado, const char* marca,
            const std::string& descripcion, int64_t base, const std::string& porc, int64_t cuota, const char* conIva)
{
    // The two amounts take 14 characters each, 102 to 115 and 121 to 134, leaving 116 to 120 for
    // the percentage.
    TColumnas r = Registro(fecha, "9");
    r.Pon(16, cuenta, kAnchoCuenta);
    r.Pon(58, lado);
    r.Pon(59, DocumentoAsiento(&a), kAnchoDocumento);
    r.Pon(69, marca);
    r.Pon(70, descripcion, kAnchoDescripcion);
    r.Pon(100, "01");
    r.Pon(102, ImporteA3(base));
    r.Pon(116, porc);
    r.Pon(121, ImporteA3(cuota));
    r.Pon(173, "01");
    r.Pon(175, conIva);
    Escribir(r);
}

// Register lines may have gaps: a line with base 0 is skipped rather than ending the list.
void Factura(const std::string& fecha, const ASIENTO_RECORD& a)
{
    int ultima = 0;  // highest register line with a base, 1-based
    int64_t total = 0;
    for (int i = 0; i < kLineasRegistro; ++i) {
        if (a.LinBase[i] != 0) ultima = i + 1;
        const int64_t importe = int64_t{a.LinBase[i]} + a.LinCuota[i];
        // Debit lines reduce the invoice total: a credit line of 10000 + 2100 and a debit line of
        // 1000 + 210 give 10890.
        total += a.LinDebe[i] == 0 ? importe : -importe;
    }
    if (ultima == 0) return;
    const int64_t pagos = int64_t{a.PagoImporte[0]} + a.PagoImporte[1];
    // The total and the payment sum are checked as well as their parts, since two amounts that fit
    // can add up to one that does not.
    if (!Cabe(total) || !Cabe(pagos) || !Cabe(a.PagoImporte[0]) || !Cabe(a.PagoImporte[1])) {
        AvisarImporte();
        return;
    }
    for (int i = 0; i < kLineasRegistro; ++i)
        if (!Cabe(a.LinBase[i]) || !Cabe(a.LinCuota[i])) {
            AvisarImporte();
            return;
        }
    // Equals ultima only when both payments are 0, and then the last register line gets the
    // closing "U". With ultima 3 and one payment it is 4, so no register line is marked as
    // closing.
    const int cierre = ultima + (a.PagoImporte[0] != 0) + (a.PagoImporte[1] != 0);
    const bool emitida = a.Tipo == 'E';
    const std::string descripcion = a.Descripcion.Raw();

    TColumnas cabecera = Registro(fecha, "1");
    cabecera.Pon(16, a.CuentaTitular.Raw(), kAnchoCuenta);
    cabecera.Pon(28, a.Nombre.Raw(), kAnchoNombre);
    // The type decides this digit and also the sides of the payment records below, which are
    // swapped for an entry that is not 'E'.
    cabecera.Pon(58, emitida ? "1" : "2");
    cabecera.Pon(59, DocumentoAsiento(&a), kAnchoDocumento);
    cabecera.Pon(69, "I");
    cabecera.Pon(70, descripcion, kAnchoDescripcion);
    cabecera.Pon(100, ImporteA3(total));
    Escribir(cabecera);

    for (int i = 0; i < kLineasRegistro; ++i) {
        if (a.LinBase[i] == 0) continue;
        Linea9(fecha, a, a.LinCuenta[i].Raw(), a.LinDebe[i] == 0 ? "C" : "A", i + 1 == cierre ? "U" : "M", descripcion,
               a.LinBase[i], MaskEditRight(MaskValue(a.LinPorc[i]), "I99"), a.LinCuota[i], a.LinPorc[i] != 0 ? "S" : "N");
    }
    if (pagos == 0) return;
    const std::string pago = "PAGO " + descripcion;
    for (int j = 0; j < 2; ++j)
        if (a.PagoImporte[j] != 0)
            Linea9(fecha, a, a.PagoCuenta[j].Raw(), emitida ? "A" : "C", "M", pago, a.PagoImporte[j], "00", 0, "N");
    // The payments are balanced on the holder's account, on the opposite side: for an 'E' entry,
    // payments of 3000 and 2000 give two "A" records and one "C" record of 5000, which closes the
    // entry.
    Linea9(fecha, a, a.CuentaTitular.Raw(), emitida ? "C" : "A", "U", pago, pagos, "00", 0, "N");
}

}  // namespace

std::string ImporteA3(int64_t centimos)
{
    // The value must already have passed Cabe, because the cast keeps only 32 bits.
    std::string s = MaskEditRight(MaskValue(static_cast<int32_t>(std::llabs(centimos))), "L9999999999999");
    s.insert(s.size() - 2, ".");
    // The sign replaces a leading zero: a 32-bit value has at most 10 digits and the picture has
    // 13, so no significant digit is lost.
    s[0] = centimos < 0 ? '-' : '+';
    return s;
}

void EscribirAsientoA3(const ASIENTO_RECORD* asiento)
{
    const TTablaApuntes& tabla = EstadoContable().TablaApuntes;
    // Returning here also protects the date below, since Linea(1) throws on an empty table.
    if (tabla.Count() == 0) return;
    for (int i = 1; i <= tabla.Count(); ++i)
        if (!Cabe(int64_t{tabla.Linea(i).Debe} + tabla.Linea(i).Haber)) {
            AvisarImporte();
            return;
        }
    // The date comes from the first journal line even when there is a record, so every record of
    // the entry carries the same one.
    const std::string fecha = MaskEditRight(MaskValue(tabla.Linea(1).Fecha), "JAAAAMMDD");
    // An entry without record (accumulated lines) takes the collection path: its lines are exported.
    if (!asiento || asiento->Tipo == 'C' || asiento->Tipo == 'P') Cobro(fecha);
    else Factura(fecha, *asiento);
}

void RegistrarEscritorA3()
{
    // Starts from the writers already registered for the program and changes only Asiento, so the
    // others stay in place.
    TEscritoresContables e = EscritoresContables(kPrograma);
    e.Asiento = EscribirAsientoA3;
    RegistrarEscritoresContables(kPrograma, std::move(e));
}
