// Tables the front office fills itself: the local sorted list of agency names (AGNOMBRE) and the
// default traveller-register layout (DOCDEF key 3).
#pragma once

// Rebuilds AGNOMBRE from AGTABLA: one entry per agency, its name cut before its last "-" (from the
// character before the dash; a dash that is the first character cuts nothing), at most 50
// characters, sorted by name (code-page-850 bytes), ties by agency number; the position (key) is
// the place in that order from 1. Rebuilds run one at a time, from any thread. 0, or the first
// failing table result.
[[nodiscard]] int RebuildAgNombre();

// Adds the default traveller-register layout (DOCDEF key 3, background "viajeros.bmp", elements
// 1..19 at their lines and columns) when there is none. 0, or the table's result.
[[nodiscard]] int CrearDocDefViajeros();
