// TPrevisionContadoList: listing 59 "Previsión de cobros" of kind "Contado": day by day over a
// period, what the cash bookings leaving that day produced up to it, less their prepayment and
// their invoices, printed with the columns of listing 80 "Previsión fact. contado".
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

struct ED_RECORD;
struct EG_RECORD;
class TDbIndex;

inline constexpr int32_t kListadoPrevisionContado = 80;

class TPrevisionContadoList : public TListThread {
public:
    TPrevisionContadoList();
    ~TPrevisionContadoList() override;

    uint16_t FDesde = 0, FHasta = 0;  // "Desde fecha", "Hasta fecha"

protected:
    void Execute() override;

private:
    struct Dia {
        int64_t Produccion = 0, Prepagos = 0, Facturado = 0;
    };
    // Adds one leaving cash booking to the day.
    void SumarRedodid(const ED_RECORD& ed, const EG_RECORD& eg, TDbIndex& facturas, Dia& dia);
};
