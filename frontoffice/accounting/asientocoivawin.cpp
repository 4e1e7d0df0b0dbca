// The CoivaWin VAT and journal records of one entry.
#include "frontoffice/accounting/asientocoivawin.h"

#include <cstdlib>
#include <limits>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/columnas_p.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/accounting/uapuntes_p.h"
#include "platform/qx/maskedit.h"

namespace {

// Writes an entry for program 16 as one optional VAT record plus one journal record per table
// line. The VAT record comes from the ASIENTO_RECORD and goes to EscribirExtra; the journal
// records come from the table and go to EscribirApunte. All amounts are checked first, so nothing
// is written when one does not fit. Both kinds of record share the same formatting of dates, entry
// numbers and amounts.
constexpr int kProgramaAsientocoivawin = 16;
constexpr std::size_t kLargoIva = 391;
constexpr std::size_t kLargoApunte = 95;

bool CabeAsientocoivawin(int64_t v)
{
    return v >= -std::numeric_limits<int32_t>::max() && v <= std::numeric_limits<int32_t>::max();
}

// An entry number of 0..65535 in six columns (a 16-bit picture would show the upper half negative).
std::string NumeroAsiento(uint16_t asiento) { return MaskEditRight(MaskValue(int32_t{asiento}), "LZZZZZ9"); }

std::string Fecha(uint16_t dia) { return MaskEditRight(MaskValue(dia), "JAAAAMMDD"); }

// Called only for types 'E' and 'R', after ImportesCaben has accepted the class amounts and their
// total.
void RegistroIva(const ASIENTO_RECORD& a, uint16_t asiento)
{
    TColumnas r(kLargoIva);
    r.Pon(6, "0");
    r.Pon(7, NumeroAsiento(asiento));
    r.Pon(13, Fecha(a.Fecha));
    r.Pon(21, "F");
    // A zero-filled record has no letter; the test avoids putting a NUL character in the text.
    if (a.Letra != '\0') r.Pon(26, std::string(1, a.Letra));
    const std::string documento = DocumentoAsiento(&a);
    // Keeps the end of a long number, where its distinguishing digits are: "2024/00123" becomes
    // "4/00123".
    r.Pon(27, documento.size() > 7 ? documento.substr(documento.size() - 7) : documento);
    r.Pon(35, a.CuentaTitular.Raw());
    int64_t total = 0;
    for (int c = 0; c < kClasesIva; ++c) total += int64_t{a.Base[c]} + a.Cuota[c];
    // Each row is start column, width and amount. The columns do not follow class order: the bases
    // of classes 0, 2, 3 and 1 start at 74, 96, 140 and 184, and their quotas at 206, 226, 266 and
    // 306.
    const struct {
        std::size_t columna, ancho;
        int64_t importe;
    } importes[] = {
        {74, 11, a.Base[0]},   {96, 11, a.Base[2]},   {118, 11, 0},          {140, 11, a.Base[3]}, {162, 11, 0},
        {184, 11, a.Base[1]},  {206, 10, a.Cuota[0]}, {226, 10, a.Cuota[2]}, {246, 10, 0},         {266, 10, a.Cuota[3]},
        {306, 10, a.Cuota[1]}, {326, 11, total},      {348, 11, 0},          {370, 10, 0},
    };
    for (const auto& i : importes) r.Pon(i.columna, ImporteCoivaWin(i.importe, i.ancho));
    for (std::size_t columna : {95, 117, 139, 161, 183, 205, 225, 245, 265, 285, 305, 347, 369, 389}) r.Pon(columna, "0");
    const std::string s = r.Registro();
    EscribirExtra(s.size(), s.data());
}

// Runs before any output. Without a record only the table lines are checked; with one, each class
// amount and the grand total must fit too.
bool ImportesCaben(const ASIENTO_RECORD* a, const TTablaApuntes& tabla)
{
    for (int i = 1; i <= tabla.Count(); ++i)
        if (!CabeAsientocoivawin(int64_t{tabla.Linea(i).Debe} + tabla.Linea(i).Haber)) return false;
    if (!a) return true;
    int64_t total = 0;
    for (int c = 0; c < kClasesIva; ++c) {
        if (!CabeAsientocoivawin(a->Base[c]) || !CabeAsientocoivawin(a->Cuota[c])) return false;
        total += int64_t{a->Base[c]} + a->Cuota[c];
    }
    return CabeAsientocoivawin(total);
}

}  // namespace

