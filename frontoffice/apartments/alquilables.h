// The letting flags of one owner's links (MP_RECORD::Alquilable): read by MPCLHD and written back
// as one write group, each link found again and changed only where it still holds the flag shown.
#pragma once
#include <cstdint>
#include <vector>

// One link of the owner as the owner's apartments list shows it.
struct TEnlaceAlquiler {
    int32_t Apartamento = 0;
    int32_t Periodo = 0;
    uint8_t Alquilable = 0;  // as edited
    uint8_t Guardado = 0;    // as stored

    bool operator==(const TEnlaceAlquiler&) const = default;
};

// Every link of the owner in MPCLHD order (apartment, period), both flags as stored. 0, or the code
// of the read that failed (the list then is empty).
[[nodiscard]] int LeerAlquilables(int32_t propietario, std::vector<TEnlaceAlquiler>& enlaces);

// The links whose edited flag differs from the stored one get byte 21 = the edited flag, all in
// one write group. A link no longer found by MPCLHD (deleted or given to another owner), one whose
// flag is no longer the one shown, or a refused write rolls everything back and is reported; the
// list is then left as given. On success the stored flags take the edited ones.
// 0 (also when nothing changed) or the failing result (recordstore::kChanged for another
// workstation's change).
int GrabarAlquilables(int32_t propietario, std::vector<TEnlaceAlquiler>& enlaces);
