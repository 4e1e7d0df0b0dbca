// TCajaList: listing 5 "Resumen facturación": the invoices of one date added up as credit, cash
// and voucher-book invoices with their total, then how the money came in: cash, vouchers per
// agency, each payment form and prepayments. Reads only.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoResumenFacturacion = 5;

class TCajaList : public TListThread {
public:
    TCajaList();
    ~TCajaList() override;

    uint16_t Fecha = 0;  // the date summarised; 0 the business date

protected:
    void Execute() override;

private:
    static constexpr int32_t kAgencias = 10000;  // agencies 1..9999
    static constexpr int32_t kFormas = 26;       // payment forms 1..25

    std::array<int64_t, kAgencias> talonesAgencia_{};
    std::array<int64_t, kFormas> formas_{};
};
