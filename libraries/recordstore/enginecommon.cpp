#include "libraries/recordstore/enginecommon_p.h"

#include "libraries/recordstore/resultcodes.h"

namespace recordstore {

std::string Savepoint(const char* verb, int depth) { return std::string(verb) + " g" + std::to_string(depth); }

std::string RecordName(const FileDef& file, int32_t recno)
{
    return "el registro " + std::to_string(recno) + " del fichero " + file.name;
}

std::string EngineBase::LastMessage() const
{
    std::lock_guard lock(mutex_);
    return lastMessage_;
}

int EngineBase::Fail(int code, std::string message)
{
    lastMessage_ = std::move(message);
    return code;
}

int EngineBase::AddMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return SetMemo(file, recno, rec, &text);
}

int EngineBase::UpdateMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec, std::string_view text)
{
    return SetMemo(file, recno, rec, &text);
}

int EngineBase::DeleteMemo(std::string_view file, int32_t recno, std::span<uint8_t> rec)
{
    return SetMemo(file, recno, rec, nullptr);
}

int EngineBase::WorkDepth() const
{
    std::lock_guard lock(mutex_);
    return depth_;
}

int EngineBase::UnknownFile(std::string_view name) { return Fail(kUnknownFile, "Fichero desconocido: " + std::string(name)); }

int EngineBase::UnknownTable(std::string_view name) { return Fail(kUnknownTable, "Tabla desconocida: " + std::string(name)); }

int EngineBase::UnknownIndex(std::string_view name) { return Fail(kUnknownIndex, "Índice desconocido: " + std::string(name)); }

int EngineBase::CheckRecord(const FileDef& file, std::span<const uint8_t> rec)
{
    if (rec.size() == file.recordSize) return kOk;
    return Fail(kWrongRecordSize, "Registro de " + std::to_string(rec.size()) + " bytes para el fichero " + file.name +
                                      ", que los tiene de " + std::to_string(file.recordSize));
}

int EngineBase::CheckRecord(const TableDef& table, std::span<const uint8_t> rec)
{
    if (rec.size() == table.recordSize) return kOk;
    return Fail(kWrongRecordSize, "Registro de " + std::to_string(rec.size()) + " bytes para la tabla " + table.name +
                                      ", que los tiene de " + std::to_string(table.recordSize));
}

int EngineBase::CheckMemos(const FileDef& file)
{
    return file.memo ? kOk : Fail(kNoMemos, "El fichero " + file.name + " no admite notas");
}

int EngineBase::RecordMissing(const FileDef& file, int32_t recno)
{
    return Fail(kNotFound, "No existe " + RecordName(file, recno));
}

int EngineBase::MemoMissing(const FileDef& file, int32_t memo)
{
    return Fail(kMemoNotFound, "No existe la nota " + std::to_string(memo) + " del fichero " + file.name);
}

int EngineBase::TableKeyMissing(const TableDef& table, int32_t key)
{
    return Fail(kNotFound, "No existe la clave " + std::to_string(key) + " en la tabla " + table.name);
}

int EngineBase::TableChanged(const TableDef& table, int32_t key, double storedStamp)
{
    return Fail(kChanged, "La clave " + std::to_string(key) + " de la tabla " + table.name +
                              " ha sido modificada en otro puesto (sello " + std::to_string(storedStamp) + ")");
}

int EngineBase::NoWriteGroup(const char* what)
{
    return Fail(kNoWriteGroup, std::string(what) + " sin grupo de escritura abierto");
}

int EngineBase::KeyOf(const FileDef& file, int index, std::span<const uint8_t> rec, Key& out)
{
    if (rec.size() != file.recordSize) return Fail(kWrongRecordSize, "Registro de tamaño incorrecto para " + file.name);
    return BuildKey(file.indexes[index], rec, out);
}

}  // namespace recordstore
