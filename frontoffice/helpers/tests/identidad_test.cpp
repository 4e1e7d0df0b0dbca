/*
 * Runs one table of typed identity numbers through the judging of ids and compares the normalised
 * text or the refusal message exactly. The first test judges each row by the kind of its field.
 * The second goes over the same rows to hold two older check functions to the same answer, so a
 * new row of the fiscal or person kind is tested in both. The last test pins which client document
 * types lead to which kind.
 */
#include "frontoffice/helpers/identidad.h"

#include <gtest/gtest.h>

#include "frontoffice/helpers/texts.h"

namespace {

// The stored text doubles as the verdict: null means refused. An accepted empty id is therefore
// written as an empty string, as in the row where nothing is typed.
struct IdCase {
    const char* typed;
    TipoIdentidad tipo;
    const char* stored;  // what is stored when it passes; nullptr: refused
    const char* error;   // the refusal (only when stored is nullptr)
};

// The kind decides as much as the text does. X1234567 is completed to X1234567L as a Nie, refused
// as Fiscal for lacking its check character, and passed as typed as a Persona.
constexpr TipoIdentidad F = TipoIdentidad::Fiscal, P = TipoIdentidad::Persona, D = TipoIdentidad::Dni, N = TipoIdentidad::Nie;

// The check letter is picked by the number modulo 23: 12345678 leaves 14, which is Z, and 1234567
// leaves 19, which is L. For a N.I.E. the first letter counts as a digit, X as 0 and Z as 2, so
// Z1234567 is judged as 21234567, leaves 1 and ends in R. A company number has its own control:
// G9200000 sums to 11, giving 9 or its letter I. G accepts both forms, while B refuses the letter
// and Q refuses the digit.
const IdCase kCases[] = {
    // right ones in every spelling, stored normalised
    {"12345678Z", F, "12345678Z", ""},
    {"12345678z", P, "12345678Z", ""},
    {"12.345.678-Z", F, "12345678Z", ""},
    {"12345678 z", P, "12345678Z", ""},
    {"1234567L", F, "01234567L", ""},
    {"1.234.567-l", D, "01234567L", ""},
    {"es 12345678-Z", F, "12345678Z", ""},
    {"Z1234567R", P, "Z1234567R", ""},
    {"z-1234567-r", F, "Z1234567R", ""},
    {"X123456S", N, "X0123456S", ""},
    {"x 1234567 l", N, "X1234567L", ""},
    {"K1234567L", F, "K1234567L", ""},
    {"B12345674", F, "B12345674", ""},
    {"b-12.345.674", F, "B12345674", ""},
    {"ES B12345674", F, "B12345674", ""},
    {"Q2826000H", F, "Q2826000H", ""},
    {"P2807900B", F, "P2807900B", ""},
    {"S2800001F", F, "S2800001F", ""},
    {"N0032484H", F, "N0032484H", ""},
    {"W0010029G", F, "W0010029G", ""},
    {"R2800001F", F, "R2800001F", ""},
    {"G9200000I", F, "G9200000I", ""},
    {"G92000009", F, "G92000009", ""},
    // completed where the field's kind completes it
    {"12345678", D, "12345678Z", ""},
    {"1234567", D, "01234567L", ""},
    {"X1234567", N, "X1234567L", ""},
    // foreign ones pass as typed
    {"", F, "", ""},
    {"123456789", F, "123456789", ""},
    {"FR12345678901", F, "FR12345678901", ""},
    {"DE 123456789", F, "DE 123456789", ""},
    {"X12345678", F, "X12345678", ""},
    {"PA1234567", P, "PA1234567", ""},
    {"AAA123456", P, "AAA123456", ""},
    {"E12345678", P, "E12345678", ""},
    {"12.345.678", P, "12.345.678", ""},
    {"X1234567", P, "X1234567", ""},
    {"123A4567", P, "123A4567", ""},
    {"L01X00T47", P, "L01X00T47", ""},
    {"B1234567", P, "B1234567", ""},
    {"AB123", F, "AB123", ""},
    // wrong check characters, in every spelling
    {"12345678A", P, nullptr, "La letra del DNI no corresponde; debería ser Z"},
    {"1234567A", P, nullptr, "La letra del DNI no corresponde; debería ser L"},
    {"12345678 A", P, nullptr, "La letra del DNI no corresponde; debería ser Z"},
    {"12345678-A", P, nullptr, "La letra del DNI no corresponde; debería ser Z"},
    {"12.345.678-A", P, nullptr, "La letra del DNI no corresponde; debería ser Z"},
    {"1234567a", D, nullptr, "La letra del DNI no corresponde; debería ser L"},
    {"Z1234567T", P, nullptr, "La letra del N.I.E. no corresponde; debería ser R"},
    {"z-1234567-t", N, nullptr, "La letra del N.I.E. no corresponde; debería ser R"},
    {"K1234567A", P, nullptr, "La letra del N.I.F. no corresponde; debería ser L"},
    {"Z1234567T", F, nullptr, "El N.I.F. Z1234567T no es válido: su carácter de control no corresponde"},
    {"1234567A", F, nullptr, "El N.I.F. 01234567A no es válido: su carácter de control no corresponde"},
    {"es b-12345675", F, nullptr, "El N.I.F. B12345675 no es válido: su carácter de control no corresponde"},
    {"B9200000I", F, nullptr, "El N.I.F. B9200000I no es válido: su carácter de control no corresponde"},
    {"Q28260008", F, nullptr, "El N.I.F. Q28260008 no es válido: su carácter de control no corresponde"},
    // missing check characters (tax ids)
    {"12345678", F, nullptr, "El N.I.F. 12345678 no es válido: le falta su carácter de control"},
    {"B1234567", F, nullptr, "El N.I.F. B1234567 no es válido: le falta su carácter de control"},
    {"X1234567", F, nullptr, "El N.I.F. X1234567 no es válido: le falta su carácter de control"},
    // characters after a complete one, however long
    {"B12345675B12345", F, nullptr, "El N.I.F. B12345675B12345 no es válido: tiene más de nueve caracteres"},
    {"B12345674B", F, nullptr, "El N.I.F. B12345674B no es válido: tiene más de nueve caracteres"},
    {"12345678ZZ", P, nullptr, "El DNI 12345678ZZ no es válido: tiene más de nueve caracteres"},
    {"Z1234567R-1", P, nullptr, "El N.I.E. Z1234567R1 no es válido: tiene más de nueve caracteres"},
    {"12345678Z9", D, nullptr, "El DNI 12345678Z9 no es válido: tiene más de nueve caracteres"},
    // not the kind the field stores
    {"Z1234567R", D, nullptr, "DNI erróneo"},
    {"AAA123456", D, nullptr, "DNI erróneo"},
    {"12345678Z", N, nullptr, "El permiso de residencia español lleva un N.I.E.: X, Y o Z, siete cifras y su letra"},
    {"PA1234567", N, nullptr, "El permiso de residencia español lleva un N.I.E.: X, Y o Z, siete cifras y su letra"},
};

}  // namespace

