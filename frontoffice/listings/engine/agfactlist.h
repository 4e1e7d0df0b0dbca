// TAgFactList: listing 13 "Total facturado" by agency number or name: one line per agency (or, by
// name, per group of agencies of one tax id) whose gross total invoiced in a period, or whose
// amount pending at a date, passes the threshold, and a total line.
#pragma once
#include <cstdint>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/listings/engine/listthread.h"

inline constexpr int32_t kListadoTotalFacturado = 13;

class TAgFactList : public TListThread {
public:
    TAgFactList();
    ~TAgFactList() override;

    int32_t Estado = 0;       // 0 gross total of the period, 1 pending at Fecha
    int32_t Orden = 0;        // 0 agencies by number, 1 by name
    uint16_t Fecha = 0;       // end date while Estado is 1
    uint16_t DesdeFecha = 0;  // while Estado is 0; 0 from each agency's first invoice
    uint16_t HastaFecha = 0;
    int32_t Limite = 0;       // an agency is listed when its amount is greater; 0 none
    uint8_t AgrupadoCIF = 0;  // by name only: one line per tax id
    uint8_t Acumulado = 0;    // pending: a credit invoice's payments dated up to Fecha

protected:
    void Execute() override;

private:
    struct Sumas {
        int64_t Bruto = 0;
        int64_t Pendiente = 0;
    };

    void Title();
    void PorAgencia();
    void PorCif();
    void AddAgencia(const AG_RECORD& ag);
    void AddFactura(const FA_RECORD& fa);
    void PrintAgencia(const AG_RECORD& ag);

    uint16_t fin_ = 0;
    Sumas agencia_, total_;
    bool escrita_ = false;  // an agency line was written
    TDbIndex ixFactura_;    // FAAGFE
    TDbIndex ixPago_;       // PAFAFE
};
