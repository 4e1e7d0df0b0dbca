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

inline constexpr int32_t kListadoPreciosHabitacion = 91;

// THabPreciosList: listing 91 "Precios por habitación": for one date, the price each booking pays
// for each room of each room type, its discount and the amount, by room type and amount.
class THabPreciosList : public TListThread {
public:
    uint16_t Fecha = 0;

    struct Item {
        int32_t Tipo = 0;
        int64_t Precio = 0;  // unit price, times the type's capacity for per-person bookings
        int32_t Localizador = 0;
        int16_t Descuento = 0;
        int64_t Importe = 0;
    };
    // The amount of a unit price after a discount: 64 bits, halves away from zero.
    static int64_t ImporteDescontado(int64_t precio, int16_t descuento);

protected:
    void Execute() override;
};
