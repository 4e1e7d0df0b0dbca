// TFacturasConocidas: the issued invoices a booking knows: those found at its load and those its
// own invoicing stored since. An invoice the booking would continue that it does not know was made
// at another workstation meanwhile (TPrintFactDocu::RechazarSiDeOtroPuesto).
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "frontoffice/client/records/facturas.h"

class TFacturasConocidas {
public:
    void Clear() { facturas_.clear(); }
    bool Conoce(const FA_RECORD& fa) const
    {
        const std::pair<int32_t, char> clave{int32_t{fa.Numero}, char{fa.Serie}};  // packed fields
        return std::find(facturas_.begin(), facturas_.end(), clave) != facturas_.end();
    }
    void Conocer(const FA_RECORD& fa)
    {
        if (fa.Numero != 0 && !Conoce(fa)) facturas_.emplace_back(int32_t{fa.Numero}, char{fa.Serie});
    }

private:
    std::vector<std::pair<int32_t, char>> facturas_;  // number and series
};
