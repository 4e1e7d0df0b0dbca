// Stays for the tests of a client's history: a booking header of the client and its day records.
#pragma once
#include <cstdint>

#include <gtest/gtest.h>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/testkit/builders.h"

// A booking of the client from llegada to salida with `rooms` rooms of type 1 and `persons`
// persons a night, a breakfast line that is no room, and its departure day's record.
inline void AddStay(int32_t loc, int32_t cliente, uint16_t llegada, uint16_t salida, int16_t rooms, int16_t persons = 2)
{
    EG_RECORD eg = Booking(loc, llegada, salida);
    eg.Cliente = cliente;
    ASSERT_NE(Add(eg), 0);
    OwnCursor ed("EDREFE");
    for (uint16_t d = llegada; d <= salida; ++d) {
        ed->Clear();
        ED_RECORD& r = ed->Rec<ED_RECORD>();
        r.Estado = ' ';
        r.Localizador = loc;
        r.Fecha = d;
        r.Personas = persons;
        r.Conceptos[0] = ConceptSlot{51, persons, 900, 0, 0};
        r.Conceptos[1] = ConceptSlot{1, rooms, 5000, 0, 0};
        ASSERT_TRUE(ed->Add());
    }
}
