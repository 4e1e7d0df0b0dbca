// The entry record's codes and register lines.
#include "frontoffice/accounting/asiento.h"

#include <cmath>
#include <limits>

#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/foundation/fechas.h"

namespace {

// Builds the short codes and the VAT register lines of an entry record. An invoice's register
// entries are first collected by Anotar; LineasRegistro then turns them into parallel Lin arrays,
// or falls back to one line per VAT class when the entries are not to be used. RedondearIva works
// on those arrays, so it has to run after they are filled. Quotas are computed in 64 bits and
// checked before they are stored in 32.
constexpr char kHex[] = "0123456789ABCDEF";

bool Cabe32Asiento(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// Rule 1: one credit line per class with a base.
void LineasPorClase(ASIENTO_RECORD& a, std::string_view cuentaVentas)
{
    int n = 0;
    for (int k = 0; k < kClasesIva; ++k) {
        if (a.Base[k] == 0) continue;
        a.LinClase[n] = k;
        a.LinBase[n] = a.Base[k];
        a.LinPorc[n] = k == 0 ? 0 : static_cast<int32_t>(std::lround(a.Porcentaje[k]));
        a.LinCuota[n] = k == 0 ? 0 : a.Cuota[k];
        a.LinCuenta[n].SetTextCut(cuentaVentas);
        a.LinDebe[n] = 0;
        ++n;
    }
}

int ClaseDePorcentaje(const ASIENTO_RECORD& a, int32_t porcentaje)
{
    // The first match wins when two classes have the same percentage.
    for (int k = 0; k < kClasesIva; ++k)
        if (a.Porcentaje[k] == static_cast<double>(porcentaje)) return k;
    return kClaseSinIva;
}

}  // namespace

void TRegistrosFactura::Anotar(const REGISTRO_ENTRY& entrada, int programa)
{
    // Counts entries that are not kept too: LineasRegistro needs the true number to know that the
    // kept ones are incomplete.
    ++Contador;
    if (Contador <= kLineasRegistro && (Contador <= 5 || programa == 9)) Entradas[Contador - 1] = entrada;
}

std::string HexCode4(int32_t n)
{
    // Going through unsigned makes the shifts well defined for negatives: -1 gives "FFFF", and 300
    // gives "012C".
    const auto v = static_cast<uint32_t>(n) & 0xFFFFu;
    return {kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
}

std::string FacturaCode5(int32_t numero)
{
    // Invoice numbers are year * 100000 + sequence, so both parts are taken as non-negative.
    const auto n = static_cast<uint32_t>(numero);
    // 2400123 splits into 24 and 123: 24 mod 16 is 8 and 123 is 007B, giving "8007B".
    return kHex[(n / 100000u) % 16u] + HexCode4(static_cast<int32_t>(n % 100000u));
}

std::string ClaveFactura(int32_t numero) { return FacturaCode5(numero) + " "; }

std::string ClaveCobro(uint16_t fecha, int32_t numeroCobro, char letraCobros)
{
    const std::string d = DateText(fecha);
    // An empty date text gives '0', which keeps the code at six characters.
    return std::string(1, d.empty() ? '0' : d[0]) + HexCode4(numeroCobro) + letraCobros;
}

std::string DocumentoAsiento(const ASIENTO_RECORD* asiento) { return asiento ? asiento->NumFactura.Raw() : ""; }
std::string CodigoAsiento(const ASIENTO_RECORD* asiento) { return asiento ? asiento->Clave.Raw() : ""; }

int64_t CuotaRedondeada(int64_t importe, int64_t porcentaje)
{
    const int64_t p = importe * porcentaje;
    // Integer division truncates toward zero, so the half is added to the magnitude and the sign
    // put back: 150 at 21 % gives 3150 and then 32, and -150 gives -32.
    return p >= 0 ? (p + 50) / 100 : -((-p + 50) / 100);
}

int64_t NetoRedondeado(int64_t importe, double porcentaje)
{
    // Multiplying before dividing keeps the fraction until the single rounding: 12100 at 21 % is
    // 1210000 / 121 = 10000.
    return std::llround(static_cast<long double>(importe) * 100 / (100 + static_cast<long double>(porcentaje)));
}

int LineasRegistro(ASIENTO_RECORD& a, const TRegistrosFactura& r, int programa, std::string_view cuentaVentas)
{
    // Beyond five entries only program 9 has kept the later ones, so the lines are built from the
    // class totals instead.
    if (programa == 7 || programa == 12 || (r.Contador > 5 && programa != 9)) {
        LineasPorClase(a, cuentaVentas);
        return 0;
    }
    for (int i = 0; i < r.Contador && i < kLineasRegistro; ++i) {
        const REGISTRO_ENTRY& e = r.Entradas[i];
        if (e.Importe == 0) break;
        const int64_t cuota = CuotaRedondeada(e.Importe, e.Porcentaje);
        // Lines before this one are already written when this returns, so on failure the record is
        // partly filled.
        if (!Cabe32Asiento(cuota)) return kContableFueraDeRango;
        a.LinClase[i] = ClaseDePorcentaje(a, e.Porcentaje);
        a.LinBase[i] = e.Importe;
        a.LinPorc[i] = e.Porcentaje;
        a.LinCuota[i] = static_cast<int32_t>(cuota);
        a.LinCuenta[i] = e.Cuenta;
        a.LinDebe[i] = e.Debe;
    }
    return 0;
}

int RedondearIva(ASIENTO_RECORD& a)
{
    int rc = 0;
    for (int k = 0; k < kClasesIva; ++k) {
        // Unused register lines hold percentage 0 in a zero-filled record and would match such a
        // class.
        if (a.Porcentaje[k] == 0.0) continue;
        int64_t suma = 0;
        int mayor = -1;
        // Starting below zero lets a line with quota 0 be chosen when no larger one exists.
        int64_t mayorAbs = -1;
        for (int i = 0; i < kLineasRegistro; ++i) {
            if (static_cast<double>(a.LinPorc[i]) != a.Porcentaje[k]) continue;
            const int64_t cuota = a.LinCuota[i];
            suma += a.LinDebe[i] == 0 ? cuota : -cuota;
            const int64_t abs = cuota < 0 ? -cuota : cuota;
            // The strict comparison keeps the first of equal quotas.
            if (abs > mayorAbs) {
                mayorAbs = abs;
                mayor = i;
            }
        }
        if (mayor < 0 || suma == a.Cuota[k]) continue;
        const int64_t diferencia = int64_t{a.Cuota[k]} - suma;
        // A debit line counts negatively in the sum, so its quota moves the other way. With Cuota
        // 64 and three credit lines of 21, the sum is 63 and the first line becomes 22.
        const int64_t nueva = a.LinDebe[mayor] == 0 ? a.LinCuota[mayor] + diferencia : a.LinCuota[mayor] - diferencia;
        if (!Cabe32Asiento(nueva)) {
            rc = kContableFueraDeRango;
            continue;
        }
        a.LinCuota[mayor] = static_cast<int32_t>(nueva);
    }
    return rc;
}
