// A window's save field by field: which of the user's changes go onto the stored record, and when
// another workstation's change of the same field refuses the save.
#include "frontoffice/client/recordmerge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A record of six bytes: a two-byte number at 0, one byte at 2, and the flags byte at 3 whose bits
// 1 and 2 are two fields; bytes 4 and 5 belong to no field.
const TRecordField kFields[] = {{0, 2}, {2, 1}, {3, 1, 0x01}, {3, 1, 0x02}};

struct Caso {
    const char* nombre;
    std::vector<uint8_t> leido, tecleado, guardado;
    bool fusiona;
    std::vector<uint8_t> resultado;  // what is stored after the merge (untouched when refused)
};

const Caso kCasos[] = {
    {"nothing typed keeps the stored record",
     {1, 0, 5, 0, 0, 0},
     {1, 0, 5, 0, 0, 0},
     {2, 0, 6, 3, 9, 9},
     true,
     {2, 0, 6, 3, 9, 9}},
    {"a typed field goes beside another's change",
     {1, 0, 5, 0, 0, 0},
     {1, 0, 7, 0, 0, 0},
     {2, 0, 5, 0, 9, 0},
     true,
     {2, 0, 7, 0, 9, 0}},
    // The low byte typed, the high byte changed elsewhere: one number, so refused, never mixed.
    {"one field changed on both sides is refused",
     {1, 0, 5, 0, 0, 0},
     {3, 0, 5, 0, 0, 0},
     {1, 1, 5, 0, 0, 0},
     false,
     {1, 1, 5, 0, 0, 0}},
    {"the same value typed on both sides is no conflict",
     {1, 0, 5, 0, 0, 0},
     {1, 0, 8, 0, 0, 0},
     {1, 0, 8, 0, 0, 0},
     true,
     {1, 0, 8, 0, 0, 0}},
    {"two bits of one byte are two fields",
     {0, 0, 0, 0x00, 0, 0},
     {0, 0, 0, 0x01, 0, 0},
     {0, 0, 0, 0x02, 0, 0},
     true,
     {0, 0, 0, 0x03, 0, 0}},
    {"a bit cleared here keeps the other bit set elsewhere",
     {0, 0, 0, 0x01, 0, 0},
     {0, 0, 0, 0x00, 0, 0},
     {0, 0, 0, 0x03, 0, 0},
     true,
     {0, 0, 0, 0x02, 0, 0}},
    {"bytes of no field are never written", {0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 7, 7}, {0, 0, 0, 0, 4, 4}, true, {0, 0, 0, 0, 4, 4}},
};

TEST(MergeEdits, WritesOnlyWhatTheUserChangedAndRefusesAFieldChangedElsewhereToo)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        std::vector<uint8_t> guardado = c.guardado;
        EXPECT_EQ(MergeEdits(c.leido, c.tecleado, guardado, kFields), c.fusiona);
        EXPECT_EQ(guardado, c.resultado);
    }
}

}  // namespace
