// Priced concepts: codes 1..20 are the hotel's room types (HATIPO), 51..95 board, services,
// commissions and discounts. The concepts of each price segment ('G' per person, 'P' per room,
// 'A' passing services, 'T' vouchers), the kind of value of a price cell, and the price detail
// of one period and segment (data file PRDETALL) read and written.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontoffice/client/records/prdetall.h"

constexpr int kPriceSeasons = 4;
constexpr int kPriceEntries = 75;  // entries a PRDETALL record holds
constexpr int kPriceRows = 30;
inline constexpr const char* kTextoDemasiadosPrecios =
    "Hay más de 75 precios distintos; no se pueden guardar. Deje a 0 los precios que sean iguales a "
    "los de la temporada 1 o reduzca los conceptos con precio";

// The name of a concept: 1..20 the HATIPO description (empty without record), the fixed table
// for the others (empty for a code not in it).
std::string GetNombreConcepto(int32_t code);
// The concepts of a segment letter in row order, room types included whether or not they
// exist; empty for another letter.
std::span<const uint8_t> ConceptosSegmento(char segment);
// The segment's concepts whose room types exist in HATIPO, in row order.
std::vector<uint8_t> FilasSegmento(char segment);

struct TPriceKind {
    char EditType;               // 'L' integer, 'M' money
    const char* EditPicture;     // of the numeric edit
    const char* DisplayPicture;  // of the grid cell
};
TPriceKind PriceKind(int32_t code, char segment);

struct TPriceRow {
    uint8_t Concepto = 0;
    std::array<int32_t, kPriceSeasons> Precio{};  // seasons 1..4
};

// The entries to store: a price not 0 and, for seasons 2..4, different from season 1's.
std::vector<PdEntrada> PriceEntries(std::span<const TPriceRow> rows);
// Zeroes the rows' prices and puts the record's first Entradas entries into the rows of their
// concepts (entries without a row are ignored).
void LoadPriceRows(const PdRecord& detail, std::span<TPriceRow> rows);

// The key fields of a price detail, the rest zero.
PdRecord PriceDetailKey(char ownerKind, int16_t number, uint16_t date, char segment);
// Reads the stored detail of key's owner, number, date and segment into detail; false (and
// detail left as the key) when there is none.
bool ReadPriceDetail(const PdRecord& key, PdRecord& detail);
// Stores entries for the detail as loaded (found: its stored record with its stamp, else the
// key). More than 75 entries: nothing is written, -1. No entries: the stored record deleted.
// A detail changed or added by another workstation since it was loaded is not overwritten
// (9017 from an update, or the add refused when a record with the key exists now). 0 or the
// cursor's result, reported by the cursor layer. On success loaded holds what is stored now.
[[nodiscard]] int SavePriceDetail(PdRecord& loaded, bool found, std::span<const PdEntrada> entries);
