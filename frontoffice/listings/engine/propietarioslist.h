// The owner settlement listings: 87 "Apartamentos" (each apartment's owner per half-month period
// with the owner's client data), 88 "Liquidaciones" (the settlements of a period, or those still
// pending, by date or by owner) and 92 "Cobros - pagos" (the collections and payments of the
// settlements of a period, by date or by owner, with totals).
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoApartamentos = 87;
inline constexpr int32_t kListadoLiquidaciones = 88;
inline constexpr int32_t kListadoCobrosPagos = 92;

class TApartamentosList : public TListThread {
public:
    TApartamentosList();
    ~TApartamentosList() override;

    int32_t FDesdeApartamento = 0;  // 0 from the first
    int32_t FHastaApartamento = 0;  // 0 to the last
    int32_t FPeriodo = 0;           // 1..24 that half-month only; 0 or less all 24

protected:
    void Execute() override;
};

class TLiquidacionList : public TListThread {
public:
    TLiquidacionList();
    ~TLiquidacionList() override;

    int32_t FTipo = 0;  // 0 all, 1 collections (amount 0 or more), 2 payments (0 or less)
    uint16_t FDesde = 0;
    uint16_t FHasta = 0;
    uint8_t FPendientes = 0;  // every pending settlement, whatever its date
    int32_t FOrden = 0;       // 0 by date, 1 by owner

protected:
    void Execute() override;
};

class TLiqCobroList : public TListThread {
public:
    TLiqCobroList();
    ~TLiqCobroList() override;

    int32_t FPropietario = 0;  // the owner chosen; 0 none
    uint16_t FDesde = 0;
    uint16_t FHasta = 0;
    int32_t FOrden = 0;  // 0 by date, 1 by owner

protected:
    void Execute() override;
};
