// Identity documents and tax ids as a receptionist types them, with what the field that stores
// them keeps: the tables the windows' tests type through their fields.
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

struct IdentityCase {
    const char* typed;
    const char* stored;   // what the record keeps; nullptr: refused
    const char* refusal;  // the message of a refusal
};

// A person's document (the D.N.I. of a booking, a walk-in, a client whose document is not a DNI or
// Spanish residence permit): a DNI or NIE is checked, other documents pass as typed.
inline constexpr IdentityCase kPersonDocuments[] = {
    {"12345678Z", "12345678Z", ""},
    {"12345678z", "12345678Z", ""},
    {"12.345.678-z", "12345678Z", ""},
    {"1234567L", "01234567L", ""},
    {"Z1234567R", "Z1234567R", ""},
    {"z-1234567 r", "Z1234567R", ""},
    {"AAA123456", "AAA123456", ""},
    {"12345678A", nullptr, "La letra del DNI no corresponde; debería ser Z"},
    {"12345678 A", nullptr, "La letra del DNI no corresponde; debería ser Z"},
    {"12.345.678-A", nullptr, "La letra del DNI no corresponde; debería ser Z"},
    {"1234567A", nullptr, "La letra del DNI no corresponde; debería ser L"},
    {"Z1234567T", nullptr, "La letra del N.I.E. no corresponde; debería ser R"},
    {"z-1234567-t", nullptr, "La letra del N.I.E. no corresponde; debería ser R"},
    {"12345678ZZ", nullptr, "El DNI 12345678ZZ no es válido: tiene más de nueve caracteres"},
};

// A tax id (the partners' C.I.F., the hotel's own): a Spanish NIF, NIE or CIF is checked, its
// check character required; a foreign one passes as typed.
inline constexpr IdentityCase kTaxIds[] = {
    {"B12345674", "B12345674", ""},
    {"b-12.345.674", "B12345674", ""},
    {"ES B12345674", "B12345674", ""},
    {"q2826000h", "Q2826000H", ""},
    {"Z1234567R", "Z1234567R", ""},
    {"1234567L", "01234567L", ""},
    {"IT12345678", "IT12345678", ""},
    {"B12345675", nullptr, "El N.I.F. B12345675 no es válido: su carácter de control no corresponde"},
    {"Z1234567T", nullptr, "El N.I.F. Z1234567T no es válido: su carácter de control no corresponde"},
    {"12345678", nullptr, "El N.I.F. 12345678 no es válido: le falta su carácter de control"},
    {"B1234567", nullptr, "El N.I.F. B1234567 no es válido: le falta su carácter de control"},
    {"X1234567", nullptr, "El N.I.F. X1234567 no es válido: le falta su carácter de control"},
    {"B12345675B12345", nullptr, "El N.I.F. B12345675B12345 no es válido: tiene más de nueve caracteres"},
};

// Each case typed into its field (type, the window opened afresh on the record as stored) and
// accepted (accept): the record keeps the case's text (stored()) and no box is shown, or the one
// box shown (boxes) is the case's refusal and the record stays as it was.
template <class Type, class Accept, class Stored>
void ExpectIdentityCases(std::span<const IdentityCase> cases, std::vector<std::string>& boxes, Type type, Accept accept,
                         Stored stored)
{
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.typed);
        type(std::string(c.typed));
        const std::string before = stored();
        boxes.clear();
        accept();
        if (c.stored) {
            EXPECT_EQ(boxes, std::vector<std::string>{});
            EXPECT_EQ(stored(), c.stored);
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{c.refusal});
            EXPECT_EQ(stored(), before);
        }
    }
}
