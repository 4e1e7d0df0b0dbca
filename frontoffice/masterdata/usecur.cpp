/*
 * Decides whether a rights mask is granted. CheckRight looks up the operation's mask in ENTRA and
 * hands it to CheckRights, which compares it with the operator's rights or, in the group scheme,
 * with tempRights. That variable is shared by the checks of a command: CheckRights fills it after
 * the password dialog, later checks reuse it, and ClearTempRights must empty it before another
 * command is to be asked again. EsClaveMaestra and ClaveAutoriza judge a typed password, the
 * latter turning it into a mask.
 */
#include "frontoffice/masterdata/usecur.h"

#include <atomic>
#include <stdexcept>
#include <string>

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/secretsettings.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/identificacion.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/masterdata/autoform.h"
#include "platform/classlib/tobject.h"
#include "platform/classlib/types.h"

// Indexed by operation number minus 1, so the order has to follow OperacionEntra; an entry
// inserted in the middle would shift the captions after it.
const std::array<const char*, kOperacionesEntra> kOperacionCaption = {
    "Borrar extras",
    "Modificar extras",
    "Borrar redodids",
    "Mant. agencias",
    "Mant. precios",
    "Visualizar facturas",
    "Gestión de cobros",
    "Modificar nacionalidades",
    "Modificar calendario",
    "Mant. tarifas",
    "Mant. intermediarios",
    "Mant. empresas",
    "Acceso estadísticas",
    "Borrar redodids de salón",
    "Mant. proveedores",
    "Cambiar fecha cierre",
    "Borrar averías",
    "Visualizar línea alternativa",
    "Facturas recibidas",
    "Visualizar log",
    "Mod. agencia facturada",
    "Mod. estado agencia",
    "Mod. datos fiscales agencia",
};

namespace {

std::atomic<int32_t> tempRights{0};  // one per running program

// One shared bit is enough: granted 4 covers mask 6, granted 1 does not. Mask 0 is covered by
// anything.
bool Covers(int32_t granted, int32_t mask) { return (granted & mask) != 0 || mask == 0; }

// True only when every bit of -17 is present, so a mask such as 7 is not enough; -1, which also
// has bit 16, passes.
bool IsSiempre(int32_t mask) { return (mask & kDerechoSiempre) == kDerechoSiempre; }

bool AnyGroupPassword()
{
    for (int32_t g = 1; g <= kGruposEntra; ++g)
        if (HasCredential(CredentialOwner::Group, g)) return true;
    return false;
}

bool IsMasterCode(std::string_view clave)
{
    return CheckSecretSetting(kClaveMaestraSetting, clave, kClaveMaestraDefecto) ||
           CheckSecretSetting(kClaveMaestra2Setting, clave, kClaveMaestra2Defecto);
}

// The rights of the first operator whose password is `clave`, which then sets the read-only flag.
bool OperatorRights(std::string_view clave, int32_t& rights)
{
    // An empty text matches no operator, whatever the credentials hold.
    if (clave.empty()) return false;
    TSyncTable t;
    SyncCatalog().Table("OPERADOR").Clone(t);
    for (bool ok = t.First(); ok; ok = t.Next()) {
        const OP_RECORD& op = t.Rec<OP_RECORD>();
        // When two operators have the same password, the first in table order supplies both the
        // rights and the read-only flag.
        if (!CheckCredential(CredentialOwner::Operator, op.Numero, clave)) continue;
        rights = op.Derechos;
        SetSoloLectura(op.SoloLectura != 0);
        return true;
    }
    return false;
}

}  // namespace

EN_RECORD DefaultEntraRecord()
{
    EN_RECORD rec{};
    rec.Estado = ' ';
    rec.Numero = 1;
    rec.DerechosGrupo[0] = kDerechoSiempre;
    rec.DerechosGrupo[1] = kDerechoFacturacion;
    rec.DerechosGrupo[2] = kDerechoContabilidad;
    for (int op = opBorrarExtras; op <= opBorrarRedodids; ++op) rec.DerechosOperacion[op - 1] = kDerechoSiempre;
    return rec;
}

bool ReadEntraRecord(EN_RECORD& rec)
{
    TSyncTable t;
    SyncCatalog().Table("ENTRA").Clone(t);
    const bool found = t.Find(1);
    rec = t.Rec<EN_RECORD>();
    return found;
}

