// The fixture of the VAT tests: the booking model's fixture with a VAT period (classes 1..4 at
// 4, 7, 16 and 5 %) and the accommodation class 3 (16 %) in the general data.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/tiva.h"
#include "frontoffice/redodidtion/calciva.h"
#include "frontoffice/redodidtion/tests/redodidtest.h"

class IvaTest : public RedodidTest {
protected:
    using RedodidTest::RedodidTest;

    void SetUp() override
    {
        RedodidTest::SetUp();
        if (IsSkipped()) return;
        TV_RECORD tv{};
        tv.Numero = 1;
        tv.UltimoDia = 65535;
        tv.Porcentaje[0] = 4;
        tv.Porcentaje[1] = 7;
        tv.Porcentaje[2] = 16;
        tv.Porcentaje[3] = 5;
        StoreTableRecord("TIVA", tv);
        GD_RECORD gd = TableRecord<GD_RECORD>("GENDAT", 1);
        gd.ClaseIvaFactura = 3;
        gd.IvaFacturaElegida = 1;
        StoreGendat(gd);
    }
    // The sum of the per-type breakdown.
    static int64_t SumaTipos(const TCalcIva& iva)
    {
        int64_t s = 0;
        for (int i = 1; i <= 20 && iva.GetTipoImporte(i).Tipo != 0; ++i) s += iva.GetTipoImporte(i).Importe;
        return s;
    }
};
