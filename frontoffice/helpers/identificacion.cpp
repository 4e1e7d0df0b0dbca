/*
 * Identifies the operator or technician at work and answers what rights the current operator has.
 * Both forms return one of three outcomes: close, carry on with a message, or terminate once the
 * attempts are used up. The operator form puts its result in the shared current operator, which
 * GetDerechosOperador and IdentificarOperadorCon read back, while the technician form keeps its
 * result in its own member. The two functions that take a callback decide whether a form is shown
 * at all.
 */
#include "frontoffice/helpers/identificacion.h"

#include "frontoffice/client/credentials.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/client/records/tecnico.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/secretsettings.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/tablerecords_p.h"

namespace {

// The failure message of a mandatory form with attempts left.
std::string TextoIntentos(const char* quien, int intentos)
{
    return std::string(quien) + " obligatorio \r\nQuedan " + std::to_string(intentos) + " intentos";
}

// The first technician in table order whose password is `clave` (non-empty), else 0.
int32_t BuscarTecnico(std::string_view clave)
{
    if (clave.empty()) return 0;
    TSyncTable t;
    SyncCatalog().Table("TECNICO").Clone(t);
    for (bool ok = t.First(); ok; ok = t.Next()) {
        const int32_t numero = t.Rec<TN_RECORD>().Numero;
        if (CheckCredential(CredentialOwner::Technician, numero, clave)) return numero;
    }
    return 0;
}

}  // namespace

int32_t GetDerechosOperador()
{
    const int32_t operador = GetOperador();
    if (operador < 0) return kDerechoServicioTecnico;
    // As a set of bits, -1 has every right switched on.
    if (operador == kOperadorMaestro) return -1;
    if (operador == 0) return 0;
    bool found = false;
    const OP_RECORD rec = helpers_p::TableRecord<OP_RECORD>("OPERADOR", operador, &found);
    if (!found) return 0;
    // Reading the rights also refreshes the session's read-only flag from the operator's record,
    // so this call is not free of side effects.
    SetSoloLectura(rec.SoloLectura != 0);
    return rec.Derechos;
}

void SetSoloLectura(bool soloLectura) { SetOperadorIdentificado(GetOperador(), soloLectura); }

int SetClaveOperador(int32_t numero, std::string_view clave) { return SetCredential(CredentialOwner::Operator, numero, clave); }

int SetClaveTecnico(int32_t numero, std::string_view clave) { return SetCredential(CredentialOwner::Technician, numero, clave); }

IdentificacionOperador::IdentificacionOperador()
    : modoClave_(GetOpcion(33)), obligatorio_(OptOperadorObligatorio())  // 33 alone: "Operador con clave"
{
    if (modoClave_) return;
    // The blank entry stands for "no operator" and has no partner in numeros_, so with an optional
    // operator the two lists are shifted by one; AceptarElemento allows for it.
    if (!obligatorio_) elementos_.emplace_back();
    TSyncTable t;
    SyncCatalog().Table("OPERADOR").Clone(t);
    for (bool ok = t.First(); ok; ok = t.Next()) {
        const OP_RECORD& rec = t.Rec<OP_RECORD>();
        elementos_.push_back(rec.Nombre.Text());
        numeros_.push_back(int32_t{rec.Numero});  // a copy: the packed field is unaligned
    }
}

void IdentificacionOperador::SetObligatorio(bool obligatorio)
{
    // Without this return, a repeated call with true would erase the first real operator, and one
    // with false would add a second blank entry.
    if (obligatorio == obligatorio_) return;
    obligatorio_ = obligatorio;
    if (modoClave_) return;
    if (obligatorio) elementos_.erase(elementos_.begin());
    else elementos_.insert(elementos_.begin(), std::string());
}

// Also ends attempts that succeeded: an identified operator, or an optional one, closes the form
// without using up an attempt. Otherwise, with 3 attempts left the message says 2, and with 1 left
// the result is Terminar.
ResultadoIdentificacion IdentificacionOperador::Fallo()
{
    if (GetOperador() != 0 || !obligatorio_) return ResultadoIdentificacion::Cerrar;
    if (--intentos_ <= 0) return ResultadoIdentificacion::Terminar;
    mensaje_ = TextoIntentos("Operador", intentos_);
    return ResultadoIdentificacion::Seguir;
}

