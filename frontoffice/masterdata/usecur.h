// USecur: may the person at the workstation carry out a guarded operation? In the operator scheme
// (option "Operador con clave") the identified operator's rights decide; in the group scheme the
// temporary rights of the running main-menu command decide, and the password dialog TAutoForm
// asks for a group password when they fall short. What each of the 23 operations requires, and
// the group masks, stand in record 1 of the replicated table ENTRA; the group passwords are salted
// hashes in the credential file (group g is owner Group, number g). Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frontoffice/client/records/entra.h"

// Rights mask bits and values.
constexpr int32_t kDerechoFacturacion = 1;
constexpr int32_t kDerechoContabilidad = 2;
constexpr int32_t kDerechoRecepcion = 4;
constexpr int32_t kDerechoServTecnico = 8;
constexpr int32_t kDerechoProtDatos = 16;       // never part of kDerechoSiempre
constexpr int32_t kDerechoMaestra = INT32_MIN;  // 0x80000000
constexpr int32_t kDerechoSiempre = -17;        // every bit but 16
constexpr int32_t kDerechoNunca = 0;

constexpr int kOperacionesEntra = 23;
constexpr int kGruposEntra = 10;

// The guarded operations, numbered as every caller passes them.
enum OperacionEntra : int {
    opBorrarExtras = 1,
    opModificarExtras = 2,
    opBorrarRedodids = 3,
    opMantAgencias = 4,
    opMantPrecios = 5,
    opVisualizarFacturas = 6,
    opGestionCobros = 7,
    opModificarNacionalidades = 8,
    opModificarCalendario = 9,
    opMantTarifas = 10,
    opMantIntermediarios = 11,
    opMantEmpresas = 12,
    opAccesoEstadisticas = 13,
    opBorrarRedodidsSalon = 14,
    opMantProveedores = 15,
    opCambiarFechaCierre = 16,
    opBorrarAverias = 17,
    opVisualizarLineaAlternativa = 18,  // stored and edited; guards nothing (nothing is hidden from the books)
    opFacturasRecibidas = 19,
    opVisualizarLog = 20,
    opModAgenciaFacturada = 21,
    opModEstadoAgencia = 22,
    opModDatosFiscalesAgencia = 23,
};

// The operations' captions (n - 1), as the requirement editor shows them.
extern const std::array<const char*, kOperacionesEntra> kOperacionCaption;

// The two master codes of the password dialog: hashed settings, these texts while unset. The
// first is the operator identification's master code (helpers/identificacion.h).
constexpr char kClaveMaestra2Setting[] = "claveoperadormaestra2";
constexpr char kClaveMaestra2Defecto[] = "rAk pUl";

// The record EnsureEntraRecord adds: key 1, group masks -17, 1, 2 and 0, operations 1 to 3
// requiring -17 and the others nothing.
EN_RECORD DefaultEntraRecord();
// Record 1 of ENTRA into rec (through a copy of the table: the shared current record stays);
// false, and rec zero-filled, when it is missing.
bool ReadEntraRecord(EN_RECORD& rec);
// The required mask of operation op (1..23) from the record; the default record's while the
// record is missing. Throws std::out_of_range for another op.
int32_t RequiredRights(int op);

// Operator scheme: the identified operator's rights; group scheme: TempRights.
int32_t GetCurrentRights();
// The temporary rights of the group scheme (0 none), set only by CheckRights.
int32_t TempRights();
void ClearTempRights();

// Never asks: true when op requires nothing, is set to "Siempre" (identified operator or not), or
// the identified operator's rights share a bit with what it requires.
bool HasRight(int op);
// CheckRights with the required mask of operation op.
bool CheckRight(int op, bool identified);
// Grants mask, asking when needed: in the operator scheme through the operator's identification
// (never shown when identified is true: the caller has just identified him), in the group scheme
// through the temporary rights or the password dialog. Mask 0 only asks, and always succeeds.
bool CheckRights(int32_t mask, bool identified);

// Operation op set to "Nunca" (mask 0): the menus used to leave its command out, so that a fresh
// install never showed it. It is offered; running it says which right and where it is changed.
// True (and the message shown) when refused.
bool RefusedAsNunca(int op);
// "«Mant. agencias» está en «Nunca»: ..." for operation op.
std::string NuncaMessage(int op);

// Adds the default record when ENTRA has no record 1. 0, or the write's failure (reported).
[[nodiscard]] int EnsureEntraRecord();

// The password dialog's two comparisons, both hash checks. A master code grants -17 and closes the
// dialog whatever is required (one debug-log line, without the text).
bool EsClaveMaestra(std::string_view clave);
// Otherwise: the operator's rights when the option "Operador con clave" is on and an operator's
// password matches (the read-only flag then follows that operator), else the OR of the masks of
// the groups without password or whose password matches; the dialog closes when this covers
// every bit required.
int32_t ClaveAutoriza(std::string_view clave);
