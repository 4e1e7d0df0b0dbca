// The journal records of Contaplus Elite.
#include "frontoffice/accounting/diarioelite.h"

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/diarioinfocon.h"
#include "frontoffice/accounting/registrocolumnas.h"
#include "frontoffice/accounting/uapuntes.h"
#include "platform/qx/maskedit.h"

namespace {

// Builds a line's journal record for three program numbers and sends it to the shared output. The
// writer takes the current line and the program number from the accounting state; the builder
// fills the columns shared with ContaPlus, then its own, and picks the tail by program. The buffer
// only has to exceed the longest record, 387 bytes, because Terminar fixes the final length.
constexpr std::size_t kBuffer = 400;

}  // namespace

std::string RegistroContaPlusElite(const APUNTE_RECORD& l, const ASIENTO_RECORD* a, int programa)
{
    if (programa != 13 && programa != 14 && programa != 18) return {};
    const std::string documento = DocumentoAsiento(a);
    TRegistroColumnas r(kBuffer);
    PonColumnasContaPlus(r, l, 16);
    r.Pon(125, " 0.00");
    r.Pon(130, documento, 20);
    r.Pon(150, "     0");
    r.Pon(156, "0");
    r.Pon(157, "     0");
    r.Pon(163, "        0.000000");
    r.Pon(179, ImporteContable(0, 16));
    r.Pon(195, ImporteContable(0, 16));
    // Only a document of exactly eight characters fills column 212: "A0000127" gives "7", while
    // one of seven or nine leaves it blank.
    if (documento.size() == 8) r.Pon(212, documento.substr(7, 1));
    r.Pon(222, ImporteContable(0, 16));
    r.Pon(238, "2");
    r.Pon(243, ImporteContable(l.Debe, 12));
    r.Pon(259, ImporteContable(l.Haber, 12));
    r.Pon(275, ImporteContable(l.Base, 12));
    r.Pon(287, "F");
    r.Pon(299, "       0");
    r.Pon(307, ImporteContable(0, 16));
    r.Pon(323, ImporteContable(0, 16));
    r.Pon(339, "F");
    switch (programa) {
    case 13:
        r.Pon(348, "E");
        r.Terminar(349);
        break;
    case 14:
        r.Pon(348, "E");
        r.Pon(349, "F");
        r.Pon(355, "0");
        r.Terminar(356);
        break;
    // Only 18 gets here, since the first test turns other numbers away; CR LF at 386 and 387 makes
    // 387 bytes.
    default:
        r.Pon(349, "F");
        r.Pon(355, "0");
        r.Pon(356, "F");
        r.Pon(369, "F");
        r.Terminar(386);
        break;
    }
    return r.Texto();
}

void EscribirApunteContaPlusElite(const ASIENTO_RECORD* asiento)
{
    EscribirRegistro(RegistroContaPlusElite(ApunteActual(), asiento, EstadoContable().TipoContabilidad));
}
