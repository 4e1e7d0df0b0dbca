// The ";"-separated import files of agencies and clients: the whole file read into lines and
// checked before anything is stored, the fields of a line, and the whole numbers they hold.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kImportLineaMax = 512;  // the line buffer
inline constexpr int kImportCampos = 14;
inline constexpr std::size_t kImportCampoMax = 255;

// The fields 1..14 of a line (Campo[0] is field 1) and how many of them the line reached.
struct TCamposImport {
    std::array<std::string, kImportCampos> Campo;
    int Alcanzados = 1;
    const std::string& operator[](int n) const { return Campo[static_cast<std::size_t>(n - 1)]; }
};

// ";" moves to the next field; a field that opens with a double quote runs to its closing quote
// (";" and line ends inside are text, "" a quote), other double quotes are dropped; the "'" that
// keeps a text from being read as a formula is taken off (CsvPlainText); a field keeps its first
// 255 characters, each control byte a blank (BlankControls); a ";" past field 14 ends the line.
TCamposImport DividirCampos(std::string_view linea);

// A whole number: blanks around it, an optional sign and an optional "$" before hexadecimal
// digits; nothing for any other text or a value past 64 bits.
std::optional<int64_t> EnteroImport(std::string_view texto);

enum class TImportTipo { Agencias, Clientes };

// One line that passed the checks: its 1-based line number, its record number and its fields
// (client files already in code page 850).
struct TLineaImport {
    int32_t Linea = 0;
    int32_t Numero = 0;
    TCamposImport Campos;
};

struct TImportLeido {
    std::vector<TLineaImport> Lineas;
    int32_t Leidas = 0;     // lines holding bytes, the skipped title line included
    int32_t LineaMala = 0;  // 0: the file is sound
    std::string Fallo;      // what is wrong with that line
};

// Reads and checks the whole file's bytes. A line ends at CR, LF or CR LF outside a quoted field;
// inside one a line end is part of the text (the client export quotes a text holding one), and
// the line is named by the number it starts on. Empty lines are passed over, and a first line
// whose field 1 reads "Número" (the client export's title). Damage stops at its line: a quoted
// field the file ends in, a line past the buffer, a control byte outside a quoted field, field 1
// empty, no whole number or outside the record's key, a client line short of field 14, a
// character code page 850 cannot hold. Client files are read in the Windows code page and their
// fields converted to code page 850; agency files keep their bytes.
TImportLeido LeerImport(std::string_view contenido, TImportTipo tipo);

// "Archivo <nombre> dañado en la línea <n>: <fallo>" CR LF "No se ha importado nada".
std::string TextoImportDanado(const std::string& nombre, const TImportLeido& leido);
