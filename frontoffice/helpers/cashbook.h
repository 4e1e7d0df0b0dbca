// The rules every writer of the cash book (LIBCAJA) keeps: a record's creation date and time are
// set at its first store and never again, the start-up fill-in of records without them, and the
// closed period after the last cash closing (LIBCIER), which automatic writers leave alone.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"

// (fecha, hora) lies before (otraFecha, otraHora) in the order of LCFECHA and LRFECHA.
constexpr bool IsAntesDe(uint16_t fecha, int32_t hora, uint16_t otraFecha, int32_t otraHora)
{
    return fecha < otraFecha || (fecha == otraFecha && hora < otraHora);
}

// The last cash closing (the last in LRFECHA order): true with `cierre` set, or false with
// `cierre` all zero when there is none (a failed read is reported by the client and counts as none).
bool GetUltimoCierreCaja(LR_RECORD& cierre);

// True when a movement stamped (fecha, hora) lies before the last closing's date and time: its
// period is closed and the automatic writers leave it unchanged. A movement with date 0 (a
// received invoice not yet paid) belongs to no period: false.
bool IsMovimientoCerrado(uint16_t fecha, int32_t hora);

// True when an automatic movement may be created for an invoice dated `fechaFactura`: not before
// the last closing's day, or, while no closing exists, only on the business date.
bool PuedeCrearMovimientoCaja(uint16_t fechaFactura);

// Stores a LIBCAJA record. A record never stored (stamp 0.0) gets its creation date and time, its
// movement date and time or, with movement date 0, today and the time of day (moved on by a
// hundredth at a time while another record holds that pair: it links a received invoice's
// lines, so it identifies one record), and is added;
// `recno` then holds its record number. A stored one is updated at `recno` (the number it was
// read with) keeping the creation date and time stored with it, whatever `rec` carries. On
// success `rec` holds the stored record; after a stale update (9017) the stored record. 0 or the
// failed step's code (reported).
[[nodiscard]] int GrabarLibCaja(LC_RECORD& rec, int32_t& recno);
// Cash-book line recno as stored now: 0, recordstore's not-found code when it is gone, or the
// read's failure (nothing said).
[[nodiscard]] int LeerLibCaja(int32_t recno, LC_RECORD& rec);

// The start-up fill-in: when the first record in LCCREA order has creation date 0, every record
// with creation date 0 and a movement date takes its movement date and time as creation date and
// time (moved on like a new record's while taken), all in one write group (a pending received invoice keeps creation date 0, so the visit
// repeats at every start). 0 or the failed write's code; `rellenados` counts the records updated.
[[nodiscard]] int RellenarFechasCreacionCaja(int32_t* rellenados = nullptr);
