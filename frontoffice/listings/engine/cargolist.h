// TCargoList: listings 10 "Listado de cargos (redodids)" (one day) and 37 "Listado de cargos
// (facturación)" (a period): the extra charges by extra account, net of included VAT, with the
// invoice that billed each and a totals line per account. TProdHab: listing 7 "Producción por
// habitación", the occupied rooms of the live rack with their guest and stay.
#pragma once
#include <cstdint>

#include "frontoffice/listings/engine/listthread.h"

class TCargoList : public TListThread {
public:
    TCargoList();
    ~TCargoList() override;

    uint16_t FDesde = 0, FHasta = 0;  // the period, both days included
    int32_t FCuenta = 0;              // the extra account; 0 every account

protected:
    void Execute() override;
};

class TProdHab : public TListThread {
public:
    TProdHab();
    ~TProdHab() override;

    uint16_t FFecha = 0;  // the title's date; 0 the business date

protected:
    void Execute() override;
};