ResultadoIdentificacion IdentificacionOperador::AceptarClave(std::string_view clave)
{
    mensaje_.clear();
    // Done before any check, so a failed attempt leaves nobody identified, and Fallo can tell
    // success from failure by the current operator alone.
    ClearOperador();
    if (clave.empty()) return Fallo();
    if (CheckSecretSetting(kClaveMaestraSetting, clave, kClaveMaestraDefecto)) {
        SetOperadorIdentificado(kOperadorMaestro, false);
        return ResultadoIdentificacion::Cerrar;
    }
    TSyncTable t;
    SyncCatalog().Table("OPERADOR").Clone(t);
    for (bool ok = t.First(); ok; ok = t.Next()) {
        OP_RECORD& rec = t.Rec<OP_RECORD>();
        // No name is asked for, so the first operator in table order whose password matches is the
        // one identified.
        if (!CheckCredential(CredentialOwner::Operator, rec.Numero, clave)) continue;
        // A password is refused from its expiry date itself onwards. The form stays open without
        // going through Fallo, so this takes no attempt.
        if (OptCaducarClaves() && rec.CaducidadClave <= TodaysDate()) {  // 0 counts as expired
            mensaje_ = "Clave caducado, avisa responsable de protección de datos";
            return ResultadoIdentificacion::Seguir;
        }
        SetOperadorIdentificado(rec.Numero, rec.SoloLectura != 0);
        rec.UltimaIdentificacion = Now();
        (void)t.Update();  // a failure is reported by the client; the identification stands
        return ResultadoIdentificacion::Cerrar;
    }
    // Technicians are tried only after every operator has failed to match; which technician it was
    // is not kept, just the common technician operator.
    if (BuscarTecnico(clave) != 0) SetOperadorIdentificado(kOperadorTecnico, false);
    return Fallo();
}

ResultadoIdentificacion IdentificacionOperador::AceptarElemento(int indice)
{
    mensaje_.clear();
    ClearOperador();
    // With an optional operator, index 0 is the blank entry and gives 0, and index 1 gives the
    // first operator. With a mandatory one, index 0 already gives 1. An index of -1 falls below 1
    // and identifies nobody.
    const int n = indice + 1 - (obligatorio_ ? 0 : 1);  // 1-based among the operators
    if (n >= 1 && n <= static_cast<int>(numeros_.size())) {
        bool found = false;
        const OP_RECORD rec = helpers_p::TableRecord<OP_RECORD>("OPERADOR", numeros_[n - 1], &found);
        // A record deleted since the list was filled identifies nobody, and Fallo then treats the
        // choice like a blank one.
        if (found) SetOperadorIdentificado(rec.Numero, rec.SoloLectura != 0);
    }
    return Fallo();
}

ResultadoIdentificacion IdentificacionOperador::Cancelar()
{
    mensaje_.clear();
    // Unless the single-identification option is on, cancelling also drops an operator who was
    // identified before the form opened.
    if (!OptIdentOperadorUnica()) ClearOperador();
    if (GetOperador() == 0 && OptOperadorObligatorio()) {
        mensaje_ = "Operador obligatorio: identifíquese para continuar";  // no attempt taken
        return ResultadoIdentificacion::Seguir;
    }
    return ResultadoIdentificacion::Cerrar;
}

IdentificacionTecnico::IdentificacionTecnico() : obligatorio_(OptTecnicoObligatorio()) {}

ResultadoIdentificacion IdentificacionTecnico::Aceptar(std::string_view clave)
{
    mensaje_.clear();
    tecnico_ = BuscarTecnico(clave);
    // With an optional technician an unknown or empty password closes the form too, leaving
    // tecnico_ at 0.
    if (tecnico_ != 0 || !obligatorio_) return ResultadoIdentificacion::Cerrar;
    if (--intentos_ <= 0) return ResultadoIdentificacion::Terminar;
    mensaje_ = TextoIntentos("Técnico", intentos_);
    return ResultadoIdentificacion::Seguir;
}

int32_t IdentificarOperadorCon(const std::function<void()>& mostrar)
{
    const int32_t anterior = GetOperador();
    if (anterior == 0 || (OptOperadorObligatorio() && !OptIdentOperadorUnica())) mostrar();
    const int32_t nuevo = GetOperador();
    // Only a change to an ordinary operator is logged: going from 5 to 7 records 5 leaving and 7
    // entering, while going from 5 to 0 records nothing.
    if (OptLogging() && nuevo != anterior && nuevo > 0 && nuevo != kOperadorMaestro) {
        if (anterior != 0) (void)LogDesconexion(anterior);
        (void)LogConexion(nuevo);
    }
    return nuevo;
}

int32_t IdentificarTecnicoCon(const std::function<int32_t()>& mostrar)
{
    TSyncTable t;
    SyncCatalog().Table("TECNICO").Clone(t);
    // With no technicians defined no password could match, so the form is not shown and 0 is
    // returned.
    if (t.Count() == 0) return 0;
    return mostrar();
}
