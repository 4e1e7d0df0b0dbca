// The housekeeping recovery tasks: the local table copies rebuilt, a busy flag left by a killed
// date change cleared, the extra-charge accounts switched to USALI and the agencies' initial
// account state. Each runs on the calling thread's connection (a task thread's own); 0 or the first
// failure, reported by the cursor layer.
#pragma once
#include <cstdint>

class TRecoverProgress;

// Deletes the regular "*.TBF" files of the `localdata` folder (none when the key is empty or names
// no folder), reloads every replicated table and rebuilds the local-only EXTENS and AGNOMBRE.
[[nodiscard]] int RebuildLocalTables();

enum class TBusyFlag {
    Free,           // no busy flag left (or cleared now): a date change may start
    ChangeRunning,  // a date change holds CONTROL record 1: the flag is left alone
    Failed,         // the record could not be read or written
};
// The busy flag of CONTROL record 1 cleared, unless a date change holds the record.
TBusyFlag ClearBusyFlag();
// The control date of CONTROL record 1 into fecha (0 when there is none): 0, or the read that failed.
[[nodiscard]] int LeerFechaControl(uint16_t& fecha);

// Every CEXTRA account void unless it has a USALI code, in one group between the mass-change
// announcements.
[[nodiscard]] int ActivarUsali();

// "Estado inicial agencia contado" on: account state 0 becomes 4, off: 4 becomes 0; AGTABLA in one
// group between the mass-change announcements, then each agency of AGENCIA but the hotel's own in a
// group of its own (one progress step each).
[[nodiscard]] int FijarEstadoInicialAgencias(TRecoverProgress& progress);
