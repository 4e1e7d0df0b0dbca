// Records the end of start-up puts right on every start, on the replicated tables (main thread).
// Each answers 0 or the first failing write, which the database client has reported; a failing
// record does not stop the others.
#pragma once

// GENDAT: a director's title byte above 4 (an old letter) becomes 1 for "G" and 0 otherwise.
[[nodiscard]] int AjustarTituloDirector();
// FIESTA, in one mass insert: from the last record backwards, every year key above 100 is
// deleted, up to the first key of 100 or less.
[[nodiscard]] int BorrarFiestasSobrantes();
// TARJETA, in one mass insert: a card type without name gets the short name stored before it.
[[nodiscard]] int CompletarNombresTarjeta();
