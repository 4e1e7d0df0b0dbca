// The statistics listings' fixture: bookings written straight into ENGRUPO and ENDIA (one room-day
// record per date, arrival, stay and departure kinds), guests in CLIENTE and ENLACE, and the
// blocks of a listing file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/enlace.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/tests/listingtest.h"
#include "frontoffice/testkit/builders.h"
#include "libraries/settings/codepage.h"

// One room-day record of a booking: the persons and a room of type 1 (none on a departure day).
inline ED_RECORD StatDia(int32_t localizador, uint16_t fecha, uint8_t tipoDia, int16_t personas)
{
    ED_RECORD ed{};
    ed.Estado = ' ';
    ed.Localizador = localizador;
    ed.Fecha = fecha;
    ed.TipoDia = tipoDia;
    ed.Personas = personas;
    if (tipoDia == 3) return ed;
    ed.Conceptos[0].Codigo = 1;
    ed.Conceptos[0].Cantidad = 1;
    return ed;
}

inline void StatAddDia(const ED_RECORD& ed)
{
    TDbIndex& ix = DbCatalog().Index("EDFETI");
    ix.Clear();
    ix.Rec<ED_RECORD>() = ed;
    ASSERT_TRUE(ix.Add());
}

// A booking's header and its room days: arrival kind 1 (4 when it leaves the same day), stay days
// 2, departure 3. Returns the header as stored.
inline EG_RECORD StatAddEstancia(int32_t localizador, uint16_t llegada, uint16_t salida, int16_t personas, int32_t pais,
                                 int32_t comunidad = 0, int32_t cliente = 0, bool noShow = false)
{
    EG_RECORD eg = Booking(localizador, llegada, salida);
    eg.Nacionalidad = pais;
    eg.Nacionalidad2 = comunidad;
    eg.Cliente = cliente;
    SetNoShow(eg, noShow);
    EXPECT_NE(Add(eg), 0);
    for (uint16_t d = llegada; d <= salida; ++d) {
        const uint8_t tipo = llegada == salida ? 4 : d == llegada ? 1 : d == salida ? 3 : 2;
        StatAddDia(StatDia(localizador, d, tipo, personas));
    }
    return eg;
}

// A registered guest: the client (nationality, province) and his link to the booking.
inline void StatAddHuesped(int32_t localizador, int32_t cliente, uint16_t desde, uint16_t hasta, int16_t nacionalidad,
                           int32_t provincia = 0)
{
    CL_RECORD cl = Client(cliente);
    cl.Nacionalidad = nacionalidad;
    cl.ProvinciaNum = provincia;
    Add(cl);
    TDbIndex& ix = DbCatalog().Index("ELREFE");
    ix.Clear();
    EL_RECORD& el = ix.Rec<EL_RECORD>();
    el.Estado = ' ';
    el.Cliente = cliente;
    el.Localizador = localizador;
    el.Desde = desde;
    el.Hasta = hasta;
    ASSERT_TRUE(ix.Add());
}

// A listing file's blocks (texts in UTF-8): each starts at a line whose first field is title; its lines as fields.
inline std::vector<std::vector<std::vector<std::string>>> StatBloques(const std::string& file, const std::string& title)
{
    std::vector<std::vector<std::vector<std::string>>> bloques;
    for (const std::vector<std::string>& row : ListingCsvLines(Cp1252ToUtf8(file))) {
        if (!row.empty() && row[0] == title) bloques.emplace_back();
        if (!bloques.empty()) bloques.back().push_back(row);
    }
    return bloques;
}
