// TCsFactList: listing 43 "Facturas por interm. / emp. / cliente": the invoices of a period made
// out through each intermediary (CENTRAL), or to each company or client, a section per one with an
// invoice line each (base, VAT, total, outstanding, optionally the stay's room nights) and a
// subtotal.
#pragma once
#include <cstdint>
#include <string>

#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoFacturasIntermediario = 43;

class TCsFactList : public TListThread {
public:
    TCsFactList();
    ~TCsFactList() override;

    uint8_t NochesHab = 0;      // the room nights column
    int32_t Emisor = 0;         // 0 (or -1) by intermediary, 1 by company, 2 by client
    int32_t Intermediario = 0;  // by intermediary: only this one; below 1 every one
    int32_t Cliente = 0;        // by client: only this one; 0 every one
    int32_t Empresa = 0;        // by company: only this one; 0 every one
    uint16_t DesdeFecha = 0;
    uint16_t HastaFecha = 0;
    int32_t Orden = 0;  // 0 by number, 1 by name

protected:
    void Execute() override;

private:
    struct Sumas {
        int64_t Base = 0, Iva = 0, Pendiente = 0, Noches = 0;
    };

    void WalkEmpresas();
    void WalkClientes();
    void WalkIntermediarios();
    // The invoices of the FATIPA holder or FACSFE intermediary from DesdeFecha to HastaFecha, under
    // the section title, with their subtotal.
    void Grupo(const std::string& seccion, char tipo, int32_t numero);
    void PrintFactura(const FA_RECORD& fa, Sumas& sumas);
};
