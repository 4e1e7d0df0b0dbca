// The recovery tasks' captions and offer conditions.
#include "frontoffice/audit/recovercatalog.h"

#include <array>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/foundation/scannerstart.h"
#include "frontoffice/helpers/options.h"

namespace {

// Holds the captions of the recovery tasks and decides which tasks can be offered at the moment.
// Task numbers start at 1 and the array at 0, so the order of the strings is the numbering, and
// moving one also means changing the switch in OfferedRecoverTasks. That function goes through the
// numbers in ascending order and consults options, the scanner, the rights or a table only for
// tasks with a condition. Too few strings would still compile and leave null pointers at the end,
// which RecoverTaskCaption must not turn into a string.
constexpr std::array<const char*, kRecoverTasks> kCaptions = {
    "Recalcular ocupación por fecha",
    "Reconstruir rack",
    "Recuperar tablas agencias - proveedores",
    "Recuperar engrupo",
    "Recuperar endia",
    "Pre-calcular producción",
    "Recalcular cobros",
    "Adjudicar NIF a facturas",
    "Reconstruir extras",
    "Recalcular cupos",
    "Comprobar precios",
    "Conectar intermediarios",
    "Recalcular planning",
    "Marcar prepagos",
    "Eliminar directorio \"LOCAL\"",
    "Actualizar fecha",
    "Propagar marca I.V.A. incluida",
    "Comprobar descuentos",
    "Comprobar release",
    "Comprobar distribución facturas",
    "Ajustar digitos cuentas contables",
    "Recalcular caja",
    "Comprobar enlaces",
    "Calibrar escaner",
    "Importación facturas",
    "Adjudicar cuentas contables",
    "Comprobar memos redodids",
    "Renumerar clientes",
    "Recalcular liquidaciones",
    "Activar USALI",
    "Recuperar planning historico",
    "Eliminar redodids",
    "Fijar estado inicial agencias",
    "Reorganizar base de datos",
};

constexpr int32_t kSiempre = -17;  // every right but "Prot. datos" (bit value 16)

// The name of the hotel's own agency in AGTABLA contains "DARURI".
bool AgenciaDaruri()
{
    // Without a general data record or without the agency it names, the answer is no and task 25
    // is not offered.
    OwnTable gendat("GENDAT");
    if (!gendat->First()) return false;
    OwnTable agencias("AGTABLA");
    if (!agencias->Find(gendat->Rec<GD_RECORD>().AgenciaPropia)) return false;
    return agencias->Rec<AT_RECORD>().Nombre.Raw().find("DARURI") != std::string::npos;
}

}  // namespace

// Task 2 reads element 1, "Reconstruir rack"; a number outside the range gives an empty caption.
std::string RecoverTaskCaption(int n) { return n >= 1 && n <= kRecoverTasks ? kCaptions[static_cast<size_t>(n - 1)] : ""; }

bool UsaliPorActivar()
{
    if (!OptSistemaUSALI()) return false;
    OwnTable cextra("CEXTRA");
    for (bool ok = cextra->First(); ok; ok = cextra->Next()) {
        const CE_RECORD& ce = cextra->Rec<CE_RECORD>();
        // A single account that has a code and is not void settles the answer as no. An empty
        // table therefore answers yes.
        if (ce.Usali.Len != 0 && ce.Anulada == 0) return false;
    }
    return true;
}

std::vector<int> OfferedRecoverTasks(int32_t rights)
{
    std::vector<int> out;
    for (int n = 1; n <= kRecoverTasks; ++n) {
        bool offered = true;
        switch (n) {
        case 10: offered = OptUsarCupos(); break;
        case 13:
        case 31: offered = OptPreAsignacion(); break;
        case 22: offered = OptLibroDeCaja(); break;
        case 24: offered = IsScannerReady(); break;
        case 25: offered = AgenciaDaruri(); break;
        case 27: offered = OptMemoEnRedodids(); break;
        case 30: offered = UsaliPorActivar(); break;
        // Bit 16 is masked out before comparing, so masks -1 and -17 both pass, while a mask
        // lacking any other bit fails.
        case 32: offered = (rights & ~16) == kSiempre; break;
        case 34: offered = false; break;
        default: break;
        }
        if (offered) out.push_back(n);
    }
    return out;
}
