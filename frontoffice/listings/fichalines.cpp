// The lines of the one-booking printouts.
#include "frontoffice/listings/fichalines.h"

#include "frontoffice/listings/engine/linedef.h"
#include "libraries/settings/codepage.h"

namespace {

// Builds printed lines from texts: a label and value set around a fixed colon column, an address
// of up to three lines, and notes wrapped at blanks. The three functions keep no state and do not
// depend on each other.
constexpr int32_t kColumnaDosPuntos = 25;
constexpr size_t kLineaNotas = 80;
constexpr size_t kLineaMaxima = 255;

}  // namespace

std::string FichaLine(std::string_view label, std::string_view value, bool colonWithLabel)
{
    std::string line(label);
    if (value.empty() && !(colonWithLabel && !label.empty())) return line;
    // Counted in characters and not bytes, so an accented UTF-8 label keeps the colon in place.
    // "Nombre" has 6 and gets 18 blanks; a label of 24 or more gets none and pushes the colon
    // right.
    const int32_t chars = CharCount(label);
    if (chars < kColumnaDosPuntos - 1) line.append(static_cast<size_t>(kColumnaDosPuntos - 1 - chars), ' ');
    line += ": ";
    line += value;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::vector<std::string> FichaDireccion(std::string_view direccion, std::string_view codigoPostal, std::string_view poblacion,
                                        std::string_view provincia)
{
    std::vector<std::string> lines;
    if (!direccion.empty()) lines.emplace_back(direccion);
    if (!codigoPostal.empty()) lines.push_back(std::string(codigoPostal) + " " + std::string(poblacion));
    else if (!poblacion.empty()) lines.emplace_back(poblacion);
    if (!provincia.empty()) lines.emplace_back(provincia);
    return lines;
}

std::vector<std::string> FichaNotas(std::string_view cp850)
{
    std::vector<std::string> lines;
    std::string line;
    size_t blank = 0;  // the last blank's place in the line; 0 = none past the first character
    for (const char c : cp850) {
        if (c == '\n') {
            lines.push_back(Cp850ToUtf8(line));
            line.clear();
            blank = 0;
            continue;
        }
        if (c == '\r') continue;
        if (c == ' ' && !line.empty()) blank = line.size();
        line += c;
        // Tested after the 81st byte is added: if that byte is the blank, the full 80 before it
        // stay on the line. Wrapping works on code page 850, one byte per character, and converts
        // afterwards.
        if (line.size() > kLineaNotas && blank > 0) {
            lines.push_back(Cp850ToUtf8(line.substr(0, blank)));
            line.erase(0, blank + 1);
            blank = 0;
        } else if (line.size() >= kLineaMaxima) {
            lines.push_back(Cp850ToUtf8(line));
            line.clear();
            blank = 0;
        }
    }
    if (!line.empty()) lines.push_back(Cp850ToUtf8(line));
    return lines;
}
