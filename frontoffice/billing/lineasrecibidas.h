// TLineasRecibidas: the detail lines (LIBDET) of one received supplier invoice, linked to it by
// the invoice record's creation date and time: reading them, numbering a new one, their sums per
// VAT class kept in the invoice record, and deleting them all.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/libdet.h"
#include "frontoffice/helpers/cashbook.h"

class TDbIndex;

// The invoice already has line 32766: no line number is left below the search bound 32767.
constexpr int kLineaSinNumero = 9613;

class TLineasRecibidas {
public:
    static constexpr int kClasesIva = 5;  // VAT classes 0 (none) to 4

    explicit TLineasRecibidas(const LC_RECORD& factura);

    // This invoice's lines in line order, and no other invoice's. 0 or the read's code.
    [[nodiscard]] int Leer(std::vector<LD_RECORD>& lineas) const;
    // The number a new line takes: the highest of the invoice + 1, or 1 for its first.
    // 0, kLineaSinNumero (reported) or the read's code.
    [[nodiscard]] int SiguienteLinea(int16_t& linea) const;
    // Adds a line: the invoice's link and invoice date, the next line number, and the net amount
    // quantity × unit price made in 64 bits (kImporteFueraDeRango, reported, when it does not fit).
    // On success `linea` holds the stored line. 0 or the failed step's code.
    [[nodiscard]] int Anadir(LD_RECORD& linea) const;
    // Stores a changed line over the stored one with its line number (the record store's stamp
    // check applies: a stale copy gets 9017 and the stored line back), with its net amount made
    // again and the invoice's date. 0, kImporteFueraDeRango (reported) or the failed step's code.
    [[nodiscard]] int Cambiar(LD_RECORD& linea) const;
    // The stored line with that line number: 0, recordstore's not-found code when it is gone, or
    // the read's failure (nothing said).
    [[nodiscard]] int LeerLinea(int16_t linea, LD_RECORD& stored) const;
    // Deletes the stored line with that line number. 0 or the failed step's code.
    [[nodiscard]] int Borrar(int16_t linea) const;
    // The sum of the net amounts of the stored lines per VAT class, in 64 bits; a line of a class
    // outside 0..4 is left out (one debug-log line). 0, kImporteFueraDeRango (reported) or a code.
    [[nodiscard]] int Sumas(std::array<int32_t, kClasesIva>& totales) const;
    // Stores the sums as the invoice's line totals (`factura`, read at record number `recno`)
    // through the cash book's writer, under its lock the caller holds. 0 or the failed step's code.
    [[nodiscard]] int GuardarSumas(const CajaLock& caja, LC_RECORD& factura, int32_t recno) const;
    // Deletes every line of the invoice, in one write group. 0 or the failed delete's code.
    [[nodiscard]] int BorrarTodas() const;

private:
    // Places `ix` on this invoice's stored line `linea`; false when there is none.
    bool FindLinea(TDbIndex& ix, int16_t linea) const;

    uint16_t fecha_;         // the invoice's creation date
    uint32_t hora_;          // and creation time
    uint16_t fechaFactura_;  // the invoice date the lines copy
};
