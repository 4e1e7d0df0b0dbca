// The ledger-account listings: 44 "Cuentas de extras" (the extra-charge accounts, optionally under
// their concept account), 73 "Cuentas de compras" (the expense accounts) and 74 "Compras por
// cuenta" (the received-invoice lines of a period per expense account, with their VAT).
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoCuentasExtras = 44;
inline constexpr int32_t kListadoCuentasCompras = 73;
inline constexpr int32_t kListadoComprasCuenta = 74;

// The name of VAT class 0..4 ("Sin I.V.A.", "Reducida", "Baja", "Normal", "Alta"); empty otherwise.
std::string NombreClaseIva(int32_t clase);

class TCuentaExtraList : public TListThread {
public:
    TCuentaExtraList();
    ~TCuentaExtraList() override;

    uint8_t FAgrupado = 0;  // under each concept account (CCONT)

protected:
    void Execute() override;
};

class TCuentaCompraList : public TListThread {
public:
    TCuentaCompraList();
    ~TCuentaCompraList() override;

protected:
    void Execute() override;
};

class TCompraFechaList : public TListThread {
public:
    TCompraFechaList();
    ~TCompraFechaList() override;

    uint16_t FDesde = 0;
    uint16_t FHasta = 0;

protected:
    void Execute() override;
};