int32_t RequiredRights(int op)
{
    // Checked before the lookup because op - 1 indexes the array: operation 1 reads element 0, and
    // 0 would read before its start.
    if (op < 1 || op > kOperacionesEntra) throw std::out_of_range("operación de derechos " + std::to_string(op));
    EN_RECORD rec{};
    if (!ReadEntraRecord(rec)) rec = DefaultEntraRecord();
    return rec.DerechosOperacion[op - 1];
}

int32_t GetCurrentRights() { return OptOperadorConClave() ? GetDerechosOperador() : tempRights.load(); }

int32_t TempRights() { return tempRights.load(); }

void ClearTempRights() { tempRights = 0; }

bool HasRight(int op) { return Covers(GetDerechosOperador(), RequiredRights(op)); }

bool CheckRight(int op, bool identified) { return CheckRights(RequiredRights(op), identified); }

std::string NuncaMessage(int op)
{
    // The returned mask is not needed; the call throws for a number out of range before the
    // caption array is indexed.
    RequiredRights(op);  // checks op
    return std::string("«") + kOperacionCaption[op - 1] + "» está en «Nunca»; se autoriza en «Autorizaciones» de «Datos fijos»";
}

bool RefusedAsNunca(int op)
{
    if (RequiredRights(op) != kDerechoNunca) return false;
    ShowWarning(NuncaMessage(op));
    return true;
}

bool CheckRights(int32_t mask, bool identified)
{
    if (OptOperadorConClave()) {
        if (!identified) {
            // With single identification an operator known, or identified now, stands.
            const bool known = OptIdentOperadorUnica() && IdentificarOperador() != 0;
            // The returned number is ignored: the decision below rests on the operator's rights as
            // they stand after the identification.
            if (!known) (void)IdentificarOperador();
        }
        return Covers(GetDerechosOperador(), mask);
    }
    const int32_t temp = tempRights.load();
    // Rights already granted are tried first, so a second check in the same command opens no
    // dialog: with temporary rights 2, mask 3 passes at once.
    if ((temp & mask) != 0) return true;
    if (temp != 0) return mask == 0;  // granted in this command already: never asked again
    // Granted without a dialog and without touching tempRights, which stays 0, so a later,
    // stricter check in the same command can still ask.
    if (IsSiempre(mask)) return true;
    ClearTempRights();
    EN_RECORD rec{};
    if (!ReadEntraRecord(rec)) return false;
    // With no group password stored there is nothing to ask for; the rights are kept for the
    // command's later checks.
    if (!AnyGroupPassword()) {
        tempRights = kDerechoSiempre;
        return true;
    }
    auto form = CreateUnique<TAutoForm>(nullptr);
    // Mask works in both directions: it carries the required rights in, and after "Aceptar" it is
    // read back as the rights granted.
    form->Mask = mask;
    // Only "Aceptar" grants: a window closed any other way counts as "Cancelar".
    const int32_t granted = form->ShowModal() == mrOk ? form->Mask : 0;
    // After a cancel this stores 0, which counts as not yet granted, so the next check opens the
    // dialog again.
    tempRights = granted;
    return Covers(granted, mask);
}

int EnsureEntraRecord()
{
    EN_RECORD rec{};
    if (ReadEntraRecord(rec)) return 0;
    TSyncTable copy;
    SyncCatalog().Table("ENTRA").Clone(copy);
    copy.Rec<EN_RECORD>() = DefaultEntraRecord();
    return copy.Add();
}

bool EsClaveMaestra(std::string_view clave)
{
    if (!IsMasterCode(clave)) return false;
    DebugLog("Autorización concedida con clave maestra");
    return true;
}

int32_t ClaveAutoriza(std::string_view clave)
{
    int32_t granted = 0;
    // A matching operator's rights are returned alone, with no group masks added; without a match
    // the groups are tried.
    if (OptOperadorConClave() && OperatorRights(clave, granted)) return granted;
    EN_RECORD rec{};
    (void)ReadEntraRecord(rec);  // missing: no group grants anything
    for (int32_t g = 1; g <= kGruposEntra; ++g) {
        const int32_t groupMask = rec.DerechosGrupo[g - 1];
        // Once a group with mask -17 has matched, groups with masks 1 and 2 are skipped because
        // their bits are already there. If only those two match, the result is 1 | 2 = 3.
        if (groupMask == 0 || (granted & groupMask) == groupMask) continue;  // nothing to add: no hash check
        if (!HasCredential(CredentialOwner::Group, g) || CheckCredential(CredentialOwner::Group, g, clave)) granted |= groupMask;
    }
    return granted;
}
