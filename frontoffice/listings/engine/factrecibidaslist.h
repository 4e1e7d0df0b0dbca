// TListFactRecibidas: listing 71 "Facturas recibidas": the received supplier invoices (LIBCAJA) of
// a period by invoice date, or per supplier with each one's totals, optionally only those still
// unpaid; a grand total closes it unless one supplier was chosen.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoFacturasRecibidas = 71;

class TListFactRecibidas : public TListThread {
public:
    TListFactRecibidas();
    ~TListFactRecibidas() override;

    int32_t FProveedor = 0;   // the supplier chosen; 0 none
    uint8_t FPendientes = 0;  // only invoices without a cash-book date
    uint16_t FDesde = 0;      // invoice dates
    uint16_t FHasta = 0;
    int32_t FPorProveedor = 0;  // 1: per supplier

    // A received invoice's base (its five bases) and VAT (its total less the bases).
    static int64_t BaseDe(const LC_RECORD& lc);
    static int64_t IvaDe(const LC_RECORD& lc);

protected:
    void Execute() override;

private:
    struct Sumas {
        int64_t Base = 0, Iva = 0, Total = 0;
    };

    void PorFecha();
    void PorProveedor();
    void Entrada(const LC_RECORD& lc, bool agrupado);
    void Totales(const Sumas& s, const char* texto);

    Sumas proveedor_, total_;
};
