// TAgNomCIF: the hotel's agencies in name order with those that share a tax id brought together,
// walked once by a listing (First, Valid, Next) with the full agency record of each in turn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/helpers/countedblock.h"

class TAgNomCIF {
public:
    // Builds the order once from this thread's own copies of AGNOMBRE and AGTABLA: one entry (a
    // copy of the agency's AGTABLA entry, zero when it has none) per AGNOMBRE entry.
    TAgNomCIF();
    ~TAgNomCIF();
    TAgNomCIF(const TAgNomCIF&) = delete;
    TAgNomCIF& operator=(const TAgNomCIF&) = delete;

    void First();
    bool Valid() const { return posicion_ < Count(); }
    void Next();

    // The current entry's agency as AGENCIA holds it; all zero past the end and for an agency the
    // file no longer holds.
    AG_RECORD AgRecord{};

    int32_t Count() const { return static_cast<int32_t>(lista_.size()); }
    // Entry i (0-based) of the walk.
    const AT_RECORD& Entry(int32_t i) const;

private:
    void Load();

    std::vector<helpers::CountedBlock> lista_;  // sizeof(AT_RECORD) bytes each
    TDbIndex ixAgencia_;                        // AGNUMERO
    int32_t posicion_ = 0;
};

// The names AGNOMBRE gives the agencies `desde` and `hasta` (code page 850, as the table holds
// them), read from first to last; empty for a number the table does not hold.
void NombresLimite(int32_t desde, int32_t hasta, std::string& nombreDesde, std::string& nombreHasta);
