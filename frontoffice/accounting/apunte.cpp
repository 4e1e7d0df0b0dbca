// The journal table: lines, growth and compaction.
#include "frontoffice/accounting/apunte.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "frontoffice/accounting/resultadoscontables.h"

namespace {

// Stores the journal lines of an entry and shrinks them on demand. Lines are appended until the
// table is full, which triggers a compaction. Compaction builds a byte-string key per line, sorts
// by it so that mergeable lines become neighbours, folds neighbours into one and drops lines with
// no amount. The key and the merge test must agree on the fields they use, or lines that belong
// together would end up apart and stay separate.
bool Cabe32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// The sort key: Orden, Cuenta, Codigo, (program 7) PorcIva in decimal digits, Documento, and the
// four bytes of Haber most significant first; compared byte by byte, a prefix first.
std::string Clave(const APUNTE_RECORD& a, int programa)
{
    std::string k = a.Orden.Raw() + a.Cuenta.Raw() + a.Codigo.Raw();
    // Lines with different percentages must not merge for program 7, so the percentage also has to
    // group them here. It sorts as text: 10 comes before 4.
    if (programa == 7) k += std::to_string(a.PorcIva);
    k += a.Documento.Raw();
    const auto h = static_cast<uint32_t>(a.Haber);
    // A debit line, with Haber 0, comes before the positive credits of the same group. A negative
    // Haber has its top bit set as unsigned and sorts after the positive ones.
    for (int shift = 24; shift >= 0; shift -= 8) k += static_cast<char>((h >> shift) & 0xFF);
    return k;
}

void MarcarOrden(APUNTE_RECORD& a)
{
    const std::string c = a.Codigo.Raw();
    // The comparisons are on text, not numbers. Code "80" sorts first, "73" to "79" next and the
    // rest last.
    const char* orden = c == "80" ? "1" : (c >= "73" && c <= "79") ? "2" : "3";
    (void)a.Orden.SetRaw(orden);
}

bool Fusionables(const APUNTE_RECORD& a, const APUNTE_RECORD& b, int programa)
{
    // Two debit lines both have Haber 0 and two credit lines both have Debe 0, so one equal side
    // is enough. A debit of 100 and a credit of 100 differ on both sides and stay apart.
    return a.Cuenta.Raw() == b.Cuenta.Raw() && a.Codigo.Raw() == b.Codigo.Raw() && a.Documento.Raw() == b.Documento.Raw() &&
           (a.Debe == b.Debe || a.Haber == b.Haber) && (programa != 7 || a.PorcIva == b.PorcIva);
}

}  // namespace

TTablaApuntes::TTablaApuntes() { lineas_.reserve(kLineasIniciales); }

APUNTE_RECORD& TTablaApuntes::Linea(int i)
{
    if (i < 1 || i > Count()) throw std::out_of_range("línea de apunte fuera de la tabla");
    return lineas_[static_cast<std::size_t>(i - 1)];
}

const APUNTE_RECORD& TTablaApuntes::Linea(int i) const { return const_cast<TTablaApuntes*>(this)->Linea(i); }

int TTablaApuntes::Anadir(const APUNTE_RECORD& linea, int programa)
{
    if (Count() >= kMaxLineas) {
        // When compaction fails, the new line is not added, although the table has already been
        // replaced by its compacted form.
        if (int rc = Compactar(programa); rc != 0) return rc;
        if (Count() >= kMaxLineas) return kTablaApuntesLlena;
    }
    lineas_.push_back(linea);
    return 0;
}

int TTablaApuntes::Compactar(int programa)
{
    // Orden leads the key, so it must be set before the keys are built.
    if (programa == 16)
        for (APUNTE_RECORD& a : lineas_) MarcarOrden(a);

    std::vector<std::pair<std::string, std::size_t>> claves;
    claves.reserve(lineas_.size());
    for (std::size_t i = 0; i < lineas_.size(); ++i) claves.emplace_back(Clave(lineas_[i], programa), i);
    std::stable_sort(claves.begin(), claves.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<APUNTE_RECORD> ordenadas;
    ordenadas.reserve(std::max<std::size_t>(lineas_.size(), kLineasIniciales));
    for (const auto& c : claves) ordenadas.push_back(lineas_[c.second]);

    int rc = 0;
    std::vector<APUNTE_RECORD> fusionadas;
    fusionadas.reserve(ordenadas.capacity());
    for (const APUNTE_RECORD& b : ordenadas) {
        // The comparison is with the running merged line, so a whole run folds into its first
        // line: debits of 100, 200 and 300 become one of 600 that keeps the first line's date,
        // text and number.
        if (!fusionadas.empty() && Fusionables(fusionadas.back(), b, programa)) {
            APUNTE_RECORD& a = fusionadas.back();
            const int64_t debe = int64_t{a.Debe} + b.Debe;
            const int64_t haber = int64_t{a.Haber} + b.Haber;
            const int64_t base = int64_t{a.Base} + b.Base;
            if (Cabe32(debe) && Cabe32(haber) && Cabe32(base)) {
                a.Debe = static_cast<int32_t>(debe);
                a.Haber = static_cast<int32_t>(haber);
                a.Base = static_cast<int32_t>(base);
                continue;
            }
            // The failure is remembered but the pass goes on: b starts a new line, and later lines
            // may merge with it.
            rc = kContableFueraDeRango;
        }
        fusionadas.push_back(b);
    }
    // Done after merging because sums can cancel: debits of 500 and -500 merge to 0 and disappear
    // here.
    std::erase_if(fusionadas, [](const APUNTE_RECORD& a) { return a.Debe == 0 && a.Haber == 0; });
    // The old storage is replaced, so references obtained from Linea before a compaction are no
    // longer valid.
    lineas_ = std::move(fusionadas);
    return rc;
}
