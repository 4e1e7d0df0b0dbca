// The journal records of LogoConta.
#include "frontoffice/accounting/diariologoconta.h"

#include <cstdint>
#include <cstdlib>

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/registrocolumnas.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr std::size_t kLongitud = 101;

}  // namespace

std::string ImporteLogoConta(int32_t importe)
{
    const int64_t absoluto = std::llabs(int64_t{importe});
    // The absolute value of the lowest 32-bit amount does not fit an "L" picture; the same mask
    // over a real carries it.
    std::string texto = absoluto <= INT32_MAX ? MaskEditRight(static_cast<int32_t>(absoluto), "LZZZZZZZZZZ999")
                                              : MaskEditRight(static_cast<double>(absoluto), "DZZZZZZZZZZ999");
    texto.insert(texto.size() < 2 ? 0 : texto.size() - 2, ",");
    if (importe < 0) texto[0] = '-';
    return texto;
}

std::string RegistroLogoConta(const APUNTE_RECORD& l, const ASIENTO_RECORD* a)
{
    TRegistroColumnas r(kLongitud);
    r.Pon(1, MaskEdit(l.Asiento, "I99999"));
    r.Pon(7, MaskEdit(l.Fecha, "JDDMM"));
    r.Pon(12, DocumentoAsiento(a), 11);
    r.Pon(23, l.Cuenta.Raw(), 10);
    r.Pon(33, l.Concepto.Raw(), 25);
    r.Pon(84, l.Debe == 0 ? "H" : "D");
    r.Pon(86, ImporteLogoConta(l.Debe == 0 ? l.Haber : l.Debe), 14);
    r.Terminar(100);
    return r.Texto();
}

void EscribirApunteLogoConta(const ASIENTO_RECORD* asiento) { EscribirRegistro(RegistroLogoConta(ApunteActual(), asiento)); }
