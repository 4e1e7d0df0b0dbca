/*
 * Rewrites one day's concepts by way of a table indexed by code. The table's constructor gathers
 * and merges the record's slots, AplicarDia or AplicarDescuentos changes entries in it, and
 * Escribir puts the kept ones back in code order. A result of 0 means the record was rewritten;
 * with too many concepts it stays as it was, and the caller reports it.
 */
#include "frontoffice/stay/resdetconceptos.h"

#include <algorithm>
#include <limits>

#include "frontoffice/foundation/fechas.h"

namespace {

int16_t Sumar(int16_t a, int16_t b)
{
    // Added in 32 bits and then limited: 30000 + 5000 gives 32767 instead of wrapping to a
    // negative number.
    const int32_t s = int32_t{a} + int32_t{b};
    return static_cast<int16_t>(std::clamp<int32_t>(s, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool Habitacion(int codigo) { return codigo >= 1 && codigo <= 20; }

}  // namespace

TablaConceptos::TablaConceptos(const ED_RECORD& r)
{
    for (const ConceptSlot& s : r.Conceptos) {
        const int codigo = s.Codigo;
        if (codigo < 1 || codigo > kCodigos) continue;
        ConceptSlot& t = (*this)[codigo];
        // Codigo 0 marks an entry not yet filled, so the first slot of a code is copied whole and
        // later ones are merged into it.
        if (t.Codigo == 0) {
            t = s;
            continue;
        }
        t.Cantidad = Sumar(t.Cantidad, s.Cantidad);
        t.CantidadReservada = Sumar(t.CantidadReservada, s.CantidadReservada);
        t.Precio = s.Precio;
        t.PrecioReservado = s.PrecioReservado;
    }
}

bool TablaConceptos::Conservado(int codigo) const
{
    const ConceptSlot& s = (*this)[codigo];
    if (s.Cantidad != 0 || s.CantidadReservada != 0) return true;
    return codigo == kConceptoComision && (s.Precio != 0 || s.PrecioReservado != 0);
}

int TablaConceptos::Conservados() const
{
    int n = 0;
    for (int c = 1; c <= kCodigos; ++c) n += Conservado(c) ? 1 : 0;
    return n;
}

int TablaConceptos::Escribir(ED_RECORD& r) const
{
    if (Conservados() > kConceptosPorDia) return kDemasiadosConceptos;
    int i = 0;
    for (int c = 1; c <= kCodigos; ++c) {
        if (!Conservado(c)) continue;
        r.Conceptos[i] = (*this)[c];
        // The index supplies the code, because an entry first created through operator[] by a page
        // line still has Codigo 0.
        r.Conceptos[i].Codigo = static_cast<uint8_t>(c);
        ++i;
    }
    for (; i < kConceptosPorDia; ++i) r.Conceptos[i] = ConceptSlot{};
    return 0;
}

int AplicarDia(ED_RECORD& r, bool original, int16_t personas, std::span<const LineaDia> lineas)
{
    TablaConceptos t(r);
    if (!original) {
        for (int c = 1; c <= TablaConceptos::kCodigos; ++c) {
            // Only current quantities and prices are cleared; the reserved ones belong to the
            // Original page. Codes 56 to 60 and those above 65 keep their values unless a line
            // brings them.
            if (Habitacion(c) || (c >= 51 && c <= 55) || (c >= 61 && c <= 65)) {
                t[c].Cantidad = 0;
                t[c].Precio = 0;
            }
        }
    }
    for (const LineaDia& l : lineas) {
        if (l.codigo < 1 || l.codigo > TablaConceptos::kCodigos) continue;
        // A line with quantity 0 and price 500 stores price 0, but for the commission it stores
        // 500.
        const bool conPrecio = l.cantidad != 0 || l.codigo == kConceptoComision;
        ConceptSlot& s = t[l.codigo];
        (original ? s.CantidadReservada : s.Cantidad) = l.cantidad;
        (original ? s.PrecioReservado : s.Precio) = conPrecio ? l.precio : 0;
    }
    // Persons and slots go into a copy, so a refusal by Escribir leaves the persons unchanged too.
    ED_RECORD nuevo = r;
    (original ? nuevo.PersonasReservadas : nuevo.Personas) = personas;
    if (const int rc = t.Escribir(nuevo); rc != 0) return rc;
    r = nuevo;
    return 0;
}

int AplicarDescuentos(ED_RECORD& r, bool individual, const std::array<int32_t, 4>& cantidades)
{
    TablaConceptos t(r);
    auto poner = [&t](int codigo, int32_t cantidad) { t[codigo].Cantidad = static_cast<int16_t>(cantidad); };
    poner(kConceptoNinos, individual ? cantidades[0] : 0);
    // cantidades[2] goes to code 93, for example. The kind of stay not chosen gets zeros, which
    // clears counts left from before a change of kind.
    for (int i = 0; i < 4; ++i) poner(kConceptoDescuento1 + i, individual ? 0 : cantidades.at(static_cast<std::size_t>(i)));
    return t.Escribir(r);
}

std::string TextoDemasiadosConceptos(uint16_t fecha)
{
    return "Demasiados conceptos en el día " + ShowDate(fecha) + ": caben " + std::to_string(kConceptosPorDia);
}
