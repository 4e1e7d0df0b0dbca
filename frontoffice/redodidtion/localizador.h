// New booking locators: room and hall bookings share one numbering, drawn while the caller holds
// the ENGRUPO file lock.
#pragma once
#include <cstdint>

// The next locator: the highest EGRE locator + 1, or 1 when there is no booking. The caller holds
// the ENGRUPO file lock from before this call until the group that adds the header has ended.
// 0, or the read's result code when the index could not be read (localizador is then 0).
[[nodiscard]] int SiguienteLocalizador(int32_t& localizador);
