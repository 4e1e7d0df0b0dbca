// The extra charges' rules without windows (data file EXTRAS through FXREFE): the amount in 64
// bits, the filter and title of each mode, a new extra's defaults, the VAT texts of an account,
// the log decisions of an accept, and the grouped writes (an accept with its repeats and log
// entries, a deletion with its entry). The writes run on the calling thread's connection, so a
// worker thread with its own connection runs them as well as the main thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facturas.h"

constexpr int kImporteExtraExcesivo = 9676;  // "Importe demasiado grande"
constexpr int kCuentaObligatoria = 9677;     // "Cuenta obligatoria"

// amount := quantity x price, computed in 64 bits; false (amount unchanged) when it does not fit
// 32 bits. Silent: the editor shows the amount while typing.
bool CalcularImporteExtra(int16_t cantidad, int32_t precio, int32_t& importe);
// The same with the refusal shown: kImporteExtraExcesivo (amount unchanged) when
// it does not fit 32 bits.
[[nodiscard]] int ImporteExtra(int16_t cantidad, int32_t precio, int32_t& importe);

// The general-data setting "Factura acumulada" (GENDAT +53 is 1).
bool FacturaAcumulada();
// Whether the list of a mode shows an extra: 'F' the invoice's (number, and a series of the
// invoice's kind: 'R'/'T' for a credit invoice, 'C'/'N'/'S' otherwise); 'H' the room's, only the
// ones not invoiced under "Factura acumulada" (`acumulada`, read once on the main thread); any
// other mode every extra. Touches nothing but its arguments (the reader thread calls it).
bool ExtraVisible(char modo, const FX_RECORD& fx, const FA_RECORD& factura, int32_t habitacion, bool acumulada);
// "Extras de la factura" ('F'), "... de la redodid" ('R'), "... de salones" ('S'),
// "... de la habitación" ('H'), with " sin facturar" under "Factura acumulada".
std::string TituloExtras(char modo);

// A new extra of the mode: quantity 1; 'F' the invoice's locator, number, series, payment kind,
// room and date; otherwise the header's locator, the business date within arrival..departure,
// 'T' for a full-credit booking on credit terms else 'C', in mode 'H' the room.
FX_RECORD NuevoExtra(char modo, const EG_RECORD& cabecera, const FA_RECORD& factura, int32_t habitacion);

// The dates the editor allows for an extra of that date: from the first day of arrival..departure
// outside the closed period (the extra's own date when every one is closed) to the departure (the
// extra's own date when the departure is closed).
struct TRangoFechas {
    uint16_t Desde = 0, Hasta = 0;
};
TRangoFechas RangoFechasExtra(const EG_RECORD& cabecera, uint16_t fecha);

// Whether an invoice of series `serie` may carry an extra of account `cuenta`: with "Restaurante
// separado" a restaurant account only 'R' and 'S', any other only 'C', 'N' and 'T'; else every series.
bool SerieAdmiteCuenta(const CE_RECORD& cuenta, char serie);

// "I.V.A. " and the account's VAT rate at date through "DZ9,ZZ%", plus ", comisionable"; empty
// under "Conceptos de extras ordenados".
std::string TextoIvaExtra(const CE_RECORD& cuenta, uint16_t fecha);
// "I.V.A. incluido" or "sin I.V.A."; empty under "Conceptos de extras ordenados".
std::string TextoIvaIncluido(const CE_RECORD& cuenta);

// One log entry an accept or a deletion writes: switch of group 2, operation, invoice carried.
struct TLogExtra {
    int Interruptor = 0;
    int32_t Operacion = 0;
    int32_t Factura = 0;
    char Serie = 0;
    bool operator==(const TLogExtra&) const = default;
};
// The entries of an accept: a new extra (stamp 0 as read) "Crear extra"; amount 0 "Anular extra"
// alone; else "Modificar extra" for a new amount, then, for a changed invoice, "Desconectar extra
// de factura" with the old one and "Conectar extra a factura" with the new one.
std::vector<TLogExtra> DecisionesLogExtra(const FX_RECORD& nuevo, const FX_RECORD& leido);

// An accept as one write group: a new extra (recNo 0) is added, and again one day later while its
// date is before `hasta`; a stored one is found by the key as read and recNo and rewritten over
// the record as read (a stale stamp is refused, 9017); then the log entries, only when the extra
// was written. fx comes back as stored, recNo its number. 0, or the failure (reported through
// DbReport; nothing stays written). A stored extra no longer found reports 9017's message too.
[[nodiscard]] int GrabarExtra(FX_RECORD& fx, const FX_RECORD& leido, int32_t& recNo, uint16_t hasta, int32_t operador);
// A deletion as one write group with its "Borrar extra" entry; an extra no longer stored under
// its key and recNo is left alone (0). 0, or the failure (reported).
[[nodiscard]] int BorrarExtra(const FX_RECORD& fx, int32_t recNo, int32_t operador);
// Whether the extra is still stored under its key and recNo.
bool ExtraGuardado(const FX_RECORD& fx, int32_t recNo);
// The extra stored now as record recNo: 0, recordstore's not-found code when it is gone, or the
// read's failure (nothing said).
[[nodiscard]] int LeerExtra(int32_t recNo, FX_RECORD& fx);
