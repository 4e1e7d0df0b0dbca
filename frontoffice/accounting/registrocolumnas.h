// The pieces the per-line journal writers share: the line being written, a fixed-width record of
// blanks with texts placed at 1-based columns, and the amount and date texts of the column layouts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct APUNTE_RECORD;

// A fixed-width record: `longitud` blanks in which texts are placed at 1-based columns. A text
// placed later overwrites an earlier one where they meet; what would pass the record's end is
// dropped.
class TRegistroColumnas {
public:
    explicit TRegistroColumnas(std::size_t longitud) : texto_(longitud, ' ') {}

    void Pon(std::size_t columna, std::string_view texto);
    // The text cut to `ancho` characters.
    void Pon(std::size_t columna, std::string_view texto, std::size_t ancho) { Pon(columna, texto.substr(0, ancho)); }
    // Ends the record with CR LF at `columna`: what follows is dropped, the record is columna + 1 bytes.
    void Terminar(std::size_t columna);

    const std::string& Texto() const { return texto_; }

private:
    std::string texto_;
};

// The journal line the line writers write: line LineaActual of the open export's table.
const APUNTE_RECORD& ApunteActual();
// Writes the bytes as one record of the current company's journal file.
void EscribirRegistro(const std::string& registro);

// The text padded on the left with blanks to `ancho` characters (a longer text stays whole).
std::string AlinearDerecha(std::string texto, std::size_t ancho);
// The text padded on the right with blanks to `ancho` characters (a longer text stays whole).
std::string RellenarDerecha(std::string texto, std::size_t ancho);

// An amount in cents with a decimal point and no thousands separator, right-aligned in `ancho`
// characters: through "M13", every "." removed, padded on the left, the decimal comma made a
// point ("     1234.50"). A wider amount is never cut: it puts the run in error and is reported
// naming its entry (AvisarAnchoImporte), so no file of the run is kept.
std::string ImporteContable(int32_t importe, std::size_t ancho);

// A day as eight digits "yyyymmdd": "20" before its "yymmdd" when those years sort below "80",
// else "19".
std::string FechaOchoCifras(uint16_t fecha);

// `Numero` as decimal digits right-aligned in 6 characters (more digits stay whole).
std::string NumeroSeisCifras(int32_t numero);
