// The rules every writer of collections (TALONES) and their assignments to invoices (PAGOS) keeps:
// a collection is numbered within its date under the TALONES file lock, and its assignments move
// with it when its date changes, all in one write group taken inside that lock.
#pragma once
#include <cstdint>
#include <functional>

#include "frontoffice/client/records/pagos.h"
#include "frontoffice/client/records/talones.h"

// The date already holds collection number 32767: no number is left for another one.
constexpr int kTalonSinNumero = 9612;

// The number the next collection of `fecha` takes: the highest number of that date + 1, or 1 for
// its first (collections of later dates do not count). Only meaningful while this connection
// holds the TALONES file lock (FileLock("TALONES"), taken before its write group). 0, kTalonSinNumero (reported), or the
// record-store code of a failed read.
[[nodiscard]] int SiguienteNumeroTalon(uint16_t fecha, int16_t& numero);

// Gives every assignment of the collection (agencia, fecha, numero) the collection date and number
// (nuevaFecha, nuevoNumero), re-finding from the old key after each update. Runs inside the
// caller's write group. 0, or the code of the failed write (reported by the cursor).
[[nodiscard]] int MoverPagosTalon(int16_t agencia, uint16_t fecha, int16_t numero, uint16_t nuevaFecha, int16_t nuevoNumero);

// The assigned amount of a collection: the sum of its assignments' amounts, made in 64 bits.
// 0, kImporteFueraDeRango (reported) when the sum does not fit, or a record-store code.
[[nodiscard]] int SumaPagosTalon(int16_t agencia, uint16_t fecha, int16_t numero, int32_t& suma);

// Stores one assignment of a collection to an invoice: the stored one with the same collection
// (agency, date, number) and invoice (number, series) is re-found through PAAGFE and takes the
// amount, or is deleted when the amount is 0; without one, a non-zero amount is added. At most one
// assignment per collection and invoice exists. Runs inside the caller's write group. 0 or the
// failed step's code (reported).
[[nodiscard]] int GrabarPagoTalon(const PA_RECORD& pago);

// Stores a collection. A collection never stored (stamp 0.0) is numbered on its date and added;
// a stored one is re-found by the date and number it was read with (`leido`, the record as read)
// and updated, numbered again when its date changed, and then its assignments are moved to the
// new date and number (only when the old date was not 0). Lock, group, commit, unlock: the
// TALONES file lock is taken first (the caller holds no write group open) and released on every
// path. On success `talon` holds the stored record; after a stale update (9017) the stored
// record; after any other failure it is left as it came. 0 or the failed step's code (reported).
[[nodiscard]] int GrabarTalon(TA_RECORD& talon, const TA_RECORD& leido);

// The same, with `tambien` run inside the lock and the write group once the collection is stored
// (and its assignments moved), given the stored record: its writes commit or roll back with the
// collection's. A result other than 0 rolls everything back and is returned.
[[nodiscard]] int GrabarTalon(TA_RECORD& talon, const TA_RECORD& leido, const std::function<int(const TA_RECORD&)>& tambien);
