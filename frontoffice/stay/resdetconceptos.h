// The booking detail's day rewrite without windows: a day's concepts gathered by code
// (TablaConceptos), the Detalle and Original pages and the Paq / Desc counts put into a day record,
// and the record's fifteen slots written again in ascending code order. Slots of one code are
// merged: their quantities and original quantities add up, the price of the last one is kept.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "frontoffice/client/records/endia.h"

// More concepts than the record's fifteen slots hold: the day is left as it was.
constexpr int kDemasiadosConceptos = 9695;  // "Demasiados conceptos en el día"

// Concept codes used by the rewrite.
constexpr int kConceptoNinos = 56;       // "Niños con descuento"
constexpr int kConceptoComision = 57;    // "Comisión", kept by its price
constexpr int kConceptoDescuento1 = 91;  // 91..94 the group's discounted persons
constexpr int kConceptosPorDia = 15;

class TablaConceptos {
public:
    static constexpr int kCodigos = 100;  // codes 1..100

    // Zeroed table.
    TablaConceptos() = default;
    // The record's slots with codes 1..100, merged by code.
    explicit TablaConceptos(const ED_RECORD& r);

    ConceptSlot& operator[](int codigo) { return slots_.at(static_cast<std::size_t>(codigo)); }
    const ConceptSlot& operator[](int codigo) const { return slots_.at(static_cast<std::size_t>(codigo)); }
    // A slot of the rewrite: a quantity or original quantity, or the commission with a price.
    bool Conservado(int codigo) const;
    // The entries kept, in ascending code order.
    int Conservados() const;
    // Writes the kept entries into the record's slots and zeroes the others; with more than
    // fifteen the record is untouched and kDemasiadosConceptos is returned.
    [[nodiscard]] int Escribir(ED_RECORD& r) const;

private:
    std::array<ConceptSlot, kCodigos + 1> slots_{};  // index 0 unused
};

// One line of a day page: a room type 1..10 or a concept 51..65 with its quantity and price.
struct LineaDia {
    int codigo = 0;
    int16_t cantidad = 0;
    int32_t precio = 0;
};

// The Detalle page (original = false) or the Original page (true) into the record: persons and
// the page's lines; for Detalle the day's rooms and services 51..55, 61..65 not on the page are
// dropped. A price is kept only with a quantity, the commission's always.
[[nodiscard]] int AplicarDia(ED_RECORD& r, bool original, int16_t personas, std::span<const LineaDia> lineas);

// The Paq / Desc counts into one day: an individual stay or one without nights keeps only 56
// (cantidades[0]), a group only 91..94 (cantidades[0..3]); prices are left as they are.
[[nodiscard]] int AplicarDescuentos(ED_RECORD& r, bool individual, const std::array<int32_t, 4>& cantidades);

// "Demasiados conceptos en el día DD-MM-AA: caben 15".
std::string TextoDemasiadosConceptos(uint16_t fecha);