std::string ImporteCoivaWin(int64_t centimos, std::size_t ancho)
{
    // The picture is applied to the absolute value; the sign is added after trimming so that it
    // stands directly before the first digit.
    const std::string m = MaskEditRight(MaskValue(int64_t{std::llabs(centimos)}), "M15");
    std::string s;
    for (char c : m)
        if (c != '.') s += c == ',' ? '.' : c;
    const std::size_t inicio = s.find_first_not_of(' ');
    s = inicio == std::string::npos ? std::string() : s.substr(inicio, s.find_last_not_of(' ') - inicio + 1);
    if (centimos < 0) s.insert(0, "-");
    // The text is not cut here, so the result is longer than ancho when this call returns.
    if (s.size() > ancho) AvisarAnchoImporte(s, ancho);
    // Right-aligns the amount: -123456 in width 11 becomes three blanks and "-1234.56". The test
    // also keeps the unsigned subtraction from wrapping.
    if (s.size() < ancho) s.insert(0, ancho - s.size(), ' ');
    return s;
}

void EscribirAsientoCoivaWin(const ASIENTO_RECORD* asiento)
{
    TEstadoContable& st = EstadoContable();
    const int n = st.TablaApuntes.Count();
    if (n == 0) return;
    if (!ImportesCaben(asiento, st.TablaApuntes)) {
        AvisarImporte();
        return;
    }
    // The VAT record is written before the journal records and takes its entry number from the
    // first table line, because the record itself holds none.
    if (asiento && (asiento->Tipo == 'E' || asiento->Tipo == 'R')) RegistroIva(*asiento, st.TablaApuntes.Linea(1).Asiento);
    // An entry without record (accumulated lines) dates its records with the first line's date.
    const std::string fecha = Fecha(asiento ? asiento->Fecha : st.TablaApuntes.Linea(1).Fecha);
    for (int i = 1; i <= n; ++i) {
        st.LineaActual = i;
        const APUNTE_RECORD& l = st.TablaApuntes.Linea(i);
        TColumnas r(kLargoApunte);
        r.Pon(1, NumeroAsiento(l.Asiento));
        // The date is shared by the whole entry, whereas the entry number is read from each line.
        r.Pon(7, fecha);
        r.Pon(15, l.Cuenta.Raw());
        r.Pon(24, l.Codigo.Raw());
        r.Pon(26, l.Concepto.Raw());
        // A negative amount changes side: Debe -500 is written as "H" and Haber -500 as "D".
        r.Pon(66, l.Debe <= 0 && l.Haber >= 0 ? "H" : "D");
        // The side already expresses the sign, so the amount goes out without one: Debe -500 gives
        // "H" with 5.00.
        r.Pon(67, ImporteCoivaWin(std::llabs(int64_t{l.Debe} + l.Haber), 13));
        r.Pon(92, "0F");
        const std::string s = r.Registro();
        EscribirApunte(s.size(), s.data());
    }
}

void RegistrarEscritorCoivaWin()
{
    // Replaces just the entry writer in a local copy of the program's set, then registers the set
    // again with its other members unchanged.
    TEscritoresContables e = EscritoresContables(kProgramaAsientocoivawin);
    e.Asiento = EscribirAsientoCoivaWin;
    RegistrarEscritoresContables(kProgramaAsientocoivawin, std::move(e));
}
