/*
 * Recognises Spanish identity and tax numbers in typed text, works out their check character and
 * decides whether to accept, complete or refuse them. JuzgarIdentidad drives the path: Normalizado
 * cleans the text, Analizar finds its shape and pads it, Control computes the expected character,
 * and the field's kind settles what a mismatch or a missing character means. The helpers keep no
 * state, and Control relies on Analizar having delivered at least eight well-formed characters.
 */
#include "frontoffice/helpers/identidad.h"

#include <string>

namespace {

constexpr std::string_view kLetrasDni = "TRWAGMYFPDXBNJZSQVHLCKE";

bool IsCifra(char c) { return c >= '0' && c <= '9'; }
bool IsLetra(char c) { return c >= 'A' && c <= 'Z'; }

std::size_t CifrasDesde(std::string_view s, std::size_t from)
{
    std::size_t n = 0;
    while (from + n < s.size() && IsCifra(s[from + n])) ++n;
    return n;
}

char LetraDe(std::string_view cifras)
{
    int resto = 0;
    // Taking the remainder digit by digit keeps the number small whatever the length. "12345678"
    // leaves 14, and position 14 of the letter string, counted from 0, is Z.
    for (const char c : cifras) resto = (resto * 10 + (c - '0')) % 23;
    return kLetrasDni[static_cast<std::size_t>(resto)];
}

enum class Forma { Ninguna, Dni, Nie, Klm, Cif };

// A Spanish shape found in a normalised text: Id the complete nine characters (zeros put in) or,
// without its check character, the eight before it; Sobra when characters follow a complete one.
struct Analisis {
    Forma forma = Forma::Ninguna;
    std::string id;
    bool completo = false;
    bool sobra = false;
};

Analisis Analizar(std::string_view n, bool cif)
{
    Analisis a;
    if (n.empty()) return a;
    const std::size_t digitos = CifrasDesde(n, 0);
    if (digitos >= 1 && digitos <= 8) {
        // Leading zeros are often left out: "1234" becomes "00001234", which has the same
        // remainder and so the same letter.
        const std::string cifras = std::string(8 - digitos, '0') + std::string(n.substr(0, digitos));
        if (digitos == n.size()) return {Forma::Dni, cifras, false, false};
        // With fewer than eight digits the letter must end the text, so "123A45" stays a foreign
        // document. After a full eight digits, extra characters are reported through sobra
        // instead.
        if (IsLetra(n[digitos]) && (digitos + 1 == n.size() || digitos == 8))
            return {Forma::Dni, cifras + n[digitos], true, digitos + 1 < n.size()};
        return a;
    }
    if (digitos > 0) return a;
    const char primera = n[0];
    const std::size_t tras = CifrasDesde(n, 1);
    if (std::string_view("XYZKLM").find(primera) != std::string_view::npos) {
        const bool nie = std::string_view("XYZ").find(primera) != std::string_view::npos;
        const Forma forma = nie ? Forma::Nie : Forma::Klm;
        if (tras == 7 && n.size() == 8) return {forma, std::string(n), false, false};
        // Only a NIE may lack leading zeros, and only when its letter ends the text: "X123456L"
        // becomes "X0123456L". K, L and M need all seven digits.
        const bool cifrasBien = tras == 7 || (nie && tras >= 1 && tras < 7 && n.size() == tras + 2);
        if (!cifrasBien || n.size() < tras + 2 || !IsLetra(n[tras + 1])) return a;
        std::string id(1, primera);
        id += std::string(7 - tras, '0') + std::string(n.substr(1, tras)) + n[tras + 1];
        return {forma, id, true, n.size() > tras + 2};
    }
    // At least seven digits after the letter mean at least eight characters, and the
    // eight-character case returns first, so n[8] exists below. tras may exceed 7 because the
    // check character can itself be a digit.
    if (cif && std::string_view("ABCDEFGHJNPQRSUVW").find(primera) != std::string_view::npos && tras >= 7) {
        if (n.size() == 8) return {Forma::Cif, std::string(n), false, false};
        if (IsCifra(n[8]) || IsLetra(n[8])) return {Forma::Cif, std::string(n.substr(0, 9)), true, n.size() > 9};
    }
    return a;
}

// The check character the id's first eight characters ask for (a CIF's digit and letter both).
std::string Control(Forma forma, std::string_view id)
{
    switch (forma) {
    case Forma::Dni: return std::string(1, LetraDe(id.substr(0, 8)));
    case Forma::Nie:
        // X, Y and Z count as a leading 0, 1 or 2: X1234567 is reckoned as 01234567, remainder 19,
        // letter L.
        return std::string(1, LetraDe(std::string(1, static_cast<char>('0' + (id[0] - 'X'))) + std::string(id.substr(1, 7))));
    case Forma::Klm: return std::string(1, LetraDe(id.substr(1, 7)));
    case Forma::Cif: {
        int suma = 0;
        for (std::size_t i = 1; i <= 7; ++i) {
            const int d = id[i] - '0';
            // Digits in odd places are doubled and the digits of the result added. For B1234567
            // they give 2 + 6 + 1 + 5 = 14, the even places 2 + 4 + 6 = 12; the sum 26 makes the
            // control 4.
            suma += i % 2 == 1 ? (d * 2) / 10 + (d * 2) % 10 : d;
        }
        const int control = (10 - suma % 10) % 10;
        const char primera = id[0];
        std::string validos;
        // The company letter decides which form is valid. With control 4, B accepts only "4", N
        // only "D", and J either, so validos may hold two characters.
        if (std::string_view("NPQRSW").find(primera) == std::string_view::npos) validos += static_cast<char>('0' + control);
        if (std::string_view("ABEH").find(primera) == std::string_view::npos) validos += "JABCDEFGHI"[control];
        return validos;
    }
    case Forma::Ninguna: break;
    }
    return {};
}

std::string Normalizado(std::string_view typed)
{
    std::string n;
    for (const char c : typed) {
        if (c == ' ' || c == '.' || c == '-') continue;
        n += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return n;
}

const char* Nombre(Forma forma)
{
    switch (forma) {
    case Forma::Dni: return "DNI";
    case Forma::Nie: return "N.I.E.";
    default: return "N.I.F.";
    }
}

}  // namespace

TipoIdentidad TipoIdentidadDocumento(int32_t tipoDocumento)
{
    if (tipoDocumento == 1) return TipoIdentidad::Dni;
    if (tipoDocumento == 5) return TipoIdentidad::Nie;
    return TipoIdentidad::Persona;
}

TIdentidad JuzgarIdentidad(std::string_view typed, TipoIdentidad tipo)
{
    const bool fiscal = tipo == TipoIdentidad::Fiscal;
    std::string n = Normalizado(typed);
    if (n.empty()) return {std::string(typed), {}};
    Analisis a = Analizar(n, fiscal);
    if (n.starts_with("ES")) {
        // The prefix is dropped only when a Spanish shape follows it; a foreign document that
        // happens to start with ES stays whole.
        const Analisis sinPrefijo = Analizar(std::string_view(n).substr(2), fiscal);
        if (sinPrefijo.forma != Forma::Ninguna) {
            n.erase(0, 2);
            a = sinPrefijo;
        }
    }
    const bool completa = tipo == TipoIdentidad::Dni || tipo == TipoIdentidad::Nie;  // the letter put in
    const Forma pedida = tipo == TipoIdentidad::Dni ? Forma::Dni : tipo == TipoIdentidad::Nie ? Forma::Nie : Forma::Ninguna;
    if (pedida != Forma::Ninguna && a.forma != pedida) {
        if (tipo == TipoIdentidad::Dni) return {std::string(typed), "DNI erróneo"};
        return {std::string(typed), "El permiso de residencia español lleva un N.I.E.: X, Y o Z, siete cifras y su letra"};
    }
    // A person's document of eight bare digits passes as typed, since without a letter nothing
    // shows that it is a DNI.
    if (a.forma == Forma::Ninguna || (!a.completo && !fiscal && !completa)) return {std::string(typed), {}};
    const std::string control = Control(a.forma, a.id);
    const std::string nombre = fiscal ? "N.I.F." : Nombre(a.forma);
    if (a.sobra) return {std::string(typed), "El " + nombre + " " + n + " no es válido: tiene más de nueve caracteres"};
    if (!a.completo) {
        // Only DNI and NIE fields get here, and Control gives exactly one letter for those shapes:
        // "12345678" is stored as "12345678Z".
        if (completa) return {a.id + control, {}};
        return {std::string(typed), "El N.I.F. " + n + " no es válido: le falta su carácter de control"};
    }
    // A search rather than an equality test, because a CIF may have two valid check characters.
    if (control.find(a.id[8]) != std::string::npos) return {a.id, {}};
    if (fiscal) return {std::string(typed), "El N.I.F. " + a.id + " no es válido: su carácter de control no corresponde"};
    return {std::string(typed), "La letra del " + nombre + " no corresponde; debería ser " + control};
}
