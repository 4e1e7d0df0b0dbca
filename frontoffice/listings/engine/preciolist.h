// TPreciosList: one price period of an agency (its data, remarks, vouchers, linked agency, VAT
// and the prices per person, per room and of services, concept by concept and season by season),
// started by the price window with the period's record.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/prdetall.h"
#include "frontoffice/client/records/precios.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoImprimirPrecios = 81;

class TPreciosList : public TListThread {
public:
    PrRecord Periodo{};

protected:
    void Execute() override;

private:
    void PrintDetail(const PdRecord& pd);

    int precioModo_ = 0;
};
