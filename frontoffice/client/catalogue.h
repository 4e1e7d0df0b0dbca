// The database catalogue: every data file with its indexes and key fields, and every replicated
// table. It is the one source the record store builds the schema and the keys from.
#pragma once
#include <string_view>

#include "libraries/recordstore/schema.h"

constexpr const char* kProgramName = "PRAVELDOMO";
constexpr int kDefinitionVersion = 2099;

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
