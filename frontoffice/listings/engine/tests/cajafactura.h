// The invoice tests of the day's money: how an invoice was settled, written into its record.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/facturas.h"

// An invoice's agency and settlement: the commission goes a fifth to its VAT, the rest to its base.
struct CajaLiquidacion {
    int16_t agencia = 0;
    int32_t comision = 0, talones = 0, contado = 0, prepago = 0;
    int16_t forma = 0;
};

inline void SetCajaLiquidacion(FA_RECORD& fa, const CajaLiquidacion& l)
{
    fa.Agencia = l.agencia;
    fa.IvaComision = l.comision / 5;
    fa.BaseComision = l.comision - fa.IvaComision;
    fa.ImporteAgencia = l.talones;
    fa.ImporteFormaPago = l.contado;
    fa.Prepago = l.prepago;
    fa.FormaPago = l.forma;
}
