// The writers of an agency collection (TALONES) as the collection form and the cheque list store
// it: the collection with its numbering and moved assignments, and the automatic cash movement of
// a reception payment (LIBCAJA, while "Facturas en caja" is on), all in one write group taken
// inside the cash book's lock (CajaLock) and the TALONES file lock, in that order.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/talones.h"

// The collection still has assigned invoices: it is not deleted.
constexpr int kTalonAdjudicado = 9641;

// The concept of a reception collection's cash movement: "COBRO CREDITO AG. " and the agency number.
inline constexpr const char* kConceptoCobroCredito = "COBRO CREDITO AG. ";

// The refusals of the collection form's accept, shown by the cursor layer: a new collection (stamp
// 0.0) without agency "Agencia errónea", without date "Fecha errónea" or of 0,00 "Falta el importe
// del cobro"; a stored one whose
// positive amount falls below its assigned amount "Importe erróneo". 0 or kTalonRefusado.
constexpr int kTalonRefusado = 9643;
[[nodiscard]] int ComprobarTalon(const TA_RECORD& talon);

// The field rules by kind: a bank collection has no payment form and no cash part; a reception one
// has no due date, bank or reference, and a cash part equal to the whole amount is stored as
// payment form 0 with cash part 0.
void AjustarCamposTalon(TA_RECORD& talon);

// Stores `talon` (never stored: numbered and added; stored: re-found by `viejo`'s date and number,
// renumbered and its assignments moved when the date changed), then keeps its cash movement: the
// movement of the old reception collection (LCTAFE, old date and number) is left alone when it lies
// before the last closing, deleted when the collection is no longer a reception one, otherwise
// updated with the new date, number, amount and payment form (its date, time and concept kept); a
// reception collection without one gets a new movement of now, in the open period. Lock, group,
// commit, unlock (the cash book's lock while "Facturas en caja" is on, then TALONES'); on
// any failure nothing is stored. On success `talon` holds the stored record. 0 or the failed step's
// code (reported through the cursor layer).
[[nodiscard]] int WriteTalon(TA_RECORD& talon, const TA_RECORD& viejo);

// The collection (fecha, numero) as stored now: 0, recordstore's not-found code when it is gone,
// or the read's failure (nothing said).
[[nodiscard]] int LeerTalon(uint16_t fecha, int16_t numero, TA_RECORD& talon);

// Deletes the stored collection (fecha, numero) with its automatic cash movement (unless that lies
// before the last closing), in one write group inside the cash book's lock and the TALONES lock. The assigned amount is
// checked on the stored collection: kTalonAdjudicado (shown as "Talon ya adjudicado a facturas")
// when it is not 0. A collection no longer stored deletes nothing: kNotFound, not reported.
[[nodiscard]] int BorrarTalon(uint16_t fecha, int16_t numero);
