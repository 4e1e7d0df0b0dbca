// The Spanish texts of the record store's result codes.
#include "libraries/recordstore/resultcodes.h"

namespace recordstore {

namespace {

// Pairs each result code with its Spanish text, so that ResultText can turn a code into words for
// the operator by searching one constant table.
struct CodeText {
    int code;
    const char* text;
};

// Each code should appear once, since the search stops at its first match; the order is otherwise
// free. A code added to resultcodes.h without a row here still works, but is shown only as a
// number.
constexpr CodeText kTexts[] = {
    {kOk, "Correcto"},
    {kEndOfBlock, "Fin del bloque de lectura anticipada"},
    {kNotFound, "Registro no encontrado"},
    {kEndOfIndex, "No hay más registros en el índice"},
    {kNoWriteGroup, "No hay ningún grupo de escritura abierto"},
    {kWrongRecordSize, "Tamaño de registro incorrecto"},
    {kUnknownFile, "Fichero desconocido"},
    {kUnknownIndex, "Índice desconocido"},
    {kKeyTooLong, "Clave demasiado larga"},
    {kDuplicateKey, "Clave duplicada"},
    {kRecordLocked, "Registro bloqueado por otro puesto"},
    {kFileLocked, "Fichero bloqueado por otro puesto"},
    {kNotLocked, "El bloqueo no pertenece a este puesto"},
    {kMemoNotFound, "Nota no encontrada"},
    {kNoMemos, "El fichero no admite notas"},
    {kTableFull, "Tabla completa"},
    {kUnknownTable, "Tabla desconocida"},
    {kDatabaseMissing, "No existe la base de datos"},
    {kChanged, "Los datos han sido modificado en otro puesto"},
    {kDamaged, "Base de datos dañada"},
    {kInconsistent, "Base de datos inconsistente"},
    {kWriteFailed, "Error de escritura en la base de datos"},
    {kBadStamp, "Sello de cambio no válido"},
    {kNoWriteAccess, "Sin permiso para escribir en la carpeta de datos o en la base de datos"},
    {kInsideWriteGroup, "Operación no permitida con un grupo de escritura abierto"},
    {kConnectionClosed, "La conexión con la base de datos está cerrada"},
    {kBusy, "La base de datos está ocupada por otra escritura; inténtelo de nuevo"},
};

}  // namespace

// Accepts any integer and does not fail. The texts are general; messages naming a particular table
// or key are built where the error arises.
std::string ResultText(int code)
{
    for (const auto& t : kTexts)
        if (t.code == code) return t.text;
    // For a code absent from the table, such as 1234, the text is "Error 1234".
    return "Error " + std::to_string(code);
}

}  // namespace recordstore
