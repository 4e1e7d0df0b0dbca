// The owners of the apartments: one MULTIPR link per apartment and half-month period, and each
// client's owner flag (CL_RECORD::Propietario) kept at 1 exactly while MPCLHD holds a link of his.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/client/records/multipr.h"

constexpr int kPeriodosAno = 24;  // half-month periods 1..24

// The images of one apartment's periods: element i - 1 holds period i, zero but for apartment
// and period where no link is stored.
using TPeriodosApartamento = std::array<MP_RECORD, kPeriodosAno>;

// The link of one apartment and period as stored, or the empty image of that period.
MP_RECORD LeerEnlace(int32_t apartamento, int32_t periodo);
// Every period of the apartment; stored links with a period outside 1..24 are left out. 0, or the
// code of the read that failed (the periods then are not all there).
[[nodiscard]] int LeerPeriodos(int32_t apartamento, TPeriodosApartamento& periodos);

// Whether MPCLHD holds at least one link of the client: 0 with the answer in `tiene`, or the code
// of the read that failed.
[[nodiscard]] int TieneEnlaces(int32_t propietario, bool& tiene);

// The change of one period's link from `old` (the image the caller showed) to `rec` (owner 0
// deletes it), with both owners' flags, as one write group after the two clients' record locks.
// A link that differs from `old` when the group reads it again (changed, deleted or added at
// another workstation) writes nothing and is reported. On success rec is the link as stored;
// on any failure (rolled back and reported) rec is left as given.
// Returns 0 or the failing result (recordstore::kChanged for the other workstation's change).
int GrabarEnlace(MP_RECORD& rec, const MP_RECORD& old);