TEST(IdentidadTest, TypedIdsAreNormalisedThenJudgedByTheirKind)
{
    for (const IdCase& c : kCases) {
        // The kind goes into the trace because the same text stands in several rows with different
        // kinds and results; 12345678 alone would not tell which one failed.
        SCOPED_TRACE(std::string(c.typed) + " kind " + std::to_string(static_cast<int>(c.tipo)));
        const TIdentidad id = JuzgarIdentidad(c.typed, c.tipo);
        if (c.stored) {
            EXPECT_EQ(id.Error, "");
            EXPECT_EQ(id.Texto, c.stored);
        } else {
            // On a refusal only the message is checked; no expectation is set on the text that
            // comes back with it.
            EXPECT_EQ(id.Error, c.error);
        }
    }
}

TEST(IdentidadTest, TheOlderChecksJudgeAsTheirKinds)
{
    for (const IdCase& c : kCases) {
        SCOPED_TRACE(c.typed);
        // The expected text comes from JuzgarIdentidad and not from the table, so this test proves
        // only that the functions agree. Whether the answer is right is settled by the test above.
        // An accepted row gives an empty text on both sides.
        const std::string expected = JuzgarIdentidad(c.typed, c.tipo).Error;
        // Rows of the Dni and Nie kinds have no older check to compare with and go by without an
        // expectation.
        if (c.tipo == TipoIdentidad::Fiscal) {
            EXPECT_EQ(IdFiscalError(c.typed), expected);
        } else if (c.tipo == TipoIdentidad::Persona) {
            EXPECT_EQ(DniLetraError(c.typed), expected);
        }
    }
}

TEST(IdentidadTest, ClientDocumentTypesStoreTheirKinds)
{
    EXPECT_EQ(TipoIdentidadDocumento(1), TipoIdentidad::Dni);
    EXPECT_EQ(TipoIdentidadDocumento(5), TipoIdentidad::Nie);
    // The remaining numbers from 0 to 6 fall to Persona, under which a foreign document such as
    // PA1234567 passes as typed, where Dni and Nie would refuse it.
    for (const int tipo : {0, 2, 3, 4, 6}) EXPECT_EQ(TipoIdentidadDocumento(tipo), TipoIdentidad::Persona) << tipo;
}
