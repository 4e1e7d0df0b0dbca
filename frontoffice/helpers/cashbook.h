// The rules every writer of the cash book (LIBCAJA) keeps: a record's creation date and time are
// set at its first store and never again, the start-up fill-in of records without them, and the
// closed period after the last cash closing (LIBCIER), which automatic writers leave alone.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libcier.h"
#include "frontoffice/helpers/filelock.h"

// (fecha, hora) lies before (otraFecha, otraHora) in the order of LCFECHA and LRFECHA.
constexpr bool IsAntesDe(uint16_t fecha, int32_t hora, uint16_t otraFecha, int32_t otraHora)
{
    return fecha < otraFecha || (fecha == otraFecha && hora < otraHora);
}

// A change of a line's money (date, time, amounts, payment form, bank) inside a closed period,
// or its deletion there: refused, "El movimiento está en un periodo de caja cerrado".
constexpr int kMovimientoEnPeriodoCerrado = 9614;

// The last cash closing (the last in LRFECHA order): true with `cierre` set, or false with
// `cierre` all zero when there is none or its read failed (what a window shows; a writer holds a
// CajaLock, which reads it under the lock and fails on a failed read).
bool GetUltimoCierreCaja(LR_RECORD& cierre);

// The cash book's lock, LIBCAJA's file lock: every writer of a LIBCAJA record and every change of
// the closings takes it before its write group and keeps it until the group has ended (lock,
// group, commit, unlock), so a closing counts exactly the lines committed before it and a line
// committed after it falls in the open period. Waited for at most the lock bound; a refusal is
// reported with the engine's text. Once granted, the last closing is read under it (a failed read
// fails it, reported). Taken once per operation, never inside a write group.
class CajaLock {
public:
    CajaLock();
    CajaLock(const CajaLock&) = delete;
    CajaLock& operator=(const CajaLock&) = delete;

    // 0 once held with the last closing read; otherwise the lock's or the read's code.
    int Status() const { return status_; }
    // The last closing as read under the lock; all zero when there is none.
    const LR_RECORD& UltimoCierre() const { return cierre_; }
    // A line stamped (fecha, hora) lies in a closed period (date 0: in none).
    bool Cerrado(uint16_t fecha, int32_t hora) const;
    // Stamps `linea` with the moment a line entering the cash book now takes: the clock's, or the
    // last closing's own moment while the clock is behind it (another desk's clock), so it always
    // falls in the open period.
    void Ahora(LC_RECORD& linea) const;

private:
    FileLock lock_{"LIBCAJA"};
    LR_RECORD cierre_{};
    int status_ = 0;
};

// Stores a LIBCAJA record while the caller holds `caja` (its failure is returned, nothing
// written). A record never stored (stamp 0.0) gets its creation date and time, its
// movement date and time or, with movement date 0, today and the time of day (moved on by a
// hundredth at a time while another record holds that pair: it links a received invoice's
// lines, so it identifies one record), and is added;
// `recno` then holds its record number. A stored one is updated at `recno` (the number it was
// read with) keeping the creation date and time stored with it, whatever `rec` carries. A line
// entering the cash book, or moved in it, before the last closing takes `caja.Ahora()`: a new
// line is always written in the open period. A stored line of a closed period keeps its date,
// time, amounts, payment form and bank: a change of them is refused (kMovimientoEnPeriodoCerrado,
// reported). On success `rec` holds the stored record; after a stale update (9017) the stored
// record. 0 or the failed step's code (reported).
[[nodiscard]] int GrabarLibCaja(const CajaLock& caja, LC_RECORD& rec, int32_t& recno);
// The same as one write of its own, by a caller with no write group open: the cash book's lock
// taken for it (a refusal reported and returned, nothing written), then released.
[[nodiscard]] int GrabarLibCaja(LC_RECORD& rec, int32_t& recno);
// Cash-book line recno as stored now: 0, recordstore's not-found code when it is gone, or the
// read's failure (nothing said).
[[nodiscard]] int LeerLibCaja(int32_t recno, LC_RECORD& rec);

// The start-up fill-in: when the first record in LCCREA order has creation date 0, every record
// with creation date 0 and a movement date takes its movement date and time as creation date and
// time (moved on like a new record's while taken), all in one write group under the cash book's
// lock (a pending received invoice keeps creation date 0, so the visit repeats at every start).
// 0 or the failed step's code; `rellenados` counts the records updated.
[[nodiscard]] int RellenarFechasCreacionCaja(int32_t* rellenados = nullptr);
