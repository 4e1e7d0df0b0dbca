// The small schema of the PostgreSQL engine tests, each on a scratch database of its own.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/recordstore/pgscratch.h"

using PgTestDatabase = recordstore::PgScratchDatabase;

// The schema of the engine tests: a file with memos and two indexes, a counter file, a table.
namespace testschema {

constexpr const char* kClientes = "CLIENTE";  // 64 bytes: memo 9, code i32 13 (unique), name text[30] 17
constexpr const char* kByCode = "CLCODIGO";
constexpr const char* kByName = "CLNOMBRE";
constexpr const char* kCounters = "CONTADOR";  // 24 bytes: id i32 9 (unique), value i32 13
constexpr const char* kCounterById = "COID";
constexpr const char* kTipos = "HATIPO";  // table 1, 57 bytes, capacity 10, key i32 9

recordstore::Schema Make(int version = 1);

std::vector<uint8_t> Cliente(int32_t code, const std::string& name);
int32_t CodeOf(const std::vector<uint8_t>& rec);
std::vector<uint8_t> Contador(int32_t id, int32_t value);
int32_t ValueOf(const std::vector<uint8_t>& rec);
std::vector<uint8_t> Tipo(int32_t key, const std::string& name);

}  // namespace testschema
