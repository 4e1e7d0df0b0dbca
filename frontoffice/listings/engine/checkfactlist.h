// TCheckFactList: listing 29 "Facturas fuera del periodo": the invoices of a period whose booking
// leaves outside it, and the invoices dated outside a period of the bookings that leave in it,
// each section with the total of its taxable bases. Run silently it hands both totals to the
// period closing check.
#pragma once
#include <cstdint>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoFacturasFueraPeriodo = 29;

class TCheckFactList : public TListThread {
public:
    TCheckFactList();
    ~TCheckFactList() override;

    // The sections' totals when not 0. Not owned; null for none.
    int64_t* ResultadoFacturas = nullptr;
    int64_t* ResultadoProduccion = nullptr;
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;

protected:
    void Execute() override;

private:
    void Seccion1();
    void Seccion2();
    // The invoice's line and its bases into the section's sum; the booking's dates when its
    // header is found (else empty cells, and a departure outside every period).
    void PrintFactura(const FA_RECORD& fa, bool conCabecera, int64_t& suma);
    bool BuscarCabecera(int32_t localizador);
    void PrintTotal(int64_t suma, int64_t* resultado);

    TDbIndex ixFactura_;   // FAFECHA, then FARE
    TDbIndex ixCabecera_;  // EGRE
    TDbIndex ixDia_;       // EDFETI
};
