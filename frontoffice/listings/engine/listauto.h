// The listing rights (LISTAUTO): which operator groups, and which single operators, may run each
// of the listings; the built-in default class of every listing, the rights test and the writing
// of the defaults.
#pragma once
#include <cstdint>

struct LA_RECORD;

inline constexpr int32_t kListAutoSiempre = -17;  // every group bit but the one of value 16

// The default rights mask of listing 1..93 (0 for other numbers).
int32_t ListAutoDefault(int32_t listing);
// -17 and -1 alike: the mask with the bit of value 16 cleared equals -17.
bool IsListAutoSiempre(int32_t mask);

// The test itself, on the values it reads. `record` null: the listing has no LISTAUTO record and
// is judged by its default class.
bool ListadoPermitido(int32_t listing, const LA_RECORD* record, int32_t derechos, int32_t operador, bool conClave,
                      bool porOperador);
// The same for the identified operator, on the live table and option flags. Touches no control.
bool ListadoPermitido(int32_t listing);

// Writes the default record (the default mask, no single operators) of every listing 1..93, with
// onlyMissing only of those without a record, as one write group; the in-memory table holds them
// once the notices are back. 0, or the first failing result (reported, nothing of it kept).
[[nodiscard]] int SetListAutoDefaults(bool onlyMissing);
