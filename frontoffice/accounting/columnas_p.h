// A fixed-column export record built in a buffer of blanks.
#pragma once
#include <cstddef>
#include <string>

#include "frontoffice/accounting/registrocolumnas.h"

// Texts placed at 1-based columns of `largo` blanks (a text placed later overwrites an earlier one
// where they meet, nothing passes the end); the record ends in CR LF at its last two bytes.
class TColumnas : public TRegistroColumnas {
public:
    explicit TColumnas(std::size_t largo) : TRegistroColumnas(largo) {}
    std::string Registro()
    {
        Terminar(Texto().size() - 1);
        return Texto();
    }
};
