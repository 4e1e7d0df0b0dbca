// The fixture of the statistics valued by the production calculator: the hotel's rooms, the
// CONTA keys that value room types 1 and 2 (group 4) and breakfasts (group 3) at the slots'
// prices, and bookings of an agency saved as reception saves them.
#pragma once
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/client/records/conta.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/tests/listingtest.h"

class StatProduTest : public ListingTest {
protected:
    // `habitaciones` rooms of type 1 for 2 persons.
    void StatProduHotel(int16_t habitaciones)
    {
        HT_RECORD ht{};
        ht.Numero = 1;
        ht.Capacidad = 2;
        ht.Unidades = habitaciones;
        StoreTableRecord("HATIPO", ht);
        for (int32_t clave : {1, 2, 3}) {
            CO_RECORD co{};
            co.Numero = clave;
            co.Plazas[0] = CoPlaza{1, 4, {}};
            co.Plazas[1] = CoPlaza{51, 3, {}};
            co.Plazas[2] = CoPlaza{2, 4, {}};
            StoreTableRecord("CONTA", co);
        }
    }
    // A booking of the agency whose days carry the persons and the slots, its departure day only
    // `salidaSlots` (a same-day booking: `slots`). Its locator.
    int32_t StatProduReserva(int16_t agencia, uint16_t llegada, uint16_t salida, int16_t personas,
                             const std::vector<ConceptSlot>& slots, const std::vector<ConceptSlot>& salidaSlots = {},
                             bool noShow = false, char tipo = 'P')
    {
        EG_RECORD h = Booking(0, llegada, salida);
        h.Agencia = agencia;
        h.TipoTarifa = tipo;
        SetNoShow(h, noShow);
        std::vector<ED_RECORD> dias;
        for (uint32_t f = llegada; f <= salida; ++f) {
            ED_RECORD d{};
            d.Fecha = static_cast<uint16_t>(f);
            d.Personas = personas;
            const auto& s = f == salida && salida != llegada ? salidaSlots : slots;
            for (size_t i = 0; i < s.size() && i < 15; ++i) d.Conceptos[i] = s[i];
            dias.push_back(d);
        }
        const int32_t loc = SaveBooking(h, dias);
        EXPECT_NE(loc, 0);
        return loc;
    }
};
