// The lines of the one-booking printouts (TSalonHoja, TRedodidList): a label and its value, the
// lines of an address, and the notes text broken into printed lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The label from column 1, ":" at column 25 and the value from column 27, trailing blanks cut.
// The ":" comes with a value, and with a label too when colonWithLabel; nothing gives a blank line.
std::string FichaLine(std::string_view label, std::string_view value, bool colonWithLabel);

// The address, "postal code town" (the town alone without a postal code, nothing without both)
// and the province, each when not empty.
std::vector<std::string> FichaDireccion(std::string_view direccion, std::string_view codigoPostal, std::string_view poblacion,
                                        std::string_view provincia);

// The notes (code page 850 bytes) as UTF-8 lines: a line feed ends a line, a carriage return is
// dropped; a line past 80 characters is cut at its last blank (not a leading one), the blank
// dropped; a line without a blank goes on up to 255 characters; text after the last line feed
// is a last line.
std::vector<std::string> FichaNotas(std::string_view cp850);
