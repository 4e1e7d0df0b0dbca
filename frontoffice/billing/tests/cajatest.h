// CajaTest: a fixture that writes cash-book movements (LIBCAJA) for the cash book's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/testkit/builders.h"
#include "frontoffice/testkit/frontofficetest.h"

class CajaTest : public FrontOfficeTest {
protected:
    static constexpr int32_t Hora(int h, int m) { return h * 360000 + m * 6000; }
    // Adds one cash-book record without running cash; its record number comes back.
    static int32_t Mov(uint16_t fecha, int32_t hora, int32_t cobro, int32_t pago = 0, int32_t forma = 0, int32_t banco = 0)
    {
        TDbIndex& ix = DbCatalog().Index("LCFECHA");
        ix.Clear();
        LC_RECORD& r = ix.Rec<LC_RECORD>();
        r.Fecha = fecha;
        r.Hora = hora;
        r.Cobro = cobro;
        r.Pago = pago;
        r.FormaPago = forma;
        r.Banco = banco;
        r.Caja = -1;
        EXPECT_TRUE(ix.Add());
        return ix.RecNo;
    }
    static LC_RECORD StoredMov(int32_t recno) { return Stored<LC_RECORD>("LIBCAJA", recno); }
};
