// The PostgreSQL engine tests' schema and records.
#include "pgtestdb.h"

#include <algorithm>

namespace testschema {

using namespace recordstore;

Schema Make(int version)
{
    Schema s;
    s.program = "PRAVELDOMO";
    s.version = version;
    FileDef clientes{kClientes, "CL", 1, 64, true, {}};
    // Each key field gives offset, length and type. They must match the offsets the record
    // builders below write, or the indexes would sort other bytes.
    clientes.indexes.push_back({kByCode, 1, {{13, 4, KeyType::Signed}}, true});
    clientes.indexes.push_back({kByName, 2, {{17, 30, KeyType::Text}}, false});
    s.files.push_back(clientes);
    FileDef contador{kCounters, "CO", 2, 24, false, {}};
    contador.indexes.push_back({kCounterById, 3, {{9, 4, KeyType::Signed}}, true});
    s.files.push_back(contador);
    s.tables.push_back({kTipos, 1, 57, 10, false, {9, 4, KeyType::Signed}});
    return s;
}

std::vector<uint8_t> Cliente(int32_t code, const std::string& name)
{
    // All zero first, and at most 29 of the name's 30 bytes are copied, so offset 46 stays zero
    // and ends the text: a name of 35 characters keeps its first 29.
    std::vector<uint8_t> rec(64, 0);
    std::memcpy(rec.data() + 13, &code, 4);
    std::memcpy(rec.data() + 17, name.data(), std::min<size_t>(name.size(), 29));
    return rec;
}

int32_t CodeOf(const std::vector<uint8_t>& rec)
{
    int32_t v = 0;
    std::memcpy(&v, rec.data() + 13, 4);
    return v;
}

std::vector<uint8_t> Contador(int32_t id, int32_t value)
{
    std::vector<uint8_t> rec(24, 0);
    std::memcpy(rec.data() + 9, &id, 4);
    std::memcpy(rec.data() + 13, &value, 4);
    return rec;
}

int32_t ValueOf(const std::vector<uint8_t>& rec)
{
    // Offset 13 holds the value only in a counter record, whose id is at 9; in a customer record
    // the same bytes are the code.
    int32_t v = 0;
    std::memcpy(&v, rec.data() + 13, 4);
    return v;
}

std::vector<uint8_t> Tipo(int32_t key, const std::string& name)
{
    std::vector<uint8_t> rec(57, 0);
    std::memcpy(rec.data() + 9, &key, 4);
    // At most offsets 13 to 52 are filled, so the last four of the 57 bytes stay zero.
    std::memcpy(rec.data() + 13, name.data(), std::min<size_t>(name.size(), 40));
    return rec;
}

}  // namespace testschema
