// Schema checks made before a database is created or opened from a schema.
#include "libraries/recordstore/schema.h"

#include <set>

#include "libraries/recordstore/resultcodes.h"

namespace recordstore {

namespace {

// Checks a schema's names, sizes and key fields before a database relies on them. ValidateSchema
// goes through the files, handing each to CheckFile with its indexes, and then through the tables,
// stopping at the first problem with a code and a message. Sets of names already seen, kept for
// the whole run, catch repeats. Names are limited to 1 to 60 ASCII letters, digits and
// underscores, which also keeps blanks out of the table notices.
bool PlainName(const std::string& name)
{
    if (name.empty() || name.size() > 60) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Added in 64 bits, since offset 4294967295 plus length 4 would wrap to 3 in 32 bits and seem to
// fit.
bool FieldFits(const KeyField& f, uint32_t recordSize)
{
    return f.length > 0 && static_cast<uint64_t>(f.offset) + f.length <= recordSize;
}

bool IntegerWidth(uint16_t n) { return n == 1 || n == 2 || n == 4 || n == 8; }

// `indexNames` is shared by all files, so an index name must be unique in the whole schema, not
// just within its file.
int CheckFile(const FileDef& file, std::set<std::string>& indexNames, std::string& message)
{
    // 9 bytes for status and stamp, or 13 when a 4-byte memo number follows them.
    const uint32_t minimum = file.memo ? kRecordPrefix + 4 : kRecordPrefix;
    if (file.recordSize < minimum) {
        message = "El fichero " + file.name + " tiene registros de " + std::to_string(file.recordSize) + " bytes, menos de los " +
                  std::to_string(minimum) + " necesarios";
        return kInconsistent;
    }
    for (const auto& ix : file.indexes) {
        // insert().second is false when the name was already there.
        if (!PlainName(ix.name) || !indexNames.insert(ix.name).second || ix.fields.empty()) {
            message = "Índice mal definido o repetido: '" + ix.name + "' del fichero " + file.name;
            return kInconsistent;
        }
        // The sum of the field widths, so many short fields can exceed the limit too.
        if (ix.KeyLength() > kKeySize) {
            message = "La clave del índice " + ix.name + " ocupa " + std::to_string(ix.KeyLength()) + " bytes; el máximo es " +
                      std::to_string(kKeySize);
            return kKeyTooLong;
        }
        for (const auto& f : ix.fields) {
            const bool integer = f.type == KeyType::Signed || f.type == KeyType::Unsigned;
            if (!FieldFits(f, file.recordSize) || (integer && !IntegerWidth(f.length))) {
                message = "Campo de clave fuera del registro o de tamaño no válido en el índice " + ix.name;
                return kInconsistent;
            }
        }
    }
    return kOk;
}

}  // namespace

int ValidateSchema(const Schema& schema, std::string& message)
{
    if (schema.program.empty()) {
        message = "El esquema no nombra el programa";
        return kInconsistent;
    }
    // Files and tables have separate sets, so a table may share a file's name.
    std::set<std::string> files, indexes, tables;
    for (const auto& file : schema.files) {
        if (!PlainName(file.name) || !files.insert(file.name).second) {
            message = "Fichero mal definido o repetido: '" + file.name + "'";
            return kInconsistent;
        }
        if (int rc = CheckFile(file, indexes, message); rc != kOk) return rc;
    }
    for (const auto& table : schema.tables) {
        const auto& k = table.key;
        const bool integer = k.type == KeyType::Signed || k.type == KeyType::Unsigned;
        // Table keys travel as int32_t, which is why 8-byte integers, allowed in indexes, are
        // refused here.
        if (!PlainName(table.name) || !tables.insert(table.name).second || table.capacity == 0 ||
            table.recordSize < kRecordPrefix || !integer || k.length > 4 || !IntegerWidth(k.length) ||
            !FieldFits(k, table.recordSize)) {
            message = "Tabla mal definida o repetida: '" + table.name + "'";
            return kInconsistent;
        }
    }
    return kOk;
}

}  // namespace recordstore
