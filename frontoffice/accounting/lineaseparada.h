// TLineaSeparada: a text record of the export files built by appending fields, each followed by
// its separator (";" or "|"), and ended by CR LF; the texts and amounts that go into such records.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct ASIENTO_RECORD;
class TAf;

class TLineaSeparada {
public:
    // QuitarSaltos: LF, form feed, CR and character 26 are removed from every field. QuitarBlancos:
    // a field's leading blanks are removed. ComasAPuntos: every "," of a field that does not begin
    // with a double quote becomes ".". SeparadorFinal: the last field keeps its separator before
    // CR LF; otherwise CR LF takes its place.
    struct Reglas {
        char Separador = ';';
        bool QuitarSaltos = false;
        bool QuitarBlancos = true;
        bool ComasAPuntos = false;
        bool SeparadorFinal = false;
    };

    explicit TLineaSeparada(Reglas reglas) : reglas_(reglas) {}

    // Appends one field and its separator.
    TLineaSeparada& Campo(std::string_view campo);
    TLineaSeparada& Campo(int64_t numero) { return Campo(std::to_string(numero)); }
    // Ends the record with CR LF and gives it; the next field starts a new record.
    std::string Fin();

private:
    Reglas reglas_;
    std::string linea_;
};

// A typed text as one field: every separator and line break in it becomes a blank, so that it
// cannot split the record, and a text a spreadsheet would take for a formula gets a "'" before its
// first character that is no blank (CsvNeedsMark).
std::string TextoCampo(std::string_view texto, char separador = ';');
// The text without LF, form feed, CR and character 26: what QuitarSaltos leaves of a field, for
// layouts that drop a line break before the field is made (TextoCampo would blank it).
std::string SinSaltos(std::string_view texto);
// TextoCampo between double quotes; a double quote inside also becomes a blank.
std::string Entrecomillado(std::string_view texto);
// The absolute value of an amount in cents through a picture (ancho: MaskEditRight, one character
// per picture position; otherwise MaskEdit).
std::string ImporteAbsoluto(int32_t importe, std::string_view picture, bool ancho);
// An amount in cents through the money picture "M12", thousands points and leading blanks
// removed, "-" in front when negative: -123456 -> "-1234,56".
std::string ImporteSeparado(int32_t importe);
// A VAT percentage through "LZ9,99" (16 -> "16,00").
std::string PorcentajeSeparado(int32_t porcentaje);
// The text without its leading blanks.
std::string SinBlancosIniciales(std::string texto);
// A day through a date picture ("JDDMM", "JDD/MM/AAAA"); empty for no date.
std::string FechaSeparada(uint16_t dia, std::string_view picture);

// Installs the whole-entry writer of program n in the export's registry, keeping its other
// writers; `cuentas`, when given, becomes its account master writer.
void RegistrarEscritorAsiento(int n, std::function<void(const ASIENTO_RECORD*)> asiento, std::function<int(TAf& af)> cuentas);
