// A room-day record (ENDIA) stored directly, without its booking's header or other days.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/endia.h"

// slots: (concept code, quantity) from the first slot on.
inline void StoreDayRecord(int32_t localizador, uint16_t fecha, uint8_t tipoDia, int16_t personas, int16_t habitacion,
                           std::initializer_list<std::pair<uint8_t, int16_t>> slots)
{
    TDbIndex& ix = DbCatalog().Index("EDREFE");
    ix.Clear();
    ED_RECORD& ed = ix.Rec<ED_RECORD>();
    ed.Estado = ' ';
    ed.Localizador = localizador;
    ed.Fecha = fecha;
    ed.TipoDia = tipoDia;
    ed.Personas = personas;
    ed.Habitacion = habitacion;
    size_t i = 0;
    for (const auto& [codigo, cantidad] : slots) {
        ed.Conceptos[i].Codigo = codigo;
        ed.Conceptos[i++].Cantidad = cantidad;
    }
    ASSERT_TRUE(ix.Add());
}
