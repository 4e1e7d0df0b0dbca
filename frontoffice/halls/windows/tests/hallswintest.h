// The halls' fixture for the windows: the business date (DETDIA) 14-12-2026 and hall bookings
// stored as the model keeps them.
#pragma once
#include <initializer_list>

#include "frontoffice/client/records/detdia.h"
#include "frontoffice/halls/tests/hallstest.h"

class HallsWinTest : public HallsTest {
protected:
    const uint16_t hoy = Day(14, 12, 2026);

    explicit HallsWinTest(Store store = Store::Embedded) : HallsTest(store) {}
    void SetUp() override
    {
        HallsTest::SetUp();
        if (IsSkipped()) return;  // no PostgreSQL cluster
        DT_RECORD dt{};
        dt.Numero = 1;
        dt.Fecha = hoy;
        StoreTable("DETDIA", dt);
    }

    // A hall booking of agency 7 on credit from `llegada` to `salida` both included, the halls of
    // its first day given, persons 10, 11, ... by day: its locator.
    static int32_t Guardada(int32_t localizador, uint16_t llegada, uint16_t salida, std::initializer_list<HallUse> primerDia = {},
                            char formaPago = 'R', int16_t agencia = 7)
    {
        EG_RECORD eg = SalonHeader(localizador, llegada, salida - llegada);
        eg.FormaPago = formaPago;
        eg.Agencia = agencia;
        AddTo("ENGRUPO", eg);
        for (uint16_t f = llegada; f <= salida; ++f)
            AddTo("SALONRES",
                  Dia(localizador, f, f == llegada ? primerDia : std::initializer_list<HallUse>{}, 10 + (f - llegada)));
        return localizador;
    }
    static SR_RECORD StoredDia(int32_t localizador, uint16_t fecha)
    {
        for (const SR_RECORD& d : All<SR_RECORD>("SRREFE"))
            if (d.Localizador == localizador && d.Fecha == fecha) return d;
        return SR_RECORD{};
    }
    static EG_RECORD StoredHeader(int32_t localizador)
    {
        for (const EG_RECORD& eg : All<EG_RECORD>("EGRE"))
            if (eg.Localizador == localizador) return eg;
        return EG_RECORD{};
    }
};
