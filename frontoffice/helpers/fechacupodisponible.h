// TFechaCupoDisponible: the allotment nights (CUPODET) of one date, of every agency or of one,
// and the allotment rooms still free on that date summed over them. Create it, optionally
// SetAgencia, then LoadFecha and GetDisponible as often as needed. It reads through its own clone
// of the calling thread's cursor, so a worker thread may use one; one object is not shared between
// threads. The loaded records are not refreshed until the next LoadFecha.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/cupodet.h"
#include "frontoffice/helpers/countedblock.h"

class TFechaCupoDisponible {
public:
    TFechaCupoDisponible();  // over CQFECHA: every agency
    ~TFechaCupoDisponible();
    TFechaCupoDisponible(const TFechaCupoDisponible&) = delete;
    TFechaCupoDisponible& operator=(const TFechaCupoDisponible&) = delete;

    // Later loads read only this agency's night (0: every agency again).
    void SetAgencia(int32_t agencia);
    // Empties the list and loads every CUPODET record of fecha (of the kept agency, or of all);
    // 0, or the cursor's error when a read failed (the records read until then stay loaded).
    [[nodiscard]] int LoadFecha(uint16_t fecha);
    // Free allotment rooms of the loaded date for room type 1..10, or of all types (0): the sum of
    // each record's positive result only (an overbooked agency does not reduce the others).
    int32_t GetDisponible(int tipo = 0) const;
    void Clear();

    std::size_t Count() const { return records_.size(); }
    const CQ_RECORD& Record(std::size_t i) const { return *reinterpret_cast<const CQ_RECORD*>(records_.at(i).Data()); }
    uint16_t Fecha() const { return fecha_; }
    int32_t Agencia() const { return agencia_; }

private:
    TDbIndex cursor_;
    std::vector<helpers::CountedBlock> records_;  // 181-byte copies, in index order
    uint16_t fecha_ = 0;
    int32_t agencia_ = 0;
};
