// Identity documents and tax ids as typed: normalised (blanks, dots and dashes dropped, upper
// case, missing leading zeros, a leading "ES"), then judged by the kind of field that stores them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class TipoIdentidad {
    Fiscal,   // a tax id: a Spanish NIF, NIE or CIF without its check character is refused too
    Persona,  // a person's document of any kind: a complete DNI or NIE is checked, other texts pass
    Dni,      // a DNI: typed without its letter it is completed; anything else refused
    Nie,      // a NIE (Spanish residence permit): typed without its letter it is completed
};

// The kind a client's document type stores: 1 DNI, 5 Spanish residence permit (NIE), any other a
// person's document.
TipoIdentidad TipoIdentidadDocumento(int32_t tipoDocumento);

struct TIdentidad {
    // What is stored: a Spanish id normalised ("12345678Z", "X1234567L", "B12345674"); any other
    // text as typed.
    std::string Texto;
    // The Spanish refusal with its reason; empty when the text passes.
    std::string Error;
};

// A text shaped like a Spanish DNI (up to eight digits and a letter), NIE (X, Y or Z, up to seven
// digits and a letter), K, L or M NIF (seven digits and a letter) or, for tax ids, CIF (a company
// letter, seven digits and a check character) is refused when its check character does not
// correspond, when characters follow a complete one, and (tax ids) when it lacks the check
// character. Any other text passes as foreign, as typed; an empty one passes.
TIdentidad JuzgarIdentidad(std::string_view typed, TipoIdentidad tipo);
