// The database catalogue: every data file with its indexes and key fields, and every replicated
// table. It is the one source the record store builds the schema and the keys from.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "frontoffice/foundation/versions.h"
#include "libraries/recordstore/schema.h"

// The name the database carries; its definition version is kDefinitionVersion (versions.h).
constexpr const char* kProgramName = "PRAVELDOMO";

// The whole catalogue, built once.
const recordstore::Schema& CatalogueSchema();

// Look-ups by catalogue name or number; nullptr when the catalogue has no such entry.
const recordstore::FileDef* FindFileDef(std::string_view name);
const recordstore::FileDef* FindFileDef(int number);
// The index and, through owner, the file that holds it.
const recordstore::IndexDef* FindIndexDef(std::string_view name, const recordstore::FileDef** owner = nullptr);
const recordstore::IndexDef* FindIndexDef(int number, const recordstore::FileDef** owner = nullptr);
const recordstore::TableDef* FindTableDef(std::string_view name);
const recordstore::TableDef* FindTableDef(int number);

// Bytes of a file's records that are never stored (card security codes): the cursors write
// them as zeros whatever the caller left there.
struct ByteRange {
    uint32_t offset;
    uint16_t length;
};
std::span<const ByteRange> NeverStoredRanges(std::string_view file);
void BlankNeverStored(std::string_view file, std::vector<uint8_t>& record);
