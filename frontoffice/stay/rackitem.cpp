// RackItem: filling, name order and counted allocation of the rack's entries.
#include "frontoffice/stay/rackitem.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "frontoffice/foundation/countedmem.h"

// Fills an entry from a live record. Capacidad stays 0 here, since the record doesn't carry it;
// LoadEntries sets it from the room type afterwards.
RackItem RackItemDe(const HR_RECORD& rec)
{
    RackItem item;
    item.Habitacion = rec.HR_NUMERO;
    item.Tipo = rec.HR_TIPO;
    // The shared part goes through AplicarRegistro, so a first load and a later update fill the
    // same fields.
    AplicarRegistro(item, rec);
    return item;
}

void AplicarRegistro(RackItem& item, const HR_RECORD& rec)
{
    item.Localizador = rec.HR_LOCALIZADOR != 0 ? rec.HR_LOCALIZADOR : rec.HR_LOCSALIDA;
    item.Personas = rec.HR_PERSONAS;
    item.Nombre = rec.HR_NOMBRE.Raw();
    item.Limpia = rec.HR_LIMPIA;
    item.Salida = rec.HR_SALIDA;
    item.Llegada = rec.HR_LLEGADA;
    item.Estado = rec.HR_ESTADO;
    item.Sello = rec.Sello;
}

int32_t PersonasMostradas(const RackItem& item)
{
    // With Personas 0, Localizador 812 and Capacidad 2 the result is 2; with Localizador 0 it
    // stays 0.
    return item.Personas != 0 || item.Localizador == 0 ? item.Personas : item.Capacidad;
}

RackItem RackItemDe(const HpSlot& slot, bool salidas)
{
    // Limpia and Sello keep their zeros, because neither half of a slot sets them.
    RackItem item;
    item.Habitacion = slot.Habitacion;
    item.Tipo = slot.TipoHabitacion;
    if (salidas) {
        item.Localizador = slot.LocalizadorAnterior;
        item.Estado = slot.EstadoAnterior;
        item.Salida = slot.SalidaAnterior;
        item.Nombre = slot.NombreAnterior.Raw();
        item.Personas = slot.PersonasAnterior;
        item.Llegada = slot.LlegadaAnterior;
    } else {
        item.Localizador = slot.Localizador;
        item.Estado = slot.Estado;
        item.Salida = slot.Salida;
        item.Nombre = slot.Nombre.Raw();
        item.Personas = slot.Personas;
        item.Llegada = slot.Llegada;
    }
    return item;
}

int CompararNombre(const std::string& a, const std::string& b)
{
    // Only the common length is compared byte by byte; "ANA" against "ANAYA" ties on three bytes
    // and the sizes then give -1.
    const size_t n = std::min(a.size(), b.size());
    if (n > 0) {
        if (const int c = std::memcmp(a.data(), b.data(), n); c != 0) return c;  // unsigned bytes
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool RackNombreMenor(const RackItem& a, const RackItem& b)
{
    const int c = CompararNombre(a.Nombre, b.Nombre);
    // The room number breaks ties, so guests of one name keep a fixed order from one sort to the
    // next.
    return c != 0 ? c < 0 : a.Habitacion < b.Habitacion;
}

void RackItemDelete::operator()(RackItem* item) const
{
    if (!item) return;
    // The block came from GetCountedMem, so the destructor is run by hand before the memory goes
    // back.
    item->~RackItem();
    FreeCountedMem(item, sizeof(RackItem));
}

RackItemPtr NewRackItem(RackItem item)
{
    void* block = GetCountedMem(sizeof(RackItem));
    return RackItemPtr(new (block) RackItem(std::move(item)));
}
